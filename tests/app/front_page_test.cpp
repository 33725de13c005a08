// Start-up and the front page: the configuration status, the menu, the colour keys and the
// command-line colours.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/program.h"
#include "engine/recalculate.h"
#include "files/configfile.h"
#include "screen/textscreen.h"
#include "session_harness.h"

namespace quarven {
namespace {

using test_support::ScriptedRun;

TEST(StartUp, ShowsTheConfigurationStatusUntilTheFirstKey) {
    ScriptedRun without;
    without.Run("");
    EXPECT_EQ(without.At(25, 29, 22), "QUARVEN.CFG Not found ");
    EXPECT_EQ(without.At(12, 32, 14), "1 Coaxial line");
    EXPECT_EQ(without.At(20, 32, 11), "9 Waveguide");

    ScriptedRun with;
    with.files.files["QUARVEN.CFG"] = ConfigurationBytes(ParameterTable{});
    with.Run("<Snap:first>0");
    EXPECT_EQ(with.SnapAt("first", 25, 29, 22), "QUARVEN.CFG Loaded OK ");
    EXPECT_EQ(with.At(25, 29, 22), std::string(22, ' ')) << "erased by the first key";
}

TEST(FrontPage, EnterOpensTheHighlightedTypeAndTheMenuWraps) {
    struct Case {
        const char* keys;
        const char* label_row_18;
    };
    const Case cases[] = {
        {"<Enter>", "Permittivity Er"},
        {"<Up><Enter>", "Guide frequency"},        // from 1 up to 9
        {"<Up><Down><Enter>", "Permittivity Er"},  // from 9 down to 1
        {"7<Esc><Enter>", "Permittivity Er"},      // Esc returns with 7 still chosen
    };
    for (const Case& c : cases) {
        ScriptedRun s;
        s.Run(c.keys);
        EXPECT_EQ(s.At(18, 13, 15), c.label_row_18) << c.keys;
    }
    ScriptedRun stripline;
    stripline.Run("7<Esc><Enter>");
    EXPECT_EQ(stripline.At(24, 13, 15), "Track thickness");
    EXPECT_EQ(stripline.At(19, 41, 15), "Loss per metre ");
}

TEST(FrontPage, ColourKeysStepThePaletteAndShowTheNumber) {
    ScriptedRun once;
    once.Run("<F9>");
    EXPECT_EQ(once.At(25, 35, 9), "Colour 12");
    EXPECT_EQ(once.result.final_frame.palette[3], kBackgroundPalette[12]);
    EXPECT_EQ(once.result.final_frame.border, kBackgroundPalette[12]);

    ScriptedRun round;
    round.Run("<F9><F9><F9><F9><F9><F9><F9><F9><F9><F9><F9><F9><F9><F9><F9><F9>0");
    EXPECT_EQ(round.result.final_frame.palette[3], kBackgroundPalette[11]);
    EXPECT_EQ(round.At(25, 34, 11), std::string(11, ' ')) << "a non-colour key erases it";

    ScriptedRun menu;
    menu.Run("<F12>");
    EXPECT_EQ(menu.At(25, 35, 9), "Colour  1");
    EXPECT_EQ(menu.result.final_frame.palette[0], kMenuPalette[1]);
}

TEST(StartUp, CommandLineColours) {
    struct Case {
        std::vector<std::string> args;
        int background;
        int menu;
    };
    const Case cases[] = {
        {{}, 11, 2},         {{"10", "3"}, 10, 3},    {{"17"}, 1, 2},          {{"-1"}, 15, 2},
        {{"x", "5"}, 11, 5}, {{"$1F", " +4"}, 15, 4}, {{"4294967296"}, 11, 2},
    };
    for (const Case& c : cases) {
        ScriptedRun s;
        s.Run("", c.args);
        EXPECT_EQ(s.result.final_frame.palette[3],
                  kBackgroundPalette[static_cast<std::size_t>(c.background)]);
        EXPECT_EQ(s.result.final_frame.palette[0], kMenuPalette[static_cast<std::size_t>(c.menu)]);
    }
}

TEST(FrontPage, RightShiftEndsTheWaitWithAKeyThatDoesNothing) {
    ScriptedRun s;
    s.Run("<RShift><Snap:after>");
    EXPECT_EQ(s.SnapAt("after", 25, 29, 22), std::string(22, ' '));
    EXPECT_EQ(s.SnapAt("after", 12, 32, 14), "1 Coaxial line");
}

// The window title follows the screen: the line type by the name its screen's title shows,
// the help viewer, and the front page, also after coming back from the others. The title is
// read while the program waits for the key after the last one.
TEST(WindowTitle, NamesTheScreenShown) {
    constexpr Key kF1{0, 59}, kEsc{27, 1}, kDown{0, 80};
    auto digit = [](char c) { return Key{static_cast<std::uint8_t>(c), 0}; };
    struct Case {
        std::vector<Key> keys;
        const char* title;
    };
    const Case cases[] = {
        {{}, "Quarven - Front page"},
        {{digit('8')}, "Quarven - Microstrip"},
        {{digit('1')}, "Quarven - Coaxial line"},
        {{digit('9')}, "Quarven - Waveguide"},
        {{kF1}, "Quarven - Help"},
        {{digit('8'), kF1}, "Quarven - Help"},
        {{digit('8'), kF1, kEsc}, "Quarven - Microstrip"},
        {{kF1, kEsc}, "Quarven - Front page"},
        {{digit('7'), kEsc}, "Quarven - Front page"},
        {{digit('7'), kEsc, kDown, digit('\r')}, "Quarven - Microstrip"},
    };
    for (const Case& c : cases) {
        HeadlessPlatform platform;
        MemoryFileSystem files;
        std::size_t next = 0;
        std::string waiting_title;
        platform.SetKeySource([&](HeadlessPlatform& p) -> std::optional<Key> {
            if (next < c.keys.size()) return c.keys[next++];
            waiting_title = p.Title();
            p.RequestQuit();
            return std::nullopt;
        });
        RunProgram(platform, files, {});
        EXPECT_EQ(waiting_title, c.title) << "after " << c.keys.size() << " keys";
    }
}

TEST(FrontPage, AltXEndsTheProgramNormally) {
    ScriptedRun s;
    s.Run("<Alt+X>");
    EXPECT_EQ(s.result.exit_status, 0);
    EXPECT_FALSE(s.result.keys_ran_out);
}

}  // namespace
}  // namespace quarven

