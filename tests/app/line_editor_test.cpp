// Whole editing sessions on the line screens, read back from the text grid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/memory_filesystem.h"
#include "session_harness.h"
#include "ui/crosssection.h"
#include "ui/lineeditor.h"

namespace quarven {
namespace {

using test_support::ScriptedRun;

struct EditCase {
    const char* name;
    const char* keys;  // typed after opening the coaxial line
    int row;
    int column;
    const char* expected;
};

// Each case opens the coaxial line (Enter on the front page) and reads one field after.
TEST(LineEditor, EditingKeys) {
    const EditCase cases[] = {
        {"type over Zo and Enter", "<Down><Down><Down>75<Enter>", 21, 28, " 75.00 \xCE\xA9  "},
        {"refused Er keeps the old value", "99<Enter>", 18, 28, " 1.000    "},
        {"Down accepts the pending entry", "2<Down>", 18, 28, " 2.000    "},
        {"Down accepts: Zo follows", "2<Down>", 21, 28, " 35.36 \xCE\xA9 *"},
        {"cursor starts on the first digit of 1000", "<Down><Down>2<Enter>", 20, 28, "  2000 MHz"},
        {"insert mode pushes the field right", "<Insert>2<Enter>", 18, 28, " 21.00    "},
        {"insert at the field end replaces the last cell", "<Insert><End>7<Enter>", 18, 28,
         " 1.007    "},
        {"overwrite at the field end keeps the cursor there", "<End>78<Enter>", 18, 28,
         " 1.008    "},
        {"Backspace deletes left of the cursor", "<Down><Down><End><Backspace><Enter>", 20, 28,
         " 100.0 MHz"},
        {"Delete closes the field", "<Up><Right><Right><Delete><Enter>", 23, 28, " 6.030 mm "},
        {"Home goes to column 28", "<Down><Down><Home>   25<Enter>", 20, 28, " 250.0 MHz"},
        {"Esc drops a pending entry", "2<Esc><Enter>", 18, 28, " 1.000    "},
        {"Up wraps to the last row", "<Up>9<Enter>", 23, 28, " 9.903 mm "},
        {"Down wraps to row 18", "<Down><Down><Down><Down><Down><Down>2<Enter>", 18, 28,
         " 2.000    "},
        {"F4 steps back to Silver", "<F4>", 18, 57, "Silver   "},
        {"F4 twice wraps to Tin", "<F4><F4>", 18, 57, "Tin      "},
        {"F3 from Copper gives Gold", "<F3>", 18, 57, "Gold     "},
        {"limits line of Er", "", 28, 16, " 1.000 to 30.00    "},
        {"beep indicator off after F8", "<F8><Down>", 25, 37, " "},
    };
    for (const EditCase& c : cases) {
        ScriptedRun s;
        s.Run(std::string("<Enter>") + c.keys);
        EXPECT_EQ(s.At(c.row, c.column, ScriptedRun::CharCount(c.expected)), c.expected) << c.name;
    }
}

TEST(LineEditor, RefusedEntryBeepsAndShowsTheErrorMarkForItsPause) {
    ScriptedRun s;
    s.Run("<Enter>99<Enter>");
    ASSERT_GE(s.platform.ToneLog().size(), 2u);
    const ToneEvent on = s.platform.ToneLog()[0];
    const ToneEvent off = s.platform.ToneLog()[1];
    EXPECT_NEAR(on.freq_hz, 1193182.0 / 1440.0, 0.01);
    EXPECT_EQ(off.freq_hz, 0.0);
    EXPECT_EQ(off.ticks - on.ticks, 8u);

    ScriptedRun silent;
    silent.Run("<Enter><F8>99<Enter>");
    EXPECT_TRUE(silent.platform.ToneLog().empty());
    EXPECT_EQ(silent.At(18, 28, 10), " 1.000    ");
}

TEST(LineEditor, AltXEndsTheProgram) {
    ScriptedRun s;
    s.Run("<Enter>5<Alt+X>");
    EXPECT_EQ(s.result.exit_status, 0);
    EXPECT_FALSE(s.result.keys_ran_out);
}

// At 77 GHz the derived user size is A = 180000 / (1.25 x 77000) = 2.857 mm and B = A / 2.1 =
// 1.361 mm. Its User band, 180000 / A = 63000 to 286000 / A = 100100 MHz (A > 2B), is offered
// only up to the 90000 MHz that the guide frequency accepts; its next mode, c / A = 104928 MHz,
// is too long for the data field as MHz and shows as 104.9 GHz, clear of its label.
TEST(WaveguideMenu, TheUserBandEndsWhereTheFrequencyInputEnds) {
    ScriptedRun s;
    s.Run("977000<Enter><Snap:menu><Esc>");
    EXPECT_EQ(s.SnapAt("menu", 20, 41, 25), "A   12 60000 to 90000 MHz");
    EXPECT_EQ(s.SnapAt("menu", 21, 41, 25), "B User 63000 to 90000 MHz");
    EXPECT_EQ(s.At(21, 41, 25), "Next mode freq. 104.9 Ghz");
    EXPECT_EQ(s.At(20, 41, 25), "Cut-off freq.   52464 MHz");
}

TEST(WaveguideMenu, OtherKeysChangeNothing) {
    for (const char* key : {"<Esc>", "E", "5", "<Down>"}) {
        ScriptedRun s;
        s.Run(std::string("9W") + key);
        EXPECT_EQ(s.At(5, 37, 5), "WR 90") << key;
        EXPECT_EQ(s.At(19, 28, 10), " 22.86 mm ") << key;
    }
}

// A field of the grid after a whole session: of a snapshot, or ("") of the final screen.
struct ScreenCheck {
    const char* snap;
    int row;
    int column;
    const char* expected;
};
struct SessionCase {
    const char* name;
    const char* keys;
    std::vector<ScreenCheck> checks;
};

TEST(LineScreens, WholeSessions) {
    const SessionCase cases[] = {
        {"the asterisk marks the dimension a design solved (B entered last: A)",
         "<Enter><Down><Down><Down>75<Enter>",
         {{"", 21, 37, " "}, {"", 22, 37, "*"}, {"", 22, 28, " 1.978"}}},
        {"the asterisk marks Zo after an analysis", "<Enter>", {{"", 21, 37, "*"}}},
        {"the beep indicator is the note sign, in the prompt",
         "<Enter>",
         {{"", 25, 37, "#"},
          {"", 25, 14, "Use 0-9 . \xE2\x86\x90\xE2\x86\x91\xE2\x86\x93\xE2\x86\x92 <Enter>"}}},
        {"the waveguide menu lists the sizes that carry the frequency; B chose WR 90 again",
         "9W<Snap:menu>B",
         {{"menu", 18, 45, "Suitable Waveguides"},
          {"menu", 20, 41, "A  112  7050 to 10000 MHz"},
          {"menu", 21, 41, "B   90  8200 to 12400 MHz"},
          {"menu", 22, 41, "C   75 10000 to 15000 MHz"},
          {"menu", 23, 41, "D User"},
          {"menu", 24, 41, "A-D Select, other key End"},
          {"", 5, 37, "WR 90"},
          {"", 23, 28, " 25.40 mm "},
          {"", 19, 41, "Loss/100 metres"}}},
        {"choosing a size loads its dimensions and wall",
         "9WC",
         {{"", 5, 37, "WR 75"},
          {"", 19, 28, " 19.05 mm "},
          {"", 20, 28, " 9.525 mm "},
          {"", 21, 28, " 1.270 mm "}}},
        {"the menu opens by itself after an out-of-range frequency",
         "93<Enter><Snap:menu>A",
         {{"menu", 18, 45, "Suitable Waveguides"},
          {"menu", 20, 41, "A   34"},
          {"menu", 21, 41, "B   28"},
          {"menu", 22, 41, "C User"},
          {"", 5, 37, "WR 34"},
          {"", 18, 28, " 30000 MHz"}}},
        {"a frequency typed, then W, opens the menu once",
         "93W<Snap:menu>B<Snap:after>",
         {{"menu", 18, 45, "Suitable Waveguides"},
          {"after", 19, 41, "Loss/100 metres"},
          {"after", 5, 37, "WR 28"}}},
    };
    for (const SessionCase& c : cases) {
        ScriptedRun s;
        s.Run(c.keys);
        for (const ScreenCheck& check : c.checks) {
            const int count = ScriptedRun::CharCount(check.expected);
            const std::string shown = std::string(check.snap).empty()
                                          ? s.At(check.row, check.column, count)
                                          : s.SnapAt(check.snap, check.row, check.column, count);
            EXPECT_EQ(shown, check.expected) << c.name << ", row " << check.row;
        }
    }
}

}  // namespace
}  // namespace quarven

