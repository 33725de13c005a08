// Tests of keys, the blinking cursor, the clock and the error beep on the headless platform,
// whose virtual clock moves one tick per idle wait, so every tick count here is exact.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "screen/pc_keys.h"
#include "screen_fixture.h"

namespace quarven {
namespace {

enum class CellState { kErased, kUnderline, kBlock, kOther };

// A start tick at the beginning of a blink period: 600000 = 6 x 100000.
constexpr std::uint32_t kPeriodStart = 600000;

class KeyboardTest : public ScreenTest {
  protected:
    // What cell (column, row) shows, given that it holds `code` drawn by PutGlyphs.
    CellState StateOf(int column, int row, std::uint8_t code) {
        bool glyph_rows = true;
        bool underline = true;
        bool block = true;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 8; ++x) {
                const int pixel = Pixel(8 * column + x, 16 * row + y);
                const int glyph = GlyphBit(code, x, y) ? 15 : 0;
                block = block && pixel == 15;
                if (y == 13 || y == 14) {
                    underline = underline && pixel == 15;
                    glyph_rows = glyph_rows && pixel == glyph;
                } else {
                    underline = underline && pixel == glyph;
                    glyph_rows = glyph_rows && pixel == glyph;
                }
            }
        }
        if (glyph_rows) return CellState::kErased;
        if (block) return CellState::kBlock;
        if (underline) return CellState::kUnderline;
        return CellState::kOther;
    }

    // Runs WaitKey with a key source that calls `look` at each ask and gives a key at ask
    // number `key_at` (counted from 0). The source is asked once per poll, one tick apart.
    template <typename Look>
    void WaitWithLook(int column, int row, int key_at, Look look) {
        int asks = 0;
        platform.SetKeySource([&](HeadlessPlatform&) -> std::optional<Key> {
            look(asks);
            if (asks++ == key_at) return Key{'1', 2};
            return std::nullopt;
        });
        WaitKey(keyboard, screen, column, row);
        platform.SetKeySource(nullptr);
        EXPECT_EQ(platform.QueuedKeys(), 1u);  // WaitKey leaves the key for ReadKey
        EXPECT_EQ(ReadKey(keyboard, platform), '1');
    }

    std::string ClockText() {
        const TimeOfDay now = platform.Now();
        return NumberText(now.hours, ' ') + NumberText(now.minutes, ':') +
               NumberText(now.seconds, ':');
    }
};

TEST_F(KeyboardTest, ReadKeyMapsCommaAndLowerCase) {
    struct Case {
        Key key;
        std::uint8_t code;
        const char* what;
    };
    constexpr std::array<Case, 9> kCases{{
        {{',', 0x33}, '.', "comma types a decimal point"},
        {{'w', 0x11}, 'W', "lower case w"},
        {{'a', 0x1E}, 'A', "first letter"},
        {{'z', 0x2C}, 'Z', "last letter"},
        {{'S', 0x1F}, 'S', "upper case stays"},
        {{'`', 0x29}, '`', "just below a"},
        {{'{', 0x1A}, '{', "just above z"},
        {{0, 45}, 0, "Alt+X"},
        {{224, 72}, 224, "cursor block Up"},
    }};
    for (const Case& c : kCases) {
        platform.PushKey(c.key);
        EXPECT_EQ(ReadKey(keyboard, platform), c.code) << c.what;
        EXPECT_EQ(keyboard.last_scan_code, c.key.scan) << c.what;
    }
}

TEST_F(KeyboardTest, PushKeyQueuesBehindTypedKeys) {
    platform.PushKey(Key{'5', 6});
    PushKey(platform, 'W', 0);
    EXPECT_EQ(ReadKey(keyboard, platform), '5');
    EXPECT_EQ(ReadKey(keyboard, platform), 'W');
    EXPECT_EQ(keyboard.last_scan_code, 0);
}

