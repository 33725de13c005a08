// The configuration folder of the XDG base directory rules, made and entered.
#include "files/config_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace quarven {

std::optional<std::string> ConfigFolderPath(const char* xdg_config_home, const char* home) {
    if (xdg_config_home != nullptr && xdg_config_home[0] == '/') {
        return std::string(xdg_config_home) + "/quarven";
    }
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/quarven";
    return std::nullopt;
}

bool EnterFolder(const std::string& path, std::string& reason) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) {
        reason = error.message();
        return false;
    }
    if (chdir(path.c_str()) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace quarven