namespace quarven {
namespace {

class LineScreenUnit : public ::testing::Test {
  protected:
    void Open(LineType line_type) {
        LoadFont(session.screen);
        OpenLineType(session.engine.edit, line_type);
        DrawCrossSection(session);
    }
    HeadlessPlatform platform;
    MemoryFileSystem files;
    quarven::Session session{platform, files};
};

// The error mark stands over the field while the beep pauses; the editor's next pass then
// draws the old value again.
TEST_F(LineScreenUnit, RefusedEntryLeavesTheErrorMarkForThePause) {
    Open(LineType::kCoaxial);
    RecalculateOnScreen(session);
    PutGlyphs(session.screen, 28, 18, " 99     ");
    session.engine.edit.entry_pending = true;
    const std::uint32_t before = platform.Ticks();
    session.keyboard.last_tick = static_cast<std::uint16_t>(before);  // as the key wait left it
    RecalculateOnScreen(session);
    EXPECT_EQ(ReadCells(session.screen, 28, 18, 9), " Error   ");
    EXPECT_EQ(session.editor.cursor_column, 29);
    EXPECT_GE(platform.Ticks() - before, 14u) << "the pause of the beep";
    EXPECT_EQ(Input(session.engine.parameters, LineType::kCoaxial, row::kPermittivity), 1.0f);
}

// An arithmetic fault in a recalculation ends the program with its failure number.
TEST_F(LineScreenUnit, ArithmeticFaultEndsTheProgram) {
    Open(LineType::kCoaxial);
    Input(session.engine.parameters, LineType::kCoaxial, row::kDimensionA) = 5.0f;
    Input(session.engine.parameters, LineType::kCoaxial, row::kDimensionB) =
        5.0f;  // B = A: Zo = 0, the capacitance divides by it
    try {
        RecalculateOnScreen(session);
        ADD_FAILURE() << "no failure reported";
    } catch (const EndProgram& end) {
        EXPECT_EQ(end.fatal_code, 5);
        EXPECT_EQ(end.failure_number, kDivideByZero);
    }
}

}  // namespace
}  // namespace quarven