TEST_F(KeyboardTest, NumberTextPadsAndSeparates) {
    struct Case {
        int value;
        char separator;
        const char* text;
    };
    constexpr std::array<Case, 9> kCases{{
        {7, ':', ":07"},
        {0, ' ', "  0"},
        {5, ' ', "  5"},
        {20, ' ', " 20"},
        {5, ':', ":05"},
        {42, ':', ":42"},
        {0, ':', ":00"},
        {207, ' ', "207"},
        {-2, ' ', " -2"},  // a graphics error number on the fatal screen
    }};
    for (const Case& c : kCases)
        EXPECT_EQ(NumberText(c.value, c.separator), c.text);
    EXPECT_EQ(NumberText(1234, ' '), "1234");
}

TEST_F(KeyboardTest, ShowClockWritesTheTimeWhiteOnTheBackgroundStrip) {
    struct Case {
        std::uint32_t second_of_day;
        const char* text;
    };
    constexpr std::array<Case, 4> kCases{{
        {9 * 3600 + 5 * 60 + 7, "  9:05:07"},
        {0, "  0:00:00"},
        {23 * 3600 + 59 * 60 + 59, " 23:59:59"},
        {12 * 3600 + 30 * 60, " 12:30:00"},
    }};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        platform.SetTicks(TicksAtSecondOfDay(c.second_of_day));
        ClearCells(screen, 0, 0, 29, 79, 29);
        screen.text_attribute = 4;
        ShowClock(screen);
        EXPECT_EQ(ReadCells(screen, 69, 29, 11), std::string(" ") + c.text + " ");
        for (int k = 0; k < 9; ++k) {
            ExpectCell(70 + k, 29, static_cast<std::uint8_t>(c.text[k]), 15, 3);
        }
        ExpectCell(79, 29, ' ', 0, 0);
        EXPECT_EQ(screen.text_attribute, kBackgroundStripAttribute);
    }
}

TEST_F(KeyboardTest, VirtualClockFollowsTheTicks) {
    for (std::uint32_t second = 0; second < 86400; ++second) {
        const TimeOfDay t = TimeOfDayAtTicks(TicksAtSecondOfDay(second));
        ASSERT_EQ(t.hours * 3600 + t.minutes * 60 + t.seconds, static_cast<int>(second));
    }
    EXPECT_EQ(kNoonTicks, 786522u);  // 43200 x 1193182 / 65536 = 786521.3, rounded up
    platform.SetTicks(kTicksPerDay - 1);
    platform.IdleWait(0);
    EXPECT_EQ(platform.Ticks(), 0u);  // midnight
}

// Three ticks shown, three erased: at the ask of tick t the cell shows what the poll of tick
// t - 1 drew, the cursor when (t - 1) div 3 is even.
TEST_F(KeyboardTest, CursorBlinksEveryThreeTicks) {
    struct Case {
        bool insert_mode;
        std::uint32_t start;
        CellState shown;
    };
    constexpr std::array<Case, 6> kCases{{
        {false, kPeriodStart, CellState::kUnderline},
        {false, kPeriodStart + 2, CellState::kUnderline},
        {false, kPeriodStart + 3, CellState::kUnderline},  // starts erased
        {false, kPeriodStart + 5, CellState::kUnderline},
        {true, kPeriodStart + 1, CellState::kBlock},
        {true, kPeriodStart + 4, CellState::kBlock},
    }};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " insert " << c.insert_mode);
        ClearScreen(screen, kBackgroundIndex);
        PutGlyphs(screen, 29, 18, "7");
        keyboard.insert_mode = c.insert_mode;
        platform.SetTicks(c.start);
        std::vector<CellState> seen;
        WaitWithLook(29, 18, 20, [&](int) { seen.push_back(StateOf(29, 18, '7')); });
        ASSERT_EQ(seen.size(), 21u);
        EXPECT_EQ(seen[0], CellState::kErased);
        for (std::uint32_t i = 1; i < seen.size(); ++i) {
            const std::uint32_t previous_poll = c.start + i - 1;
            const bool shown = (previous_poll / 3) % 2 == 0;
            EXPECT_EQ(seen[i], shown ? c.shown : CellState::kErased) << "ask " << i;
        }
        EXPECT_EQ(StateOf(29, 18, '7'), CellState::kErased);
        EXPECT_EQ(ReadCells(screen, 29, 18, 1), "7");
    }
}

