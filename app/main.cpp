// The program entry: --help and --version, the choice of backend, and the run.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "filesystem.h"
#include "memory_filesystem.h"
#include "program.h"
#include "screen/headless_platform.h"
#include "screen/sdl_platform.h"

namespace {

constexpr const char* kUsage =
    "Usage: quarven [BACKGROUND [MENU]]\n"
    "Transmission line calculator: designs and analyses coaxial, square coaxial, trough,\n"
    "balanced, wire, stripline, microstrip and waveguide lines.\n"
    "\n"
    "  BACKGROUND, MENU  screen colours 0..15 (decimal, or $ and hexadecimal; taken modulo 16)\n"
    "  --help            show this text and exit\n"
    "  --version         show the version and exit\n"
    "\n"
    "Keys: F1 help on every screen, Alt+X quits. The configuration file QUARVEN.CFG is read\n"
    "from and written to the current directory.\n";

// The fatal screen of a window that would not open, shown as text on standard error.
int WindowFailed(int error_number) {
    quarven::HeadlessPlatform text_screen;
    quarven::MemoryFileSystem no_files;
    quarven::Session session(text_screen, no_files);
    quarven::LoadFont(session.screen);
    const int status = quarven::ExitHandler(session, quarven::EndProgram{4, error_number});
    std::cerr << quarven::GridAsText(session.screen);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> colour_args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s\n", quarven::kVersionText.data());
            return 0;
        }
        colour_args.emplace_back(argv[i]);
    }
    quarven::SdlStart window = quarven::StartSdlPlatform();
    if (!window.platform) return WindowFailed(window.error_number);
    quarven::DiskFileSystem files;
    return quarven::RunProgram(*window.platform, files, colour_args);
}
