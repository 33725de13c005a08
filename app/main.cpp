// The program entry: --help and --version, the choice of backend, and the run.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "filesystem.h"
#include "memory_filesystem.h"
#include "program.h"
#include "screen/headless_platform.h"
#include "screen/sdl_platform.h"
#include "screen/terminal_platform.h"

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
    "from and written to the current directory.\n"
    "\n"
    "The program opens a window where a graphical display is available, else it runs in the\n"
    "terminal (at least 80 x 30). QUARVEN_DISPLAY=window or QUARVEN_DISPLAY=terminal forces one.\n";

// The fatal screen of a display that would not open, shown as text on standard error.
int NoDisplay(int error_number) {
    quarven::HeadlessPlatform text_screen;
    quarven::MemoryFileSystem no_files;
    quarven::Session session(text_screen, no_files);
    quarven::LoadFont(session.screen);
    const int status = quarven::ExitHandler(session, quarven::EndProgram{4, error_number});
    std::cerr << quarven::GridAsText(session.screen)
              << "quarven: no window could be opened, and standard input and output are not a "
                 "terminal (see QUARVEN_DISPLAY in the README)\n";
    return status;
}

enum class Display { kAny, kWindow, kTerminal };

Display ChosenDisplay() {
    const char* chosen = std::getenv("QUARVEN_DISPLAY");
    if (chosen == nullptr || *chosen == '\0') return Display::kAny;
    const std::string name = chosen;
    if (name == "window") return Display::kWindow;
    if (name == "terminal") return Display::kTerminal;
    std::cerr << "quarven: QUARVEN_DISPLAY is \"" << name
              << "\"; expected window or terminal, choosing by itself\n";
    return Display::kAny;
}

// SDL falls back to an invisible offscreen window when no display exists, so the window is
// tried only where a display server is announced.
bool GraphicalDisplayAnnounced() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

struct Started {
    std::unique_ptr<quarven::Platform> platform;
    int error_number = 0;
};

// The window where a display can be opened, else the terminal where standard input and output
// are one; QUARVEN_DISPLAY forces either.
Started StartPlatform() {
    const Display chosen = ChosenDisplay();
    if (chosen == Display::kWindow) {
        quarven::SdlStart window = quarven::StartSdlPlatform();
        return Started{std::move(window.platform), window.error_number};
    }
    if (chosen == Display::kTerminal) {
        quarven::TerminalStart terminal = quarven::StartTerminalPlatform();
        return Started{std::move(terminal.platform), terminal.error_number};
    }
    int error_number = quarven::kSdlVideoFailed;
    if (GraphicalDisplayAnnounced()) {
        quarven::SdlStart window = quarven::StartSdlPlatform();
        if (window.platform) return Started{std::move(window.platform), 0};
        error_number = window.error_number;
    }
    if (quarven::TerminalAvailable()) {
        quarven::TerminalStart terminal = quarven::StartTerminalPlatform();
        if (terminal.platform) return Started{std::move(terminal.platform), 0};
        error_number = terminal.error_number;
    }
    return Started{nullptr, error_number};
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
    Started started = StartPlatform();
    if (!started.platform) return NoDisplay(started.error_number);
    quarven::DiskFileSystem files;
    return quarven::RunProgram(*started.platform, files, colour_args);
}
