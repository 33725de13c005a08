// The configuration file and the help export through the screens, and the help viewer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "engine/recalculate.h"
#include "files/configfile.h"
#include "files/filesystem.h"
#include "session_harness.h"

namespace quarven {
namespace {

using test_support::ScriptedRun;

TEST(ConfigurationKeys, SaveAndLoadRoundTripLeavesTheDefaults) {
    ScriptedRun s;
    s.Run("<F5><Snap:saved><F7><Snap:loaded><Enter>");
    ASSERT_EQ(s.files.files.count("QUARVEN.CFG"), 1u);
    EXPECT_EQ(s.files.files["QUARVEN.CFG"], ConfigurationBytes(ParameterTable{}));
    EXPECT_EQ(s.SnapAt("saved", 25, 29, 22), "QUARVEN.CFG Written OK");
    EXPECT_EQ(s.SnapAt("loaded", 25, 29, 22), "QUARVEN.CFG Loaded OK ");
    EXPECT_EQ(s.At(21, 28, 10), " 50.00 \xCE\xA9 *");
    EXPECT_EQ(s.At(23, 28, 10), " 6.903 mm ");
}

// F7 over a half-typed entry: the file saved with the default coaxial line is loaded while
// A = 33 is still being typed (B was 46.9, so 33 lay within the limits shown). The loaded
// file replaces every input: the entry is dropped and the screen shows the loaded line,
// exactly as opening that line from the defaults shows it (Zo 60 ln(6.903 / 3) = 50.00 ohm,
// 66.67 pF, 166.7 nH, 10.92 dB per 100 m with copper). Without an entry F7 loads alike.
TEST(ConfigurationKeys, F7DropsAPendingEntryAndShowsTheLoadedLine) {
    ScriptedRun defaults;
    defaults.Run("1");
    const std::string save_and_widen = "1<F5><Down><Down><Down><Down><Down><Home>46.9  <Enter>";
    for (const char* ending : {"<Up><Home>33<F7>", "<F7>"}) {
        ScriptedRun s;
        s.Run(save_and_widen + ending);
        EXPECT_EQ(s.At(28, 14, 22), "QUARVEN.CFG Loaded OK ") << ending;
        EXPECT_EQ(s.At(21, 28, 10), " 50.00 \xCE\xA9 *") << ending;
        EXPECT_EQ(s.At(22, 28, 10), " 3.000 mm ") << ending;
        EXPECT_EQ(s.At(23, 28, 10), " 6.903 mm ") << ending;
        EXPECT_EQ(s.At(19, 56, 10), " 10.92 dB ") << ending;
        EXPECT_EQ(s.At(21, 56, 10), " 66.67 pF ") << ending;
        for (int row = 18; row <= 24; ++row) {
            EXPECT_EQ(s.At(row, 28, 10), defaults.At(row, 28, 10)) << ending << ", row " << row;
            EXPECT_EQ(s.At(row, 41, 25), defaults.At(row, 41, 25)) << ending << ", row " << row;
        }
    }
}

TEST(ConfigurationKeys, LineScreenShowsTheStatusOverTheLimitsLine) {
    ScriptedRun s;
    s.Run("<Enter><F5><Snap:saved><Down>");
    EXPECT_EQ(s.SnapAt("saved", 28, 14, 22), "QUARVEN.CFG Written OK");
    EXPECT_EQ(s.At(28, 14, 22), std::string(2, ' ') + " 0.000 to 0.100    " + " ");
}

TEST(ConfigurationKeys, TenLineFileChangesTheFirstTenSlots) {
    ScriptedRun s;
    std::string ten;
    for (int i = 0; i < 10; ++i)
        ten += " 2.000000\r\n";
    s.files.files["QUARVEN.CFG"] = ten;
    s.Run("<Enter><Snap:coax><Esc>2");
    EXPECT_EQ(s.SnapAt("coax", 18, 28, 10), " 2.000    ");
    EXPECT_EQ(s.At(18, 28, 10), " 2.000    ") << "slot 24, square coaxial Er";
    EXPECT_EQ(s.At(19, 28, 9), " 0.000001") << "slot 25 kept its default";
}

TEST(ConfigurationKeys, DamagedAndNoisyFilesNeverShowGarbage) {
    std::mt19937 random(7);
    std::string noise(4000, '\0');
    for (char& c : noise)
        c = static_cast<char>(random() & 0xFF);
    std::string damaged = ConfigurationBytes(ParameterTable{});
    damaged.replace(0, 9, "abcdefghi");   // Er of the coaxial line
    damaged.replace(33, 9, "  1e30   ");  // Zo of the coaxial line, out of every limit
    for (const std::string& file : {noise, damaged}) {
        for (char type = '1'; type <= '9'; ++type) {
            ScriptedRun s;
            s.files.files["QUARVEN.CFG"] = file;
            s.Run(std::string(1, type));
            for (int row = 18; row <= 25; ++row) {
                // The input values and the results; the prompt row holds a "-" of its own.
                const std::string text = s.At(row, 28, 10) + s.At(row, 56, 10);
                EXPECT_EQ(text.find("nan"), std::string::npos) << type << ": " << text;
                EXPECT_EQ(text.find("inf"), std::string::npos) << type << ": " << text;
                EXPECT_EQ(text.find('-'), std::string::npos) << type << ": " << text;
            }
        }
    }
}

// A file may hold a Zo that no dimension gives (each value lies within what a file may
// hold, but not within the limits of the line). F7 on the Zo row then designs from it: the
// design is held at the shown Zo limit instead of ending in an arithmetic fault (microstrip),
// a track width that does not give the Zo shown (stripline) or an outer conductor thinner
// than the inner one (coaxial line).
TEST(ConfigurationKeys, LoadedZoBeyondTheLimitsDesignsAtTheLimit) {
    struct Case {
        char type_key;
        int zo_slot;
    };
    for (const Case c : {Case{'1', 21}, Case{'7', 58}, Case{'8', 65}}) {
        for (const char* zo : {"1000.0000", " 0.500000"}) {
            ScriptedRun s;
            std::string file = ConfigurationBytes(ParameterTable{});
            file.replace(static_cast<std::size_t>(c.zo_slot - kFirstSlot) * 11, 9, zo);
            s.files.files["QUARVEN.CFG"] = file;
            s.Run(std::string(1, c.type_key) + "<Down><Down><Down><F7><Right>");
            ASSERT_TRUE(s.result.keys_ran_out) << c.type_key << " " << zo << "\n"
                                               << s.result.final_text;
            // After the file message, the limits line shows the Zo row's limits from column 16
            // ("lower to") and 25 (upper).
            const bool above = zo[0] == '1';
            const std::string limit = above ? s.At(28, 25, 6) : s.At(28, 16, 6);
            EXPECT_EQ(s.At(21, 28, 6), limit) << c.type_key << " " << zo;
            const double a = std::stod(s.At(22, 28, 6));
            const double b = std::stod(s.At(23, 28, 6));
            if (c.type_key == '1') {
                EXPECT_GT(b, a) << zo;
            }
        }
    }
}

TEST(ConfigurationKeys, FailedSaveKeepsTheOldFile) {
    ScriptedRun s;
    s.files.files["QUARVEN.CFG"] = "old";
    s.files.fail_writes = true;
    s.Run("<F5>");
    EXPECT_EQ(s.At(25, 29, 22), "QUARVEN.CFG Disc error");
    EXPECT_EQ(s.files.files["QUARVEN.CFG"], "old");
    EXPECT_TRUE(s.result.keys_ran_out) << "the program goes on";
}

TEST(ConfigurationKeys, LowFreeSpaceRefusesBothFiles) {
    ScriptedRun s;
    s.files.free_clusters = 29;
    s.Run("<F5><Snap:cfg><F1>S<Snap:doc>");
    EXPECT_EQ(s.SnapAt("cfg", 25, 29, 22), "QUARVEN.CFG Disc full!");
    EXPECT_EQ(s.SnapAt("doc", 28, 29, 22), "QUARVEN.DOC Disc full!");
    EXPECT_TRUE(s.files.files.empty());
}

TEST(ConfigurationKeys, UnreadableFileEndsTheProgramAsARunTimeFailure) {
    ScriptedRun s;
    s.files.files["QUARVEN.CFG"] = ConfigurationBytes(ParameterTable{});
    s.files.fail_reads = true;
    s.Run("<Snap:fatal>");
    EXPECT_EQ(s.SnapAt("fatal", 6, 26, 25), "The programme has crashed");
    EXPECT_EQ(s.SnapAt("fatal", 10, 27, 11), "Error = 100");
    EXPECT_EQ(s.result.exit_status, 5);
}

TEST(HelpViewer, PagesAndKeys) {
    struct Case {
        const char* keys;
        int row;
        const char* start;  // the row begins with this text at column 1
    };
    const Case cases[] = {
        {"", 15, "Description"},
        {"<End>", 18, "Distribution"},
        {"<PgDn><PgDn><PgDn><PgDn><PgDn><PgDn><PgDn>", 18, "Distribution"},  // stays at 154
        {"<Down><Up><Up>", 15, "Description"},
        {"<Space><Space><Space><Space><Space><Space><Space>", 15, "Description"},  // back to 0
        {"<Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><PgUp>", 15, "Description"},
        {"<End><Home>", 15, "Description"},
    };
    for (const Case& c : cases) {
        ScriptedRun s;
        std::string keys = c.keys;
        // Space is typed as a plain blank.
        for (std::size_t at; (at = keys.find("<Space>")) != std::string::npos;)
            keys.replace(at, 7, 1, ' ');
        s.Run("<F1>" + keys);
        EXPECT_EQ(s.At(c.row, 1, static_cast<int>(std::string(c.start).size())), c.start) << c.keys;
    }
}

TEST(HelpViewer, ExportWritesTheDocAndKeepsThePage) {
    ScriptedRun s;
    s.Run("<F1><End>S");
    ASSERT_EQ(s.files.files.count("QUARVEN.DOC"), 1u);
    EXPECT_EQ(s.files.files["QUARVEN.DOC"].size(), 14378u);
    EXPECT_EQ(s.At(28, 29, 22), "QUARVEN.DOC Written OK");
    EXPECT_EQ(s.At(18, 1, 12), "Distribution");
}

TEST(HelpViewer, AltXOnlyClosesTheViewerAndThePageIsKept) {
    ScriptedRun s;
    s.Run("<F1><End><Alt+X><Snap:front><F1>");
    EXPECT_EQ(s.SnapAt("front", 12, 32, 14), "1 Coaxial line");
    EXPECT_EQ(s.At(18, 1, 12), "Distribution") << "reopened on the same page";
}

TEST(HelpViewer, FromALineScreenTakesOverTheTypedValueAndReturns) {
    ScriptedRun s;
    s.Run("<Enter>2<F1><Esc>");
    EXPECT_EQ(s.At(18, 28, 10), " 2.000    ");
    EXPECT_EQ(s.At(18, 13, 15), "Permittivity Er");
}

}  // namespace
}  // namespace quarven

