// PC key pairs from SDL key events: a pure function of the event's scancode, keycode and
// modifier bits, so that it is tested without a window. Part of the window backend; sees SDL's
// key definitions only.
#pragma once

#include <SDL_keyboard.h>

#include <optional>

#include "screen/platform.h"

namespace quarven {

// The PC key pair that a key-down event stands for, or nothing for a key without one (a
// modifier alone, keypad 5 without Num Lock, an AltGr character the PC table cannot name).
// Letters follow the keyboard layout (the keycode), so Alt+X quits by the key's label; the
// other keys follow their place on a US keyboard (the scancode). Left and right Alt both act
// as Alt, as on the PC. AltGr reported as the mode switch (KMOD_MODE) is no Alt and makes
// character keys type nothing; under X11, though, SDL reports AltGr as right Alt (KMOD_RALT,
// checked with a German layout), and there it acts as Alt.
std::optional<Key> TranslateSdlKey(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 mod);

}  // namespace quarven
