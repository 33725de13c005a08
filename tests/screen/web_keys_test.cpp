// The browser's key events as PC key pairs. Expected pairs are the IBM PC BIOS keyboard codes
// (character code, scan code): scan codes of set 1 for the key's place, the extended codes
// 0x3B.. for F1..F10 (Shift 0x54.., Ctrl 0x5E.., Alt 0x68..) and 0x85.. for F11 and F12.
#include "backends/web/web_keys.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quarven {
namespace {

struct Case {
    std::string_view what;
    WebKeyEvent event;
    std::optional<Key> expected;
};

WebKeyEvent Event(std::string_view code, std::string_view key, bool shift = false,
                  bool ctrl = false, bool alt = false, bool caps = false) {
    return WebKeyEvent{code, key, shift, ctrl, alt, caps};
}

constexpr std::optional<Key> Pair(std::uint8_t code, std::uint8_t scan) {
    return Key{code, scan};
}

TEST(WebKeys, KeyEventsGiveThePcKeyPairs) {
    const std::array<Case, 35> cases{{
        {"letter", Event("KeyA", "a"), Pair('a', 0x1E)},
        {"shifted letter", Event("KeyA", "A", true), Pair('A', 0x1E)},
        {"letter by its layout: the Q place typing a", Event("KeyQ", "a"), Pair('a', 0x1E)},
        {"Alt and the key labelled X, wherever it is", Event("KeyB", "x", false, false, true),
         Pair(0, 0x2D)},
        {"letter place of a non-Latin layout", Event("KeyF", "\xD0\xB0"), Pair('f', 0x21)},
        {"letter place typing a comma", Event("KeyM", ","), Pair(',', 0x32)},
        {"letter without a printable key, Caps Lock on",
         Event("KeyB", "Dead", false, false, false, true), Pair('B', 0x30)},
        {"Ctrl+C", Event("KeyC", "c", false, true), Pair(3, 0x2E)},
        {"Alt+X quits", Event("KeyX", "x", false, false, true), Pair(0, 0x2D)},
        {"digit", Event("Digit7", "7"), Pair('7', 0x08)},
        {"shifted digit", Event("Digit2", "@", true), Pair('@', 0x03)},
        {"digit without an ASCII key falls back to US", Event("Digit2", "\xC3\xA9"),
         Pair('2', 0x03)},
        {"comma", Event("Comma", ","), Pair(',', 0x33)},
        {"space", Event("Space", " "), Pair(' ', 0x39)},
        {"Enter", Event("Enter", "Enter"), Pair(13, 0x1C)},
        {"keypad Enter", Event("NumpadEnter", "Enter"), Pair(13, 0x1C)},
        {"Esc", Event("Escape", "Escape"), Pair(27, 0x01)},
        {"Backspace", Event("Backspace", "Backspace"), Pair(8, 0x0E)},
        {"Tab", Event("Tab", "Tab"), Pair(9, 0x0F)},
        {"Shift+Tab", Event("Tab", "Tab", true), Pair(0, 0x0F)},
        {"F1", Event("F1", "F1"), Pair(0, 0x3B)},
        {"F5", Event("F5", "F5"), Pair(0, 0x3F)},
        {"Shift+F5", Event("F5", "F5", true), Pair(0, 0x58)},
        {"Ctrl+F5", Event("F5", "F5", false, true), Pair(0, 0x62)},
        {"Alt+F10", Event("F10", "F10", false, false, true), Pair(0, 0x71)},
        {"F11", Event("F11", "F11"), Pair(0, 0x85)},
        {"Alt+F12", Event("F12", "F12", false, false, true), Pair(0, 0x8C)},
        {"Up", Event("ArrowUp", "ArrowUp"), Pair(0, 0x48)},
        {"PgDn", Event("PageDown", "PageDown"), Pair(0, 0x51)},
        {"Delete", Event("Delete", "Delete"), Pair(0, 0x53)},
        {"keypad 7, Num Lock on", Event("Numpad7", "7"), Pair('7', 0x47)},
        {"keypad 7, Num Lock off", Event("Numpad7", "Home"), Pair(0, 0x47)},
        {"keypad point", Event("NumpadDecimal", "."), Pair('.', 0x53)},
        {"keypad 5, Num Lock off", Event("Numpad5", "Clear"), std::nullopt},
        {"right Shift alone", Event("ShiftRight", "Shift", true), std::nullopt},
    }};
    for (const Case& c : cases) {
        const std::optional<Key> got = TranslateWebKey(c.event);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.what;
        if (!got) continue;
        EXPECT_EQ(got->code, c.expected->code) << c.what;
        EXPECT_EQ(got->scan, c.expected->scan) << c.what;
    }
}

// The top row with Shift on layouts that put the digits there, as their keydown events carry
// it: the code of the place (Digit1 .. Digit0) and the key the layout types with Shift, a digit
// on the French AZERTY and the Czech QWERTZ, a capital on the Lithuanian. Each types the digit
// of its place, scan code 02 for 1 .. 0B for 0; without Shift an AZERTY key types its sign.
TEST(WebKeys, ShiftedTopRowTypesTheDigits) {
    struct Layout {
        std::string_view name;
        std::array<std::string_view, 10> shifted_keys;
    };
    const std::array<Layout, 3> layouts{{
        {"French AZERTY", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}},
        {"Czech QWERTZ", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}},
        {"Lithuanian",
         {"\xC4\x84", "\xC4\x8C", "\xC4\x98", "\xC4\x96", "\xC4\xAE", "\xC5\xA0", "\xC5\xB2",
          "\xC5\xAA", "\xE2\x80\x9E", "\xE2\x80\x9C"}},
    }};
    const std::array<std::string_view, 10> codes{"Digit1", "Digit2", "Digit3", "Digit4", "Digit5",
                                                 "Digit6", "Digit7", "Digit8", "Digit9", "Digit0"};
    for (const Layout& layout : layouts) {
        for (std::size_t place = 0; place < codes.size(); ++place) {
            const auto digit = static_cast<std::uint8_t>(place == 9 ? '0' : '1' + place);
            const auto scan = static_cast<std::uint8_t>(0x02 + place);
            const std::optional<Key> got =
                TranslateWebKey(Event(codes[place], layout.shifted_keys[place], true));
            ASSERT_TRUE(got.has_value()) << layout.name << " " << codes[place];
            EXPECT_EQ(got->code, digit) << layout.name << " " << codes[place];
            EXPECT_EQ(got->scan, scan) << layout.name << " " << codes[place];
        }
    }
    const std::optional<Key> ampersand = TranslateWebKey(Event("Digit1", "&"));
    ASSERT_TRUE(ampersand.has_value());
    EXPECT_EQ(ampersand->code, '&');
    // A US keyboard keeps its signs on Shift.
    const std::optional<Key> exclamation = TranslateWebKey(Event("Digit1", "!", true));
    ASSERT_TRUE(exclamation.has_value());
    EXPECT_EQ(exclamation->code, '!');
}

TEST(WebKeys, KeysThePcKeyboardLacksGiveNothing) {
    for (const WebKeyEvent& event :
         {Event("F13", "F13"), Event("Fn", "Fn"), Event("F0", "F0"), Event("MetaLeft", "Meta"),
          Event("Digit1", "1", false, false, true), Event("Minus", "-", false, true),
          Event("", "Unidentified"), Event("AudioVolumeUp", "AudioVolumeUp")}) {
        EXPECT_FALSE(TranslateWebKey(event).has_value()) << event.code;
    }
}

}  // namespace
}  // namespace quarven
