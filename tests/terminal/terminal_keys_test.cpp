// The terminal's key sequences as PC key pairs. The expected pairs are the IBM PC BIOS keyboard
// codes (INT 16h): character code 0 and the extended scan for function and cursor keys, the
// character and the key's scan for keys that type one.
#include "backends/terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quarven {

namespace {

// Keys as (code, scan) pairs, which compare and print.
std::vector<std::pair<int, int>> Pairs(const std::vector<Key>& keys) {
    std::vector<std::pair<int, int>> pairs;
    for (const Key key : keys)
        pairs.emplace_back(key.code, key.scan);
    return pairs;
}

// Extended keys: character code 0 and the BIOS scan.
constexpr Key Extended(std::uint8_t scan) {
    return Key{0, scan};
}
constexpr Key kF1 = Extended(0x3B), kF4 = Extended(0x3E), kF5 = Extended(0x3F),
              kF10 = Extended(0x44), kF11 = Extended(0x85), kF12 = Extended(0x86);
constexpr Key kUp = Extended(0x48), kDown = Extended(0x50), kLeft = Extended(0x4B),
              kRight = Extended(0x4D), kHome = Extended(0x47), kEnd = Extended(0x4F),
              kPgUp = Extended(0x49), kPgDn = Extended(0x51), kInsert = Extended(0x52),
              kDelete = Extended(0x53);
constexpr Key kEscape{27, 0x01};

struct KeyCase {
    const char* name;
    std::string_view bytes;
    std::vector<Key> keys;
};

class CompleteSequences : public ::testing::TestWithParam<KeyCase> {};

// Each sequence whole: every byte is used and the keys come out in order, with or without the
// timeout having run out.
TEST_P(CompleteSequences, DecodeToTheirKeys) {
    const KeyCase& c = GetParam();
    for (const bool timed_out : {false, true}) {
        const DecodedKeys decoded = DecodeTerminalKeys(c.bytes, timed_out);
        EXPECT_EQ(Pairs(decoded.keys), Pairs(c.keys)) << (timed_out ? "timed out" : "in time");
        EXPECT_EQ(decoded.used, c.bytes.size());
    }
}

// Every sequence cut at every byte, the first part decoded before the rest arrives: the keys
// are the same as from the whole, and the unused tail of the first part is kept for the second.
TEST_P(CompleteSequences, CutAtAnyByteGiveTheSameKeys) {
    const KeyCase& c = GetParam();
    for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
        const std::string first(c.bytes.substr(0, cut));
        const DecodedKeys before = DecodeTerminalKeys(first, false);
        ASSERT_LE(before.used, first.size());
        const std::string rest = first.substr(before.used) + std::string(c.bytes.substr(cut));
        const DecodedKeys after = DecodeTerminalKeys(rest, false);
        std::vector<Key> keys = before.keys;
        keys.insert(keys.end(), after.keys.begin(), after.keys.end());
        EXPECT_EQ(Pairs(keys), Pairs(c.keys)) << "cut after byte " << cut;
        EXPECT_EQ(before.used + after.used, c.bytes.size()) << "cut after byte " << cut;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, CompleteSequences,
    ::testing::Values(
        // The cursor block, normal (CSI) and application (SS3) forms, and with xterm's
        // modifier parameter (Ctrl+Up), which the PC's plain cursor keys ignore.
        KeyCase{"cursor_csi", "\x1b[A\x1b[B\x1b[C\x1b[D", {kUp, kDown, kRight, kLeft}},
        KeyCase{"cursor_ss3", "\x1bOA\x1bOB\x1bOC\x1bOD", {kUp, kDown, kRight, kLeft}},
        KeyCase{"cursor_modified", "\x1b[1;5A", {kUp}},
        KeyCase{"home_end_letters", "\x1b[H\x1b[F\x1bOH\x1bOF", {kHome, kEnd, kHome, kEnd}},
        // tmux and xterm's editing block as ESC [ n ~; rxvt's Home and End as 7 and 8.
        KeyCase{"editing_block",
                "\x1b[1~\x1b[4~\x1b[5~\x1b[6~\x1b[2~\x1b[3~\x1b[7~\x1b[8~",
                {kHome, kEnd, kPgUp, kPgDn, kInsert, kDelete, kHome, kEnd}},
        // Function keys: F1..F4 as SS3 (tmux, xterm) and as CSI 11..14 ~ (older xterm), F5 on.
        KeyCase{
            "f1_f4_ss3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {kF1, Extended(0x3C), Extended(0x3D), kF4}},
        KeyCase{"f1_f4_tilde", "\x1b[11~\x1b[14~", {kF1, kF4}},
        KeyCase{"f5_f12",
                "\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~",
                {kF5, Extended(0x40), kF10, kF11, kF12}},
        // Modifiers 2 Shift, 5 Ctrl, 3 Alt: F1 to 0x54, 0x5E, 0x68; F11 to 0x87, 0x89, 0x8B.
        KeyCase{"function_modified",
                "\x1b[1;2P\x1b[1;5P\x1b[1;3P\x1b[23;2~\x1b[23;5~\x1b[23;3~\x1bO2P",
                {Extended(0x54), Extended(0x5E), Extended(0x68), Extended(0x87), Extended(0x89),
                 Extended(0x8B), Extended(0x54)}},
        KeyCase{"f5_ctrl", "\x1b[15;5~", {Extended(0x62)}},
        // The Linux console's F1..F5.
        KeyCase{"linux_console",
                "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
                {kF1, Extended(0x3C), Extended(0x3D), kF4, kF5}},
        // Alt with a letter: ESC and the letter, character code 0 and the letter's scan; Alt+X
        // either case.
        KeyCase{"alt_letters",
                "\x1bx\x1bX\x1b"
                "a",
                {Extended(0x2D), Extended(0x2D), Extended(0x1E)}},
        KeyCase{"shift_tab", "\x1b[Z", {Extended(0x0F)}},
        // Keys that type a character: the character and its key's scan.
        KeyCase{"characters",
                "aA1!,~ ",
                {Key{'a', 0x1E}, Key{'A', 0x1E}, Key{'1', 0x02}, Key{'!', 0x02}, Key{',', 0x33},
                 Key{'~', 0x29}, Key{' ', 0x39}}},
        KeyCase{"control_keys",
                "\r\t\x7f\x08\x01",
                {Key{13, 0x1C}, Key{9, 0x0F}, Key{8, 0x0E}, Key{8, 0x0E}, Key{1, 0x1E}}},
        KeyCase{"keypad_application",
                "\x1bOM\x1bOp\x1bOx\x1bOk",
                {Key{13, 0x1C}, Key{'0', 0x52}, Key{'8', 0x48}, Key{'+', 0x4E}}},
        // UTF-8 input as code page 437: e acute 0x82, micro 0xE6, Omega 0xEA, the half 0xAB.
        KeyCase{"utf8",
                "\xc3\xa9\xc2\xb5\xce\xa9\xc2\xbd",
                {Key{0x82, 0}, Key{0xE6, 0}, Key{0xEA, 0}, Key{0xAB, 0}}},
        // What names no key is used up and dropped, and the keys after it still come.
        KeyCase{"euro_has_no_glyph",
                "\xe2\x82\xac"
                "a",
                {Key{'a', 0x1E}}},
        KeyCase{"unknown_sequences", "\x1b[99~\x1b[5X\x1bOz\x1b[[Zb", {Key{'b', 0x30}}},
        KeyCase{"stray_continuation_byte",
                "\x80"
                "c",
                {Key{'c', 0x2E}}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// A start that may still grow into a key is kept until more comes, and decided once the timeout
// has run out: a lone Esc is the Esc key, a broken character is dropped.
TEST(IncompleteSequences, WaitForMoreUnlessTimedOut) {
    struct Case {
        std::string_view bytes;
        std::vector<Key> in_time;
        std::size_t used_in_time;
        std::vector<Key> timed_out;
    };
    const std::vector<Case> cases{
        {"\x1b", {}, 0, {kEscape}},
        {"a\x1b", {Key{'a', 0x1E}}, 1, {Key{'a', 0x1E}, kEscape}},
        {"\x1b\x1b", {kEscape}, 1, {kEscape, kEscape}},
        {"\xc3", {}, 0, {}},
        {"\xe2\x82", {}, 0, {}},
        {"\x1b[15", {}, 0, {kEscape, Key{'[', 0x1A}, Key{'1', 0x02}, Key{'5', 0x06}}},
    };
    for (const Case& c : cases) {
        const DecodedKeys in_time = DecodeTerminalKeys(c.bytes, false);
        EXPECT_EQ(Pairs(in_time.keys), Pairs(c.in_time))
            << testing::PrintToString(std::string(c.bytes));
        EXPECT_EQ(in_time.used, c.used_in_time) << testing::PrintToString(std::string(c.bytes));
        const DecodedKeys late = DecodeTerminalKeys(c.bytes, true);
        EXPECT_EQ(Pairs(late.keys), Pairs(c.timed_out))
            << testing::PrintToString(std::string(c.bytes));
        EXPECT_EQ(late.used, c.bytes.size());
    }
}

// A sequence that never ends is no key: once longer than any a terminal sends it is dropped
// rather than waited on for ever.
TEST(IncompleteSequences, EndlessParametersAreDropped) {
    const std::string endless = "\x1b[" + std::string(40, '1');
    const DecodedKeys decoded = DecodeTerminalKeys(endless, false);
    EXPECT_TRUE(decoded.keys.empty());
    EXPECT_EQ(decoded.used, endless.size());
    EXPECT_EQ(DecodeTerminalKeys("\x1b[" + std::string(10, '1'), false).used, 0u);
}

}  // namespace
}  // namespace quarven