// The clock is redrawn when the cursor is erased (a poll of tick t with t mod 6 = 3 that
// follows a shown cursor) and when the key arrives; never more than once per 6 ticks.
TEST_F(KeyboardTest, ClockIsRedrawnOncePerBlinkAndWhenTheKeyArrives) {
    for (std::uint32_t start : {kPeriodStart, kPeriodStart + 3, kPeriodStart + 4}) {
        SCOPED_TRACE(start);
        ClearScreen(screen, kBackgroundIndex);
        PutGlyphs(screen, 29, 18, "0");
        platform.SetTicks(start);
        const std::string marks(9, 'X');
        std::vector<bool> redrawn;
        WaitWithLook(29, 18, 25, [&](int) {
            redrawn.push_back(ReadCells(screen, 70, 29, 9) != marks);
            PutGlyphs(screen, 70, 29, marks);
        });
        for (std::uint32_t i = 1; i < redrawn.size(); ++i) {
            const std::uint32_t poll = start + i - 1;
            EXPECT_EQ(redrawn[i], poll % 6 == 3 && poll > start) << "ask " << i;
        }
        EXPECT_EQ(ReadCells(screen, 70, 29, 9), ClockText());  // the key's redraw
    }
}

TEST_F(KeyboardTest, KeyWhileCursorShownLeavesTheCellAsItWas) {
    struct Case {
        bool insert_mode;
        const char* text;
        CellState shown;
    };
    constexpr std::array<Case, 4> kCases{{
        {false, "5", CellState::kUnderline},
        {true, "5", CellState::kBlock},
        {false, " ", CellState::kUnderline},
        {true, " ", CellState::kBlock},
    }};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.text << " insert " << c.insert_mode);
        ClearScreen(screen, kBackgroundIndex);
        PutGlyphs(screen, 29, 18, c.text);
        const Framebuffer before = platform.Frame();
        keyboard.insert_mode = c.insert_mode;
        platform.SetTicks(kPeriodStart);
        CellState at_key = CellState::kOther;
        WaitWithLook(29, 18, 1, [&](int ask) {
            if (ask == 1) at_key = StateOf(29, 18, static_cast<std::uint8_t>(c.text[0]));
        });
        EXPECT_EQ(at_key, c.shown);
        int wrong = 0;
        for (int y = 16 * 18; y < 16 * 19; ++y) {
            for (int x = 8 * 29; x < 8 * 30; ++x) {
                if (platform.Frame().At(x, y) != before.At(x, y)) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(ReadCells(screen, 29, 18, 1), c.text);
    }
}

