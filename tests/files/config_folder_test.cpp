// The configuration folder the desktop entry starts the program in: the XDG base directory
// rules (an absolute XDG_CONFIG_HOME, else HOME/.config), and the folder made and entered.
#include "files/config_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace quarven {
namespace {

TEST(ConfigFolder, FollowsTheXdgBaseDirectoryRules) {
    struct Case {
        const char* what;
        const char* xdg_config_home;
        const char* home;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"XDG_CONFIG_HOME set", "/tmp/cfg", "/home/ann", "/tmp/cfg/quarven"},
        {"XDG_CONFIG_HOME unset", nullptr, "/home/ann", "/home/ann/.config/quarven"},
        {"XDG_CONFIG_HOME empty", "", "/home/ann", "/home/ann/.config/quarven"},
        {"XDG_CONFIG_HOME relative, ignored", "cfg", "/home/ann", "/home/ann/.config/quarven"},
        {"no HOME, XDG_CONFIG_HOME set", "/tmp/cfg", nullptr, "/tmp/cfg/quarven"},
        {"neither", nullptr, nullptr, std::nullopt},
        {"a relative HOME", nullptr, "ann", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConfigFolderPath(c.xdg_config_home, c.home), c.expected) << c.what;
    }
}

// Made with the folders above it and entered; a path through a plain file is refused with the
// system's reason and leaves the current directory alone.
TEST(ConfigFolder, IsMadeIfMissingAndEntered) {
    const std::filesystem::path before = std::filesystem::current_path();
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("quarven-folder-" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    const std::string folder = (root / "config" / "quarven").string();
    std::string reason;
    ASSERT_TRUE(EnterFolder(folder, reason)) << reason;
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(folder));
    // Entering it again, now that it exists, works as well.
    std::filesystem::current_path(before);
    EXPECT_TRUE(EnterFolder(folder, reason)) << reason;
    std::filesystem::current_path(before);

    std::ofstream(root / "plain") << "a file, not a folder";
    reason.clear();
    EXPECT_FALSE(EnterFolder((root / "plain" / "quarven").string(), reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(std::filesystem::current_path(), before);
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace quarven
