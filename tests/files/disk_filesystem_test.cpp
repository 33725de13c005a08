// Tests of DiskFileSystem on the real file system, each in a fresh temporary directory that
// the fixture makes current and removes afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/configfile.h"
#include "files/filesystem.h"

namespace quarven {
namespace {

namespace fs = std::filesystem;

const std::string kCfg(kConfigurationFileName);

class DiskFileSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "files_test.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
        fs::current_path(directory_);
    }
    void TearDown() override {
        fs::current_path(previous_);
        std::error_code ignored;
        fs::remove_all(directory_, ignored);
    }

    static std::string Contents(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Plant(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }
    // Names in the directory other than those given: temporary files left behind.
    std::vector<std::string> OtherEntries(const std::vector<std::string>& expected) const {
        std::vector<std::string> others;
        for (const fs::directory_entry& entry : fs::directory_iterator(directory_)) {
            const std::string name = entry.path().filename().string();
            if (std::find(expected.begin(), expected.end(), name) == expected.end()) {
                others.push_back(name);
            }
        }
        return others;
    }

    fs::path previous_;
    fs::path directory_;
    DiskFileSystem disc_;
};

TEST_F(DiskFileSystemTest, WritesANewFileWithNoTemporaryLeft) {
    const std::string bytes = ConfigurationBytes(ParameterTable{});
    ASSERT_TRUE(disc_.WriteFile(kCfg, bytes));
    EXPECT_EQ(Contents(kCfg), bytes);
    EXPECT_TRUE(OtherEntries({kCfg}).empty());
}

TEST_F(DiskFileSystemTest, ReplacesAnExistingFileKeepingItsPermissions) {
    Plant(kCfg, std::string(5000, 'x'));
    ASSERT_EQ(::chmod(kCfg.c_str(), 0640), 0);
    ASSERT_TRUE(disc_.WriteFile(kCfg, "short"));
    EXPECT_EQ(Contents(kCfg), "short");
    struct stat file {};
    ASSERT_EQ(::stat(kCfg.c_str(), &file), 0);
    EXPECT_EQ(file.st_mode & 07777, 0640u);
    EXPECT_TRUE(OtherEntries({kCfg}).empty());
}

TEST_F(DiskFileSystemTest, NewFileGetsTheUsualPermissionsNotThoseOfATemporaryFile) {
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(disc_.WriteFile(kCfg, "x"));
    ::umask(mask);
    struct stat file {};
    ASSERT_EQ(::stat(kCfg.c_str(), &file), 0);
    EXPECT_EQ(file.st_mode & 07777, 0644u);
}

// A directory standing where the file must go stops the rename even for root.
TEST_F(DiskFileSystemTest, FailedRenameLeavesTheDirectoryAndNoTemporaryFile) {
    ASSERT_TRUE(fs::create_directory(kCfg));
    Plant(kCfg + "/inside", "kept");
    EXPECT_FALSE(disc_.WriteFile(kCfg, ConfigurationBytes(ParameterTable{})));
    EXPECT_TRUE(fs::is_directory(kCfg));
    EXPECT_EQ(Contents(kCfg + "/inside"), "kept");
    EXPECT_TRUE(OtherEntries({kCfg}).empty());
}

TEST_F(DiskFileSystemTest, SaveThroughAFailedWriteReportsDiscErrorAndGoesOn) {
    ASSERT_TRUE(fs::create_directory(kCfg));
    FileStatusState status;
    SaveFile(status, disc_, ConfigurationBytes(ParameterTable{}));
    EXPECT_EQ(status.message_index, kStatusDiscError);
    EXPECT_TRUE(fs::is_directory(kCfg));

    fs::remove(kCfg);
    SaveFile(status, disc_, ConfigurationBytes(ParameterTable{}));
    EXPECT_EQ(status.message_index, kStatusWritten);
    EXPECT_EQ(fs::file_size(kCfg), 649u);
}

TEST_F(DiskFileSystemTest, OldFileIntactWhenTheTemporaryCannotBeCreated) {
    Plant(kCfg, "old contents");
    // A directory that cannot be written to stops mkstemp, unless we are root, for whom
    // the write would go through; the check is then that the replace worked instead.
    ASSERT_EQ(::chmod(directory_.c_str(), 0500), 0);
    const bool written = disc_.WriteFile(kCfg, "new contents");
    ASSERT_EQ(::chmod(directory_.c_str(), 0700), 0);
    if (::geteuid() != 0) {
        EXPECT_FALSE(written);
        EXPECT_EQ(Contents(kCfg), "old contents");
    } else {
        EXPECT_TRUE(written);
        EXPECT_EQ(Contents(kCfg), "new contents");
    }
    EXPECT_TRUE(OtherEntries({kCfg}).empty());
}

TEST_F(DiskFileSystemTest, ReadDistinguishesMissingUnreadableAndPresentFiles) {
    EXPECT_EQ(disc_.ReadFile(kCfg).outcome, ReadOutcome::kCannotOpen);

    Plant(kCfg, std::string("1\r\n\x1a\0zz", 7));
    const ReadResult read = disc_.ReadFile(kCfg);
    EXPECT_EQ(read.outcome, ReadOutcome::kRead);
    EXPECT_EQ(read.bytes, std::string("1\r\n\x1a\0zz", 7));
    fs::remove(kCfg);

    // A directory or a FIFO of that name is no configuration file; the FIFO must not block.
    ASSERT_TRUE(fs::create_directory(kCfg));
    EXPECT_EQ(disc_.ReadFile(kCfg).outcome, ReadOutcome::kCannotOpen);
    fs::remove(kCfg);
    ASSERT_EQ(::mkfifo(kCfg.c_str(), 0600), 0);
    EXPECT_EQ(disc_.ReadFile(kCfg).outcome, ReadOutcome::kCannotOpen);
}

TEST_F(DiskFileSystemTest, HugeFileIsReadOnlyUpToTheCap) {
    Plant(kCfg, std::string(kMaxReadBytes + 100, '7'));
    const ReadResult read = disc_.ReadFile(kCfg);
    EXPECT_EQ(read.outcome, ReadOutcome::kRead);
    EXPECT_EQ(read.bytes.size(), kMaxReadBytes);
}

TEST_F(DiskFileSystemTest, FreeClustersOfTheCurrentDrive) {
    const std::optional<std::uint64_t> free_clusters = disc_.FreeClusters();
    ASSERT_TRUE(free_clusters.has_value());
    // A temporary directory that lets us create files has some free space.
    EXPECT_GT(*free_clusters, 0u);
}

TEST_F(DiskFileSystemTest, SaveAndLoadRoundTripOnDisc) {
    FileStatusState status;
    Engine saved;
    saved.parameters.slot[57] = 2450.0f;
    saved.catalogue_index = 20;
    saved.metal_index = 3;
    saved.parameters.slot[kMetalSlot] = 3.0f;
    PrepareForSave(saved);
    SaveFile(status, disc_, ConfigurationBytes(saved.parameters));
    ASSERT_EQ(status.message_index, kStatusWritten);
    EXPECT_EQ(fs::file_size(kCfg), 649u);

    Engine loaded;
    ASSERT_EQ(LoadConfiguration(status, disc_, loaded), LoadResult::kLoaded);
    EXPECT_EQ(status.message_index, kStatusLoaded);
    EXPECT_EQ(loaded.parameters.slot, saved.parameters.slot);
    EXPECT_EQ(loaded.metal_index, 3);
    EXPECT_EQ(loaded.catalogue_index, 20);
}

TEST_F(DiskFileSystemTest, HelpExportOnDiscHas14378Bytes) {
    std::vector<std::string> lines(182, std::string(77, ' '));
    FileStatusState status;
    status.file_index = 1;
    SaveFile(status, disc_, HelpExportBytes(lines));
    EXPECT_EQ(status.message_index, kStatusWritten);
    EXPECT_EQ(fs::file_size(std::string(kHelpExportFileName)), 14378u);
}

}  // namespace
}  // namespace quarven

namespace quarven {
namespace {

// A read-only file is not replaced even where the directory would allow it. Root may write
// any file, so as root the save runs in a child that has dropped to an unprivileged user.
TEST_F(DiskFileSystemTest, ReadOnlyFileIsNotReplaced) {
    Plant("QUARVEN.CFG", "old");
    ASSERT_EQ(::chmod("QUARVEN.CFG", 0444), 0);
    ASSERT_EQ(::chmod(".", 0777), 0);
    bool written;
    if (::geteuid() == 0) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
            DiskFileSystem disk;
            ::_exit(disk.WriteFile("QUARVEN.CFG", "new") ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(WEXITSTATUS(status), 2) << "could not drop to an unprivileged user";
        written = WEXITSTATUS(status) == 0;
    } else {
        DiskFileSystem disk;
        written = disk.WriteFile("QUARVEN.CFG", "new");
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(Contents("QUARVEN.CFG"), "old");
    EXPECT_TRUE(OtherEntries({"QUARVEN.CFG"}).empty());
}

}  // namespace
}  // namespace quarven
