// A file system held in memory for tests of the file operations and of the screens that
// call them, with injectable failures. Standard library only; no screen/, ui/ or SDL.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "files/filesystem.h"

namespace quarven {

class MemoryFileSystem final : public FileSystem {
  public:
    std::map<std::string, std::string> files;
    std::optional<std::uint64_t> free_clusters = 1000;
    bool fail_writes = false;  // every WriteFile fails and leaves the files as they are
    bool fail_reads = false;   // an existing file opens but its reading fails
    int write_calls = 0;
    int read_calls = 0;

    std::optional<std::uint64_t> FreeClusters() override { return free_clusters; }

    bool WriteFile(const std::string& name, std::string_view bytes) override {
        ++write_calls;
        if (fail_writes) return false;
        files[name] = std::string(bytes);
        return true;
    }

    ReadResult ReadFile(const std::string& name) override {
        ++read_calls;
        const auto found = files.find(name);
        if (found == files.end()) return {ReadOutcome::kCannotOpen, {}};
        if (fail_reads) return {ReadOutcome::kReadFailed, {}};
        return {ReadOutcome::kRead, found->second.substr(0, kMaxReadBytes)};
    }
};

}  // namespace quarven
