// PC keyboard facts shared by the backends that turn a host's key events into PC key pairs:
// the scan codes of the letters and the scan codes of the function keys with their
// modifiers. Standard library only.
#pragma once

#include <array>
#include <cstdint>

namespace quarven {

// PC scan codes of the letters A..Z, in alphabetical order.
inline constexpr std::array<std::uint8_t, 26> kLetterScans{
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// The scan code of function key F1 + index (index 0..11), which the keyboard gives as an
// extended key: F1..F10 from 0x3B (with Shift 0x54, Ctrl 0x5E, Alt 0x68), F11 and F12 from
// 0x85 (with Shift 0x87, Ctrl 0x89, Alt 0x8B). Alt wins over Ctrl, and Ctrl over Shift.
constexpr std::uint8_t FunctionKeyScan(int index, bool shift, bool ctrl, bool alt) {
    const bool low = index < 10;
    const int step = low ? index : index - 10;
    const int plain = low ? 0x3B : 0x85;
    const int with_shift = low ? 0x54 : 0x87;
    const int with_ctrl = low ? 0x5E : 0x89;
    const int with_alt = low ? 0x68 : 0x8B;
    const int first = alt ? with_alt : ctrl ? with_ctrl : shift ? with_shift : plain;
    return static_cast<std::uint8_t>(first + step);
}

}  // namespace quarven
