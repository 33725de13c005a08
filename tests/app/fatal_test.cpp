// The exit path: the fatal screens and the exit status of every end.
#include <gtest/gtest.h>

#include "app/program.h"
#include "backends/headless/headless_platform.h"
#include "files/memory_filesystem.h"
#include "session_harness.h"

namespace quarven {
namespace {

struct FatalCase {
    EndProgram end;
    int status;
    int row;
    int column;
    const char* text;
};

TEST(ExitHandler, FatalScreensAndExitStatus) {
    const FatalCase cases[] = {
        {{2, 0}, 2, 6, 26, "  Needs DOS 4 or higher. "},
        {{3, 0}, 3, 6, 26, "Needs VGA colour monitor "},
        {{3, 0}, 3, 8, 30, "Programme can't run"},
        {{4, -2}, 4, 6, 26, " Graphics error number : -2"},
        {{5, 200}, 5, 10, 27, "Error = 200 Divide by zero"},
        {{5, 205}, 5, 10, 27, "Error = 205 Floating point overflow"},
        {{5, 207}, 5, 10, 27, "Error = 207 Invalid floating point operation"},
        {{5, 100}, 5, 10, 27, "Error = 100   "},
        {{5, 200}, 5, 8, 27, "Error Address =   0  :  0"},
        {{5, 200}, 5, 6, 26, "The programme has crashed"},
        {{5, 200}, 5, 14, 34, "Press a key"},
    };
    for (const FatalCase& c : cases) {
        HeadlessPlatform platform;
        MemoryFileSystem files;
        Session session(platform, files);
        LoadFont(session.screen);
        int keys_asked = 0;
        platform.SetKeySource([&](HeadlessPlatform&) -> std::optional<Key> {
            ++keys_asked;
            return Key{13, 28};
        });
        EXPECT_EQ(ExitHandler(session, c.end), c.status);
        EXPECT_EQ(keys_asked, 1) << "waits for one key";
        const std::string row = test_support::ScriptedRun::Cells(
            [&] {
                const std::string grid = GridAsText(session.screen);
                std::size_t start = 0;
                for (int i = 0; i < c.row; ++i)
                    start = grid.find('\n', start) + 1;
                return grid.substr(start, grid.find('\n', start) - start);
            }(),
            c.column, static_cast<int>(std::string(c.text).size()));
        EXPECT_EQ(row, c.text) << c.end.fatal_code << " " << c.end.failure_number;
    }
}

TEST(ExitHandler, NormalEndShowsNothingAndWaitsForNoKey) {
    HeadlessPlatform platform;
    MemoryFileSystem files;
    Session session(platform, files);
    LoadFont(session.screen);
    bool asked = false;
    platform.SetKeySource([&](HeadlessPlatform&) -> std::optional<Key> {
        asked = true;
        return Key{13, 28};
    });
    EXPECT_EQ(ExitHandler(session, EndProgram{}), 0);
    EXPECT_FALSE(asked);
    const std::string grid = GridAsText(session.screen);
    const std::size_t clock_row = 29 * 81;  // 80 characters and a newline per row
    EXPECT_EQ(grid.substr(0, clock_row).find_first_not_of(" \n"), std::string::npos)
        << "only the clock is left";
}

TEST(ColourArgument, ReadsWholeNumbersOnly) {
    struct Case {
        const char* text;
        std::optional<int> colour;
    };
    const Case cases[] = {
        {"10", 10},
        {"17", 1},
        {"-1", 15},
        {"  3", 3},
        {"+5", 5},
        {"$F", 15},
        {"$1f", 15},
        {"-$1", 15},
        {"2147483647", 15},
        {"-2147483648", 0},
        {"2147483648", std::nullopt},
        {"$100000000", std::nullopt},
        {"$FFFFFFFF", 15},
        {"x", std::nullopt},
        {"", std::nullopt},
        {"5 ", std::nullopt},
        {"$", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseColourArgument(c.text), c.colour) << c.text;
}

}  // namespace
}  // namespace quarven