namespace quarven {
namespace {

// A directory where the file must be written stops a save even for root: the program shows
// " Disc error", goes on, and the directory is still there.
TEST(ConfigurationKeys, RealWriteFailureThroughTheDisk) {
    const std::filesystem::path home = std::filesystem::current_path();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("quarven-app-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "QUARVEN.CFG");
    std::filesystem::current_path(dir);
    std::string error;
    DiskFileSystem disk;
    const std::optional<ReplayResult> result = ReplayKeys("<F5>", disk, error);
    std::filesystem::current_path(home);
    ASSERT_TRUE(result.has_value()) << error;
    EXPECT_NE(result->final_text.find("QUARVEN.CFG Disc error"), std::string::npos);
    EXPECT_TRUE(result->keys_ran_out);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "QUARVEN.CFG"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1)
        << "no temporary left";
    std::filesystem::remove_all(dir);
}

// A snapshot that cannot be written is said on standard error and ends the replay with its own
// status, whether text or picture; a run whose files are written ends with the program's 0.
TEST(ReplaySnapshots, AFileThatCannotBeWrittenIsAFailure) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("quarven-snap-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string missing = (dir / "missing-folder").string();
    struct Case {
        std::string text_path;
        std::string png_path;
        int status;
    };
    const Case cases[] = {
        {missing + "/grid.txt", "", kSnapshotFailedStatus},
        {"", missing + "/shot.png", kSnapshotFailedStatus},
        {(dir / "grid.txt").string(), (dir / "shot.png").string(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text_path + " " + c.png_path);
        std::string error;
        ReplayOptions options;
        options.steps = *ParseKeyScript("1", error);
        options.text_path = c.text_path;
        options.png_path = c.png_path;
        HeadlessPlatform platform;
        MemoryFileSystem files;
        EXPECT_EQ(Replay(options, platform, files).exit_status, c.status);
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "grid.txt"));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "shot.png"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace quarven