namespace quarven {
namespace {

TEST(KeyScript, NamedKeysAndMalformedScripts) {
    std::string error;
    const auto steps = ParseKeyScript("a<Enter><<<F12><Wait:5><Snap:x><RShift><Alt+X>", error);
    ASSERT_TRUE(steps.has_value()) << error;
    ASSERT_EQ(steps->size(), 8u);
    EXPECT_EQ((*steps)[0].key.code, 'a');
    EXPECT_EQ((*steps)[0].key.scan, 0x1E);
    EXPECT_EQ((*steps)[1].key.code, 13);
    EXPECT_EQ((*steps)[2].key.code, '<');
    EXPECT_EQ((*steps)[3].key.scan, 134);
    EXPECT_EQ((*steps)[4].ticks, 5);
    EXPECT_EQ((*steps)[5].name, "x");
    EXPECT_EQ((*steps)[6].kind, ScriptStep::Kind::kRightShift);
    EXPECT_EQ((*steps)[7].key.scan, 45);
    // F1 (scan 0x3B) and F10 (0x44) by number; no other F number is a key.
    const auto function_keys = ParseKeyScript("<F1><F10>", error);
    ASSERT_TRUE(function_keys.has_value()) << error;
    EXPECT_EQ((*function_keys)[0].key.scan, 0x3B);
    EXPECT_EQ((*function_keys)[1].key.scan, 0x44);
    for (const char* bad : {"<Enter", "<Foo>", "<Wait:x>", "<Wait:>", "<Snap:>", "<Snap:../x>",
                            "<F0>", "<F13>", "<F01>", "<F>", "<F1x>", "<f1>"}) {
        EXPECT_FALSE(ParseKeyScript(bad, error).has_value()) << bad;
        EXPECT_FALSE(error.empty());
    }
}

// The tick counter restarts at 0 at midnight: a wait that crosses it must still end after
// its ticks (it used to wait for a tick count the counter never reaches, for ever).
TEST(KeyScript, WaitAcrossMidnightEnds) {
    ScriptedRun s;
    s.platform.SetTicks(kTicksPerDay - 10);
    s.Run("<Wait:40>1");
    ASSERT_TRUE(s.result.keys_ran_out);
    EXPECT_EQ(s.At(18, 41, 15), "Electrical data") << "the key after the wait opened a line";
    EXPECT_GE(s.platform.Ticks(), 30u);
    EXPECT_LT(s.platform.Ticks(), 1000u);
}

}  // namespace
}  // namespace quarven
