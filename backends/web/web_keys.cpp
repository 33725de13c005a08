// KeyboardEvent code and key to PC key pairs, by table. Standard library only.
#include "backends/web/web_keys.h"

#include <array>
#include <cstdint>

#include "screen/pc_keys.h"

namespace quarven {
namespace {

// Keys that type a character, with and without Shift on a US keyboard; the US characters
// serve where the event's key is not a printable ASCII character.
struct CharacterKey {
    std::string_view code;
    std::uint8_t scan;
    std::uint8_t normal;
    std::uint8_t shifted;
};
constexpr std::array<CharacterKey, 32> kCharacterKeys{{
    {"Digit1", 0x02, '1', '!'},
    {"Digit2", 0x03, '2', '@'},
    {"Digit3", 0x04, '3', '#'},
    {"Digit4", 0x05, '4', '$'},
    {"Digit5", 0x06, '5', '%'},
    {"Digit6", 0x07, '6', '^'},
    {"Digit7", 0x08, '7', '&'},
    {"Digit8", 0x09, '8', '*'},
    {"Digit9", 0x0A, '9', '('},
    {"Digit0", 0x0B, '0', ')'},
    {"Minus", 0x0C, '-', '_'},
    {"Equal", 0x0D, '=', '+'},
    {"Backspace", scan::kBackspace, code::kBackspace, code::kBackspace},
    {"Tab", scan::kTab, code::kTab, 0},
    {"BracketLeft", 0x1A, '[', '{'},
    {"BracketRight", 0x1B, ']', '}'},
    {"Enter", scan::kEnter, code::kEnter, code::kEnter},
    {"Semicolon", 0x27, ';', ':'},
    {"Quote", 0x28, '\'', '"'},
    {"Backquote", 0x29, '`', '~'},
    {"Backslash", 0x2B, '\\', '|'},
    {"Comma", 0x33, ',', '<'},
    {"Period", 0x34, '.', '>'},
    {"Slash", 0x35, '/', '?'},
    {"Space", scan::kSpace, ' ', ' '},
    {"Escape", scan::kEsc, code::kEsc, code::kEsc},
    {"NumpadEnter", scan::kEnter, code::kEnter, code::kEnter},
    {"NumpadSubtract", 0x4A, '-', '-'},
    {"NumpadAdd", 0x4E, '+', '+'},
    {"NumpadMultiply", 0x37, '*', '*'},
    {"NumpadDivide", 0x35, '/', '/'},
    {"IntlBackslash", 0x56, '\\', '|'},
}};

// The cursor block, and the keypad keys that double as it: character code 0 and the scan
// code, or on the keypad, where the browser reports a digit or point (Num Lock on), that.
struct CursorKey {
    std::string_view code;
    std::uint8_t scan;
    bool keypad;
};
constexpr std::uint8_t kKeypadCentreScan = 0x4C;  // keypad 5, which has no cursor meaning
constexpr std::array<CursorKey, 21> kCursorKeys{{
    {"Home", scan::kHome, false},           {"ArrowUp", scan::kUp, false},
    {"PageUp", scan::kPgUp, false},         {"ArrowLeft", scan::kLeft, false},
    {"ArrowRight", scan::kRight, false},    {"End", scan::kEnd, false},
    {"ArrowDown", scan::kDown, false},      {"PageDown", scan::kPgDn, false},
    {"Insert", scan::kInsert, false},       {"Delete", scan::kDelete, false},
    {"Numpad7", scan::kHome, true},         {"Numpad8", scan::kUp, true},
    {"Numpad9", scan::kPgUp, true},         {"Numpad4", scan::kLeft, true},
    {"Numpad5", kKeypadCentreScan, true},   {"Numpad6", scan::kRight, true},
    {"Numpad1", scan::kEnd, true},          {"Numpad2", scan::kDown, true},
    {"Numpad3", scan::kPgDn, true},         {"Numpad0", scan::kInsert, true},
    {"NumpadDecimal", scan::kDelete, true},
}};

// The event's key as one printable ASCII character, if it is one.
std::optional<std::uint8_t> PrintableKey(std::string_view key) {
    if (key.size() != 1) return std::nullopt;
    const auto c = static_cast<unsigned char>(key[0]);
    if (c < 0x20 || c > 0x7E) return std::nullopt;
    return c;
}

bool IsLetter(std::uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// "KeyA".."KeyZ": the letter block, by place.
std::optional<int> LetterPlace(std::string_view code) {
    if (code.size() != 4 || !code.starts_with("Key") || code[3] < 'A' || code[3] > 'Z') {
        return std::nullopt;
    }
    return code[3] - 'A';
}

// The letter a key types, as the window backend reads it: the layout's where the event's key
// is a Latin letter (so Alt+X quits by the key's label); a key of the letter block that the
// layout gives no ASCII character (Cyrillic, Greek) types the letter of its US place.
std::optional<int> LetterIndex(const WebKeyEvent& event) {
    const std::optional<std::uint8_t> typed = PrintableKey(event.key);
    if (typed && IsLetter(*typed)) return (*typed | 0x20) - 'a';
    if (!typed) return LetterPlace(event.code);
    return std::nullopt;
}

Key LetterKey(const WebKeyEvent& event, int index) {
    const std::uint8_t scan = ScanOfCharacter(static_cast<char>('a' + index));
    if (event.alt) return Key{0, scan};
    if (event.ctrl) return Key{static_cast<std::uint8_t>(index + 1), scan};  // Ctrl+A is 1
    if (const std::optional<std::uint8_t> typed = PrintableKey(event.key)) return Key{*typed, scan};
    const bool upper = event.shift != event.caps_lock;
    return Key{static_cast<std::uint8_t>((upper ? 'A' : 'a') + index), scan};
}

}  // namespace

std::optional<Key> TranslateWebKey(const WebKeyEvent& event) {
    const std::string_view code = event.code;
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
        int number = 0;
        for (const char c : code.substr(1)) {
            if (c < '0' || c > '9') return std::nullopt;
            number = number * 10 + (c - '0');
        }
        if (number < 1 || number > 12) return std::nullopt;
        return FunctionKey(number - 1, event.shift, event.ctrl, event.alt);
    }
    for (const CursorKey& key : kCursorKeys) {
        if (key.code != code) continue;
        if (key.keypad) {
            if (const std::optional<std::uint8_t> typed = PrintableKey(event.key)) {
                return Key{*typed, key.scan};
            }
            if (key.scan == kKeypadCentreScan) return std::nullopt;  // keypad 5 types nothing
        }
        return Key{0, key.scan};
    }
    if (const std::optional<int> index = LetterIndex(event)) return LetterKey(event, *index);
    if (event.alt || event.ctrl) return std::nullopt;
    for (const CharacterKey& key : kCharacterKeys) {
        if (key.code != code) continue;
        if (key.normal < 0x20) return Key{event.shift ? key.shifted : key.normal, key.scan};
        if (const std::optional<std::uint8_t> typed = PrintableKey(event.key)) {
            return Key{*typed, key.scan};
        }
        // A top-row key that types a letter of the layout's own (the Lithuanian ą, Ą): its
        // place's digit, with Shift too, as on the layouts that put the digits on Shift.
        const bool digit_place = key.normal >= '0' && key.normal <= '9';
        return Key{event.shift && !digit_place ? key.shifted : key.normal, key.scan};
    }
    // A key of the letter block that the layout gives another character (AZERTY's comma).
    if (const std::optional<int> place = LetterPlace(code)) {
        if (const std::optional<std::uint8_t> typed = PrintableKey(event.key)) {
            return Key{*typed, ScanOfCharacter(static_cast<char>('a' + *place))};
        }
    }
    return std::nullopt;
}

}  // namespace quarven
