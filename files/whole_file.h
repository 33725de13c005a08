// A file written whole at a path the user named: the replay's snapshots, the calculator's plot.
// Unlike the program's own files (files/filesystem.h) it is written in place, not replaced
// atomically. Standard library and the C library only.
#pragma once

#include <string>
#include <string_view>

namespace quarven {

// Writes the bytes as the whole file at `path`, creating or truncating it. Nothing on success;
// otherwise the system's reason (strerror), for a message that names the file.
std::string WriteWholeFile(const std::string& path, std::string_view bytes);

}  // namespace quarven
