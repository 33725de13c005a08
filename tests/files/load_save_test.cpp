// Tests of SaveFile and LoadConfiguration over the in-memory file system: the status words,
// the free-space refusal, failed writes and reads, and the catalogue index written on save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/configfile.h"
#include "files/memory_filesystem.h"

namespace quarven {
namespace {

const std::string kCfg(kConfigurationFileName);
const std::string kDoc(kHelpExportFileName);

std::vector<std::string> BlankHelp() {
    return std::vector<std::string>(182, std::string(77, ' '));
}

TEST(FileStatus, TextIsFileNameThenStatusWord) {
    struct Case {
        int file_index;
        int message_index;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, "QUARVEN.CFG Written OK"}, {0, 1, "QUARVEN.CFG Loaded OK "},
        {0, 2, "QUARVEN.CFG Not found "}, {0, 3, "QUARVEN.CFG Disc error"},
        {1, 4, "QUARVEN.DOC Disc full!"},
    };
    for (const Case& c : cases) {
        const FileStatusState status{true, c.file_index, c.message_index};
        EXPECT_EQ(FileStatusText(status), c.text);
        EXPECT_EQ(FileStatusText(status).size(), 22u);
    }
}

TEST(SaveFile, WritesTheConfigurationAndReportsWrittenOk) {
    MemoryFileSystem disc;
    FileStatusState status;
    Engine engine;
    PrepareForSave(engine);
    SaveFile(status, disc, ConfigurationBytes(engine.parameters));
    EXPECT_TRUE(status.pending);
    EXPECT_EQ(status.message_index, kStatusWritten);
    ASSERT_EQ(disc.files.count(kCfg), 1u);
    EXPECT_EQ(disc.files[kCfg], ConfigurationBytes(ParameterTable{}));
    EXPECT_EQ(disc.files.count(kDoc), 0u);
}

TEST(SaveFile, HelpExportGoesToTheDocFile) {
    MemoryFileSystem disc;
    FileStatusState status;
    status.file_index = 1;
    SaveFile(status, disc, HelpExportBytes(BlankHelp()));
    EXPECT_EQ(status.message_index, kStatusWritten);
    ASSERT_EQ(disc.files.count(kDoc), 1u);
    EXPECT_EQ(disc.files[kDoc].size(), 14378u);
    EXPECT_EQ(disc.files.count(kCfg), 0u);
}

TEST(SaveFile, PrepareForSaveWritesTheCatalogueIndexIntoSlot76) {
    Engine engine;
    engine.catalogue_index = 7;
    PrepareForSave(engine);
    EXPECT_EQ(engine.parameters.slot[kCatalogueSlot], 7.0f);
    const std::string bytes = ConfigurationBytes(engine.parameters);
    EXPECT_EQ(bytes.substr(bytes.size() - 11), " 7.000000\r\n");
}

// Line 19 holding 0.5000005 chooses metal 1 (Copper), the nearest index; the file must
// then say 1, not " 0.500000", which would choose Silver when loaded again.
TEST(SaveFile, LoadedFractionalMetalIsSavedAsTheIndexItChose) {
    MemoryFileSystem disc;
    std::string file = ConfigurationBytes(ParameterTable{});
    file.replace(18 * 11, 9, "0.5000005");
    disc.files[kCfg] = file;
    Engine engine;
    engine.metal_index = 4;
    FileStatusState status;
    ASSERT_EQ(LoadConfiguration(status, disc, engine), LoadResult::kLoaded);
    EXPECT_EQ(engine.metal_index, 1);
    PrepareForSave(engine);
    const std::string bytes = ConfigurationBytes(engine.parameters);
    EXPECT_EQ(bytes.substr(18 * 11, 11), " 1.000000\r\n");
    Engine reloaded;
    disc.files[kCfg] = bytes;
    LoadConfiguration(status, disc, reloaded);
    EXPECT_EQ(reloaded.metal_index, 1);
}

TEST(SaveFile, FreeSpaceDecidesWhetherAnythingIsWritten) {
    struct Case {
        const char* name;
        std::optional<std::uint64_t> free_clusters;
        int file_index;
        int expected_message;
    };
    const Case cases[] = {
        {"29 clusters, configuration", 29, 0, kStatusDiscFull},
        {"29 clusters, help export", 29, 1, kStatusDiscFull},
        {"none free", 0, 0, kStatusDiscFull},
        {"30 clusters", 30, 0, kStatusWritten},
        {"figure unknown", std::nullopt, 0, kStatusWritten},
    };
    for (const Case& c : cases) {
        MemoryFileSystem disc;
        disc.free_clusters = c.free_clusters;
        const std::string name(kStatusFileNames[static_cast<std::size_t>(c.file_index)]);
        disc.files[name] = "old contents";
        FileStatusState status;
        status.file_index = c.file_index;
        SaveFile(status, disc, "new contents");
        EXPECT_TRUE(status.pending) << c.name;
        EXPECT_EQ(status.message_index, c.expected_message) << c.name;
        const bool written = c.expected_message == kStatusWritten;
        EXPECT_EQ(disc.files[name], written ? "new contents" : "old contents") << c.name;
        EXPECT_EQ(disc.write_calls, written ? 1 : 0) << c.name;
    }
}

TEST(SaveFile, FailedWriteReportsDiscErrorAndKeepsTheOldFile) {
    MemoryFileSystem disc;
    disc.files[kCfg] = "old contents";
    disc.fail_writes = true;
    FileStatusState status;
    SaveFile(status, disc, ConfigurationBytes(ParameterTable{}));
    EXPECT_TRUE(status.pending);
    EXPECT_EQ(status.message_index, kStatusDiscError);
    EXPECT_EQ(disc.files[kCfg], "old contents");
    // The program goes on: the next save, once the disc is writable, succeeds.
    disc.fail_writes = false;
    SaveFile(status, disc, "new contents");
    EXPECT_EQ(status.message_index, kStatusWritten);
    EXPECT_EQ(disc.files[kCfg], "new contents");
}

TEST(LoadConfiguration, MissingFileReportsNotFoundAndChangesNothing) {
    MemoryFileSystem disc;
    Engine engine;
    engine.parameters.slot[21] = 75.0f;
    FileStatusState status;
    status.file_index = 1;  // left by an earlier help export
    EXPECT_EQ(LoadConfiguration(status, disc, engine), LoadResult::kNotFound);
    EXPECT_TRUE(status.pending);
    EXPECT_EQ(status.file_index, 0);
    EXPECT_EQ(status.message_index, kStatusNotFound);
    EXPECT_EQ(engine.parameters.slot[21], 75.0f);
}

TEST(LoadConfiguration, ReadFailureChangesNothingAndIsReportedDistinctly) {
    MemoryFileSystem disc;
    disc.files[kCfg] = " 2.000000\r\n";
    disc.fail_reads = true;
    Engine engine;
    FileStatusState status;
    EXPECT_EQ(LoadConfiguration(status, disc, engine), LoadResult::kReadFailed);
    EXPECT_TRUE(status.pending);
    EXPECT_EQ(status.message_index, kStatusNotFound);
    EXPECT_EQ(engine.parameters.slot[18], kDefaultSlots[18]);
}

TEST(LoadConfiguration, ReadsTheFileAndReportsLoadedOk) {
    MemoryFileSystem disc;
    ParameterTable saved;
    saved.slot[18] = 2.2f;
    saved.slot[kMetalSlot] = 6.0f;
    saved.slot[kCatalogueSlot] = 26.0f;
    disc.files[kCfg] = ConfigurationBytes(saved);
    disc.files[kDoc] = "not a configuration";
    Engine engine;
    FileStatusState status;
    status.file_index = 1;
    EXPECT_EQ(LoadConfiguration(status, disc, engine), LoadResult::kLoaded);
    EXPECT_TRUE(status.pending);
    EXPECT_EQ(status.file_index, 0);
    EXPECT_EQ(status.message_index, kStatusLoaded);
    EXPECT_EQ(engine.parameters.slot[18], 2.2f);
    EXPECT_EQ(engine.metal_index, 6);
    EXPECT_EQ(engine.catalogue_index, 26);
}

TEST(LoadConfiguration, ShortOrEmptyFileStillLoadsOk) {
    for (const std::string& bytes : {std::string(), std::string(" 3.000000\r\n")}) {
        MemoryFileSystem disc;
        disc.files[kCfg] = bytes;
        Engine engine;
        FileStatusState status;
        EXPECT_EQ(LoadConfiguration(status, disc, engine), LoadResult::kLoaded);
        EXPECT_EQ(status.message_index, kStatusLoaded);
        EXPECT_EQ(engine.parameters.slot[18], bytes.empty() ? 1.0f : 3.0f);
        EXPECT_EQ(engine.parameters.slot[19], kDefaultSlots[19]);
    }
}

TEST(SaveAndLoad, RoundTripLeavesEveryDefaultUnchanged) {
    MemoryFileSystem disc;
    FileStatusState status;
    Engine saved;
    PrepareForSave(saved);
    SaveFile(status, disc, ConfigurationBytes(saved.parameters));
    ASSERT_EQ(status.message_index, kStatusWritten);
    ASSERT_EQ(disc.files[kCfg].size(), 649u);

    Engine loaded;
    loaded.parameters.slot.fill(0.0f);
    loaded.metal_index = 5;
    loaded.catalogue_index = 2;
    ASSERT_EQ(LoadConfiguration(status, disc, loaded), LoadResult::kLoaded);
    EXPECT_EQ(loaded.parameters.slot, ParameterTable{}.slot);  // slots 0..17 stay 0 in both
    EXPECT_EQ(loaded.metal_index, 1);
    EXPECT_EQ(loaded.catalogue_index, 15);
}

}  // namespace
}  // namespace quarven
