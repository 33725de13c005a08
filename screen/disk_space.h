// Free space of the file system that holds the current directory, in its own allocation
// units, for the backends that run on the real machine. POSIX only.
#pragma once

#include <sys/statvfs.h>

#include <cstdint>
#include <optional>

namespace quarven {

// f_bavail: the units free to an unprivileged user, whatever their size.
inline std::optional<std::uint64_t> CurrentDirectoryFreeClusters() {
    struct statvfs info {};
    if (statvfs(".", &info) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(info.f_bavail);
}

}  // namespace quarven
