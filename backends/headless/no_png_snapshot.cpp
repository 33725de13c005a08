// The PNG snapshots of the headless backend where libpng is not at hand (the WebAssembly
// build of the replay harness, which compares text): every write fails, and the harness says
// that it cannot write the file.
#include <cerrno>

#include "backends/headless/headless_platform.h"

namespace quarven {

bool WritePng(const Framebuffer&, const std::string&) {
    errno = ENOTSUP;
    return false;
}

}  // namespace quarven
