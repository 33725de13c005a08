// KeyboardEvent code and key to PC key pairs, by table. Standard library only.
#include "screen/web_keys.h"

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
    {"Digit1", 0x02, '1', '!'},         {"Digit2", 0x03, '2', '@'},
    {"Digit3", 0x04, '3', '#'},         {"Digit4", 0x05, '4', '$'},
    {"Digit5", 0x06, '5', '%'},         {"Digit6", 0x07, '6', '^'},
    {"Digit7", 0x08, '7', '&'},         {"Digit8", 0x09, '8', '*'},
    {"Digit9", 0x0A, '9', '('},         {"Digit0", 0x0B, '0', ')'},
    {"Minus", 0x0C, '-', '_'},          {"Equal", 0x0D, '=', '+'},
    {"Backspace", 0x0E, 8, 8},          {"Tab", 0x0F, 9, 0},
    {"BracketLeft", 0x1A, '[', '{'},    {"BracketRight", 0x1B, ']', '}'},
    {"Enter", 0x1C, 13, 13},            {"Semicolon", 0x27, ';', ':'},
    {"Quote", 0x28, '\'', '"'},         {"Backquote", 0x29, '`', '~'},
    {"Backslash", 0x2B, '\\', '|'},     {"Comma", 0x33, ',', '<'},
    {"Period", 0x34, '.', '>'},         {"Slash", 0x35, '/', '?'},
    {"Space", 0x39, ' ', ' '},          {"Escape", 0x01, 27, 27},
    {"NumpadEnter", 0x1C, 13, 13},      {"NumpadSubtract", 0x4A, '-', '-'},
    {"NumpadAdd", 0x4E, '+', '+'},      {"NumpadMultiply", 0x37, '*', '*'},
    {"NumpadDivide", 0x35, '/', '/'},   {"IntlBackslash", 0x56, '\\', '|'},
}};

// The cursor block, and the keypad keys that double as it: character code 0 and the scan
// code, or on the keypad, where the browser reports a digit or point (Num Lock on), that.
struct CursorKey {
    std::string_view code;
    std::uint8_t scan;
    bool keypad;
};
constexpr std::array<CursorKey, 21> kCursorKeys{{
    {"Home", 0x47, false},     {"ArrowUp", 0x48, false},       {"PageUp", 0x49, false},
    {"ArrowLeft", 0x4B, false}, {"ArrowRight", 0x4D, false},   {"End", 0x4F, false},
    {"ArrowDown", 0x50, false}, {"PageDown", 0x51, false},     {"Insert", 0x52, false},
    {"Delete", 0x53, false},   {"Numpad7", 0x47, true},        {"Numpad8", 0x48, true},
    {"Numpad9", 0x49, true},   {"Numpad4", 0x4B, true},        {"Numpad5", 0x4C, true},
    {"Numpad6", 0x4D, true},   {"Numpad1", 0x4F, true},        {"Numpad2", 0x50, true},
    {"Numpad3", 0x51, true},   {"Numpad0", 0x52, true},        {"NumpadDecimal", 0x53, true},
}};

constexpr std::uint8_t kKeypadFiveScan = 0x4C;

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

std::optional<Key> LetterKey(const WebKeyEvent& event, int index) {
    const std::uint8_t scan = kLetterScans[static_cast<std::size_t>(index)];
    if (event.alt) return Key{0, scan};
    const std::optional<std::uint8_t> typed = PrintableKey(event.key);
    if (event.ctrl) {
        // Ctrl and a letter give its place in the alphabet, the letter the layout puts there.
        const std::uint8_t letter =
            typed && IsLetter(*typed) ? static_cast<std::uint8_t>(*typed | 0x20)
                                      : static_cast<std::uint8_t>('a' + index);
        return Key{static_cast<std::uint8_t>(letter - 'a' + 1), scan};
    }
    if (typed) return Key{*typed, scan};
    const bool upper = event.shift != event.caps_lock;
    return Key{static_cast<std::uint8_t>((upper ? 'A' : 'a') + index), scan};
}

}  // namespace

std::optional<Key> TranslateWebKey(const WebKeyEvent& event) {
    const std::string_view code = event.code;
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') {
        return LetterKey(event, code[3] - 'A');
    }
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
        int number = 0;
        for (const char c : code.substr(1)) {
            if (c < '0' || c > '9') return std::nullopt;
            number = number * 10 + (c - '0');
        }
        if (number < 1 || number > 12) return std::nullopt;
        return Key{0, FunctionKeyScan(number - 1, event.shift, event.ctrl, event.alt)};
    }
    for (const CursorKey& key : kCursorKeys) {
        if (key.code != code) continue;
        if (key.keypad) {
            if (const std::optional<std::uint8_t> typed = PrintableKey(event.key)) {
                return Key{*typed, key.scan};
            }
            if (key.scan == kKeypadFiveScan) return std::nullopt;  // keypad 5 types nothing
        }
        return Key{0, key.scan};
    }
    if (event.alt || event.ctrl) return std::nullopt;
    for (const CharacterKey& key : kCharacterKeys) {
        if (key.code != code) continue;
        if (key.normal < 0x20) return Key{event.shift ? key.shifted : key.normal, key.scan};
        if (const std::optional<std::uint8_t> typed = PrintableKey(event.key)) {
            return Key{*typed, key.scan};
        }
        return Key{event.shift ? key.shifted : key.normal, key.scan};
    }
    return std::nullopt;
}

}  // namespace quarven
