// The PC keyboard's key pairs by name: the character codes of the control keys, the scan codes
// of the keys that type no character, and the scan code of each key that types one (US layout).
// Every backend translates its own key events into these; everything above the platform reads
// them by name. Standard library and the platform's Key only.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "screen/platform.h"

namespace quarven {

// Character codes of the control keys.
namespace code {
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kEsc = 27;
}  // namespace code

// Scan codes.
namespace scan {
inline constexpr std::uint8_t kEsc = 0x01;
inline constexpr std::uint8_t kBackspace = 0x0E;
inline constexpr std::uint8_t kTab = 0x0F;
inline constexpr std::uint8_t kEnter = 0x1C;
inline constexpr std::uint8_t kAltX = 0x2D;  // the X key, reported with character code 0
inline constexpr std::uint8_t kSpace = 0x39;
inline constexpr std::uint8_t kF1 = 0x3B;
inline constexpr std::uint8_t kF2 = 0x3C;
inline constexpr std::uint8_t kF3 = 0x3D;
inline constexpr std::uint8_t kF4 = 0x3E;
inline constexpr std::uint8_t kF5 = 0x3F;
inline constexpr std::uint8_t kF6 = 0x40;
inline constexpr std::uint8_t kF7 = 0x41;
inline constexpr std::uint8_t kF8 = 0x42;
inline constexpr std::uint8_t kF9 = 0x43;
inline constexpr std::uint8_t kF10 = 0x44;
inline constexpr std::uint8_t kHome = 0x47;
inline constexpr std::uint8_t kUp = 0x48;
inline constexpr std::uint8_t kPgUp = 0x49;
inline constexpr std::uint8_t kLeft = 0x4B;
inline constexpr std::uint8_t kRight = 0x4D;
inline constexpr std::uint8_t kEnd = 0x4F;
inline constexpr std::uint8_t kDown = 0x50;
inline constexpr std::uint8_t kPgDn = 0x51;
inline constexpr std::uint8_t kInsert = 0x52;
inline constexpr std::uint8_t kDelete = 0x53;
inline constexpr std::uint8_t kF11 = 0x85;
inline constexpr std::uint8_t kF12 = 0x86;
}  // namespace scan

// The whole pairs of the keys the program names.
inline constexpr Key kEnterKey{code::kEnter, scan::kEnter};
inline constexpr Key kEscKey{code::kEsc, scan::kEsc};
// Alt+X, which quits. After a quit request (the window closed) every key read yields it,
// so any wait ends.
inline constexpr Key kQuitKey{0, scan::kAltX};
inline constexpr Key kBackspaceKey{code::kBackspace, scan::kBackspace};
inline constexpr Key kTabKey{code::kTab, scan::kTab};

// Keys without a character (function keys, the cursor block, Alt combinations) come with
// character code 0, or 224 for the cursor block of an enhanced keyboard.
constexpr bool IsExtended(std::uint8_t character_code) {
    return character_code == 0 || character_code == 224;
}

// F1..F12 (index 0..11), plain or with Shift, Ctrl or Alt. Alt wins over Ctrl, Ctrl over
// Shift, as the PC keyboard reports them: F1..F10 plain 0x3B.., Shift 0x54.., Ctrl 0x5E..,
// Alt 0x68..; F11 and F12 plain 0x85.., Shift 0x87.., Ctrl 0x89.., Alt 0x8B...
constexpr Key FunctionKey(int index, bool shift = false, bool ctrl = false, bool alt = false) {
    int first = 0;
    if (index < 10) {
        first = alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : scan::kF1;
    } else {
        first = alt ? 0x8B : ctrl ? 0x89 : shift ? 0x87 : scan::kF11;
        index -= 10;
    }
    return Key{0, static_cast<std::uint8_t>(first + index)};
}

// The scan code of the key that types `c`, with or without Shift, on a US keyboard; 0 for a
// character no key types.
constexpr std::uint8_t ScanOfCharacter(char c) {
    constexpr std::array<std::string_view, 4> kPlain{"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`",
                                                     "zxcvbnm,./"};
    constexpr std::array<std::string_view, 4> kShifted{"!@#$%^&*()_+", "QWERTYUIOP{}",
                                                       "ASDFGHJKL:\"~", "ZXCVBNM<>?"};
    constexpr std::array<int, 4> kFirstScan{0x02, 0x10, 0x1E, 0x2C};
    for (std::size_t r = 0; r < kPlain.size(); ++r) {
        std::size_t at = kPlain[r].find(c);
        if (at == std::string_view::npos) at = kShifted[r].find(c);
        if (at != std::string_view::npos) return static_cast<std::uint8_t>(kFirstScan[r] + at);
    }
    if (c == '\\' || c == '|') return 0x2B;
    if (c == ' ') return scan::kSpace;
    return 0;
}

}  // namespace quarven
