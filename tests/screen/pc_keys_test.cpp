// The PC key pairs by name: the scan codes of the character keys (US layout, as a PC keyboard
// reports them in its scan code set 1) and of the function keys with their modifiers.
#include "screen/pc_keys.h"

#include <gtest/gtest.h>

namespace quarven {
namespace {

TEST(PcKeys, CharacterKeysGiveTheScanOfTheirKey) {
    struct Case {
        char c;
        std::uint8_t scan;
    };
    // Set 1: the digit row starts at 0x02, Q at 0x10, A at 0x1E, Z at 0x2C; Space is 0x39.
    constexpr Case kCases[] = {
        {'1', 0x02}, {'0', 0x0B}, {'=', 0x0D}, {'q', 0x10}, {'Q', 0x10},  {'p', 0x19},
        {'a', 0x1E}, {'A', 0x1E}, {'`', 0x29}, {'~', 0x29}, {'z', 0x2C},  {',', 0x33},
        {'<', 0x33}, {'.', 0x34}, {'/', 0x35}, {'?', 0x35}, {'\\', 0x2B}, {'|', 0x2B},
        {' ', 0x39}, {'!', 0x02}, {')', 0x0B}, {'\x01', 0}, {'\x7F', 0},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(ScanOfCharacter(c.c), c.scan) << "character " << int(c.c);
    }
}

TEST(PcKeys, FunctionKeysWithModifiers) {
    struct Case {
        int index;
        bool shift, ctrl, alt;
        std::uint8_t scan;
    };
    constexpr Case kCases[] = {
        {0, false, false, false, 0x3B},   // F1
        {9, false, false, false, 0x44},   // F10
        {10, false, false, false, 0x85},  // F11
        {11, false, false, false, 0x86},  // F12
        {0, true, false, false, 0x54},    // Shift+F1
        {4, false, true, false, 0x62},    // Ctrl+F5
        {9, false, false, true, 0x71},    // Alt+F10
        {11, true, false, false, 0x88},   // Shift+F12
        {10, false, true, false, 0x89},   // Ctrl+F11
        {11, false, false, true, 0x8C},   // Alt+F12
        {2, true, true, true, 0x6A},      // Alt wins over Ctrl and Shift
        {2, true, true, false, 0x60},     // Ctrl wins over Shift
    };
    for (const Case& c : kCases) {
        const Key key = FunctionKey(c.index, c.shift, c.ctrl, c.alt);
        EXPECT_EQ(key.code, 0);
        EXPECT_EQ(key.scan, c.scan) << "F" << c.index + 1;
    }
    EXPECT_EQ(FunctionKey(0).scan, scan::kF1);
    EXPECT_EQ(FunctionKey(6).scan, scan::kF7);
    EXPECT_EQ(FunctionKey(11).scan, scan::kF12);
}

}  // namespace
}  // namespace quarven
