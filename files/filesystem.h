// The file layer beneath the configuration file and the help export: the free allocation
// units of the current drive, an atomic whole-file write and a whole-file read, all in the
// current directory. Standard library and POSIX only; never includes screen/, ui/ or SDL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quarven {

enum class ReadOutcome {
    kRead,        // the whole file was read into ReadResult::bytes
    kCannotOpen,  // no such file, no permission, or not a regular file
    kReadFailed,  // the file was opened but reading it failed; bytes is empty
};

struct ReadResult {
    ReadOutcome outcome = ReadOutcome::kCannotOpen;
    std::string bytes;
};

// What the file operations need from the operating system. Names are plain file names in
// the current directory; the callers only ever pass fixed names.
class FileSystem {
  public:
    virtual ~FileSystem();

    // Free allocation units of the current drive available to this user. nullopt when the
    // figure cannot be obtained; callers then do not refuse to write.
    virtual std::optional<std::uint64_t> FreeClusters() = 0;

    // Replaces the file `name` with `bytes` as one step: either the new contents are in
    // place, flushed to disc, or the old file is untouched and false is returned. Never
    // leaves a partial or temporary file behind.
    virtual bool WriteFile(const std::string& name, std::string_view bytes) = 0;

    // Reads the whole file `name`. Tells a file that cannot be opened from one whose
    // reading failed after it was opened. May stop after kMaxReadBytes bytes.
    virtual ReadResult ReadFile(const std::string& name) = 0;
};

// Reads stop here: a configuration file is 649 bytes, and an enormous file of the same name
// must not exhaust memory. The rest of such a file is left unread.
inline constexpr std::size_t kMaxReadBytes = std::size_t{1} << 20;

// The real file system, working in the process's current directory.
class DiskFileSystem final : public FileSystem {
  public:
    // f_bavail of statvfs("."), the blocks free to an unprivileged user, in units of f_frsize.
    std::optional<std::uint64_t> FreeClusters() override;
    // Writes a temporary "NAME.XXXXXX" made by mkstemp beside the file, fsyncs it and renames
    // it over NAME; on any failure the temporary file is removed.
    bool WriteFile(const std::string& name, std::string_view bytes) override;
    // Opens without blocking (a FIFO of that name must not hang the program) and accepts only
    // a regular file.
    ReadResult ReadFile(const std::string& name) override;
};

}  // namespace quarven
