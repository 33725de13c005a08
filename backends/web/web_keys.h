// The browser's key events as PC key pairs: KeyboardEvent.code names the key's place (and so
// its scan code), KeyboardEvent.key the character it types. A pure function, so that it can
// be tested outside a browser; standard library and the platform types only.
#pragma once

#include <optional>
#include <string_view>

#include "screen/platform.h"

namespace quarven {

// What a keydown event says: its code ("KeyA", "F5", "Numpad7", "ShiftRight"), its key ("a",
// "A", "F5", "7", "Home") and the modifiers held.
struct WebKeyEvent {
    std::string_view code;
    std::string_view key;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool caps_lock = false;  // the toggle's state, as getModifierState("CapsLock") reports it
};

// The PC key pair for a keydown event, or nothing for keys without one (a modifier alone, a
// key the PC keyboard does not have). The character of a character key is the event's key
// where that is one printable ASCII character, so the user's keyboard layout counts; Ctrl and
// a letter give codes 1..26, Alt and a letter the extended key.
std::optional<Key> TranslateWebKey(const WebKeyEvent& event);

}  // namespace quarven
