// The file layer in a web page: the files live in the browser's storage (IndexedDB, through
// emscripten's IDBFS) in the folder /quarven, which is the current directory. Built only with
// emscripten; only the .cpp sees emscripten's headers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/filesystem.h"

namespace quarven {

// The folder the page's files live in, and the program's current directory there.
inline constexpr std::string_view kWebFileFolder = "/quarven";

class WebFileSystem final : public FileSystem {
  public:
    // Mounts the browser's storage at kWebFileFolder, loads the files it holds and makes the
    // folder the current directory; sleeps (yielding to the browser) until that is done.
    // Where the browser gives no storage, the folder starts empty and every write fails.
    WebFileSystem();

    // The browser gives no figure that could stand for free allocation units.
    std::optional<std::uint64_t> FreeClusters() override { return std::nullopt; }

    // Replaces the file in memory as DiskFileSystem does, then stores the folder in the
    // browser and sleeps until the browser reports it stored. When storing fails, the file
    // in memory is put back as it was and false is returned, so what the program and the
    // page see is what the browser keeps. Tells the page which file was written.
    bool WriteFile(const std::string& name, std::string_view bytes) override;

    ReadResult ReadFile(const std::string& name) override { return disk_.ReadFile(name); }

  private:
    DiskFileSystem disk_;
};

}  // namespace quarven
