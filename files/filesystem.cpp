// The POSIX side of the file layer: statvfs for the free space, mkstemp, fsync and rename
// for an atomic replace, and a non-blocking whole-file read. Nothing above this file sees
// a file descriptor. Never includes screen/, ui/ or SDL.
#include "files/filesystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

namespace quarven {
namespace {

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The permission bits a plain creat() would have given: those of the file being replaced,
// or 0666 less the umask for a new file. The umask can only be read by setting it, which is
// safe here: the only other thread is the window's audio callback, which creates no files.
mode_t ReplacementMode(const std::string& name) {
    struct stat old_file {};
    if (::stat(name.c_str(), &old_file) == 0 && S_ISREG(old_file.st_mode)) {
        return old_file.st_mode & 0777;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Makes the rename itself durable. Failure is not reported: the new file is already in
// place under its name, and only a crash in the next moments could still lose it.
void SyncCurrentDirectory() {
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

FileSystem::~FileSystem() = default;

std::optional<std::uint64_t> DiskFileSystem::FreeClusters() {
    struct statvfs drive {};
    if (::statvfs(".", &drive) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(drive.f_bavail);
}

bool DiskFileSystem::WriteFile(const std::string& name, std::string_view bytes) {
    // A read-only file of that name is not replaced, though the directory would allow it.
    if (::access(name.c_str(), F_OK) == 0 && ::access(name.c_str(), W_OK) != 0) return false;
    std::string temporary_name = name + ".XXXXXX";
    std::vector<char> pattern(temporary_name.begin(), temporary_name.end());
    pattern.push_back('\0');
    // mkstemp creates the file exclusively (O_EXCL) under a fresh name, so a link or file
    // planted beside ours cannot redirect the write.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return false;
    temporary_name.assign(pattern.data());

    bool ok = ::fchmod(fd, ReplacementMode(name)) == 0;
    ok = ok && WriteAll(fd, bytes);
    ok = ok && ::fsync(fd) == 0;
    // close() must be called exactly once whatever happened before; its own failure (a
    // delayed write error on some file systems) also spoils the copy.
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temporary_name.c_str(), name.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary_name.c_str());
        return false;
    }
    SyncCurrentDirectory();
    return true;
}

ReadResult DiskFileSystem::ReadFile(const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return {ReadOutcome::kCannotOpen, {}};
    struct stat file {};
    if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) {
        ::close(fd);
        return {ReadOutcome::kCannotOpen, {}};
    }

    ReadResult result{ReadOutcome::kRead, {}};
    char buffer[4096];
    while (result.bytes.size() < kMaxReadBytes) {
        const std::size_t wanted = std::min(sizeof buffer, kMaxReadBytes - result.bytes.size());
        const ssize_t got = ::read(fd, buffer, wanted);
        if (got < 0) {
            if (errno == EINTR) continue;
            result = {ReadOutcome::kReadFailed, {}};
            break;
        }
        if (got == 0) break;
        result.bytes.append(buffer, static_cast<std::size_t>(got));
    }
    // Nothing was written, so a failing close of a read-only descriptor loses nothing.
    ::close(fd);
    return result;
}

}  // namespace quarven
