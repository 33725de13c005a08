// Long sessions of random keys over every screen: whatever is typed, the program never
// ends with a run-time failure, never shows NaN or infinity, and keeps reacting.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "session_harness.h"

namespace quarven {
namespace {

using test_support::ScriptedRun;

std::string RandomScript(std::mt19937& random, int keys) {
    // Weighted towards what edits numbers; Esc and the digits move between the screens.
    static const char* const kKeys[] = {
        "0",      "1",       "2",      "3",     "4",           "5",        "6",        "7",
        "8",      "9",       ".",      " ",     "<Enter>",     "<Enter>",  "<Up>",     "<Down>",
        "<Left>", "<Right>", "<Home>", "<End>", "<Backspace>", "<Delete>", "<Insert>", "<Esc>",
        "W",      "A",       "B",      "C",     "D",           "<F3>",     "<F4>",     "<F8>",
        "<F1>",   "<PgDn>",  "<F5>",   "<F7>",  "<F9>",        "<F11>",    "S",
    };
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kKeys) - 1);
    std::string script;
    for (int i = 0; i < keys; ++i) {
        script += kKeys[pick(random)];
        if (i % 50 == 49) script += "<Snap:s" + std::to_string(i) + ">";
    }
    return script;
}

TEST(RandomSession, NeverFailsAndNeverShowsGarbage) {
    std::mt19937 random(1234);
    int line_screens_seen = 0;
    for (int run = 0; run < 12; ++run) {
        ScriptedRun s;
        const std::string script = RandomScript(random, 1500);
        s.Run(script);
        ASSERT_TRUE(s.result.keys_ran_out)
            << "run " << run << " ended with status " << s.result.exit_status << "\n"
            << s.result.final_text;
        ASSERT_EQ(s.result.snapshots.size(), 30u);
        for (const auto& [name, grid] : s.result.snapshots) {
            std::istringstream rows(grid);
            std::string row;
            bool line_screen = false;
            for (int r = 0; std::getline(rows, row); ++r) {
                if (r == 18) {
                    line_screen = ScriptedRun::Cells(row, 41, 15) == "Electrical data";
                    line_screens_seen += line_screen;
                }
                if (!line_screen || r < 18 || r > 25) continue;
                // The value columns of the menu box and the Electrical data box.
                const std::string values =
                    ScriptedRun::Cells(row, 28, 10) + ScriptedRun::Cells(row, 56, 10);
                for (const char* bad : {"nan", "inf", "NAN", "INF", "-"}) {
                    EXPECT_EQ(values.find(bad), std::string::npos) << run << " " << name << "\n"
                                                                   << grid;
                }
            }
        }
    }
    EXPECT_GT(line_screens_seen, 100) << "the sessions must spend time on the line screens";
}

}  // namespace
}  // namespace quarven