TEST_F(KeyboardTest, HeldModifierEndsTheWaitOnlyBelowTheScreen) {
    struct Case {
        const char* name;
        ModifierState modifiers;
        int row;
        bool made_up_key;
    };
    const std::array<Case, 11> cases{{
        {"right Shift, front page", {.right_shift = true}, 30, true},
        {"right Ctrl", {.right_ctrl = true}, 30, true},
        {"right Alt", {.right_alt = true}, 30, true},
        {"Scroll Lock", {.scroll_lock = true}, 30, true},
        {"Num Lock", {.num_lock = true}, 30, true},
        {"Caps Lock", {.caps_lock = true}, 30, true},
        {"SysRq", {.sys_req = true}, 30, true},
        {"none held", {}, 30, false},
        {"right Shift, line editor", {.right_shift = true}, 18, false},
        {"right Shift, last visible row", {.right_shift = true}, 29, false},
        {"everything, line editor", {true, true, true, true, true, true, true}, 18, false},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearScreen(screen, kBackgroundIndex);
        platform.SetModifiers(c.modifiers);
        int asks = 0;
        platform.SetKeySource([&](HeadlessPlatform&) -> std::optional<Key> {
            if (++asks == 9) return Key{'1', 2};
            return std::nullopt;
        });
        WaitKey(keyboard, screen, c.row == 30 ? 70 : 29, c.row);
        EXPECT_EQ(platform.QueuedKeys(), 1u);  // WaitKey leaves the key for ReadKey
        const std::uint8_t code = ReadKey(keyboard, platform);
        if (c.made_up_key) {
            EXPECT_EQ(code, kModifierKeyCode);
            EXPECT_EQ(keyboard.last_scan_code, 0);
            EXPECT_EQ(asks, 1);  // the poll after the first found the made-up key
        } else {
            EXPECT_EQ(code, '1');
            EXPECT_EQ(asks, 9);
        }
        platform.SetKeySource(nullptr);
    }
}

// The reference lies one tick before the key's tick T; the tone stops at T + 8 (9 elapsed) and
// the call returns at T + 15 (16 elapsed), with the beep on or off, across a 16-bit wrap too.
TEST_F(KeyboardTest, ErrorBeepTimesToneAndPauseInTicks) {
    struct Case {
        bool beep_on;
        std::uint32_t key_tick;
    };
    constexpr std::array<Case, 6> kCases{{
        {true, kPeriodStart},
        {false, kPeriodStart},
        {true, 0x1FFF8},  // low word 0xFFF8: the pause wraps past 0
        {false, 0x1FFF8},
        {true, 0x20000},  // low word 0: the reference is 0xFFFF
        {false, 0x2FFF1},
    }};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.key_tick << " beep " << c.beep_on);
        HeadlessPlatform fresh(c.key_tick);
        Keyboard keys;
        keys.beep_on = c.beep_on;
        keys.last_tick = static_cast<std::uint16_t>(fresh.Ticks());  // as WaitKey leaves it
        fresh.PushKey(Key{'9', 10});  // typed ahead during the pause: kept, and no shortcut
        ErrorBeep(keys, fresh);
        EXPECT_EQ(fresh.Ticks(), c.key_tick + 15);
        EXPECT_EQ(keys.last_tick, static_cast<std::uint16_t>(c.key_tick + 15));
        EXPECT_FALSE(fresh.ToneSounding());
        EXPECT_EQ(fresh.QueuedKeys(), 1u);
        EXPECT_GE(fresh.PicturesShown(), 1u);  // the picture is shown during the pause
        const std::vector<ToneEvent>& log = fresh.ToneLog();
        if (c.beep_on) {
            ASSERT_EQ(log.size(), 2u);
            EXPECT_EQ(log[0].ticks, c.key_tick);
            EXPECT_DOUBLE_EQ(log[0].freq_hz, 1193182.0 / 1440.0);
            EXPECT_EQ(log[1].ticks, c.key_tick + 8);
            EXPECT_EQ(log[1].freq_hz, 0.0);
        } else {
            EXPECT_TRUE(log.empty());
        }
    }
}

TEST_F(KeyboardTest, QuitRequestEndsEveryWaitWithAltX) {
    EXPECT_FALSE(platform.QuitRequested());
    platform.SetKeySource([](HeadlessPlatform& p) -> std::optional<Key> {
        p.RequestQuit();
        return std::nullopt;
    });
    WaitKey(keyboard, screen, 70, 30);
    EXPECT_TRUE(platform.QuitRequested());
    EXPECT_EQ(ReadKey(keyboard, platform), 0);
    EXPECT_EQ(keyboard.last_scan_code, 45);
    EXPECT_TRUE(platform.KeyAvailable());

    HeadlessPlatform unscripted;  // no key source: the script is over at the first read
    EXPECT_FALSE(unscripted.KeyAvailable());
    const Key key = unscripted.ReadKey();
    EXPECT_EQ(key.code, kQuitKey.code);
    EXPECT_EQ(key.scan, kQuitKey.scan);
    EXPECT_TRUE(unscripted.QuitRequested());
}

}  // namespace
}  // namespace quarven
