// The folder that the desktop entry starts the program in, so that QUARVEN.CFG and QUARVEN.DOC
// are kept in one place of the user's own rather than wherever a launcher starts it: the
// XDG base directory's configuration folder. Standard library and POSIX only.
#pragma once

#include <optional>
#include <string>

namespace quarven {

// $XDG_CONFIG_HOME/quarven, or $HOME/.config/quarven where XDG_CONFIG_HOME is unset, empty or
// not an absolute path (the XDG base directory rules ignore a relative one). Nothing when
// neither gives an absolute path. The arguments are the two variables, null when unset.
std::optional<std::string> ConfigFolderPath(const char* xdg_config_home, const char* home);

// Makes the folder (and the folders above it) if missing and makes it the current directory.
// On failure the current directory is left as it was and the reason is given back.
bool EnterFolder(const std::string& path, std::string& reason);

}  // namespace quarven
