// A file written whole through the C library, so that errno tells why a write failed.
#include "files/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quarven {

std::string WriteWholeFile(const std::string& path, std::string_view bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return std::strerror(errno);
    errno = 0;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int write_errno = errno != 0 ? errno : EIO;
    // The data reaches the disc, or fails to, at the close: a full disc shows there.
    if (std::fclose(file) != 0) return std::strerror(errno);
    return written ? std::string() : std::strerror(write_errno);
}

}  // namespace quarven
