// The program entry: --help and --version, the choice of backend, and the run.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/icon.h"
#include "app/program.h"
#include "backends/sdl/sdl_platform.h"
#include "backends/terminal/terminal_platform.h"
#include "files/config_folder.h"
#include "files/filesystem.h"

namespace {

constexpr const char* kUsage =
    "Usage: quarven [--config-folder] [BACKGROUND [MENU]]\n"
    "Transmission line calculator: designs and analyses coaxial, square coaxial, trough,\n"
    "balanced, wire, stripline, microstrip and waveguide lines.\n"
    "\n"
    "  BACKGROUND, MENU  screen colours 0..15 (decimal, or $ and hexadecimal; taken modulo 16)\n"
    "  --config-folder   keep the files in $XDG_CONFIG_HOME/quarven (~/.config/quarven),\n"
    "                    made if missing, instead of the current directory\n"
    "  --help            show this text and exit\n"
    "  --version         show the version and exit\n"
    "\n"
    "Keys: F1 help on every screen, Alt+X quits; in the window Alt+Enter switches full screen.\n"
    "The configuration file QUARVEN.CFG is read from and written to the current directory\n"
    "(with --config-folder, the configuration folder).\n"
    "\n"
    "The program opens a window where a graphical display is available, else it runs in the\n"
    "terminal (at least 80 x 30). QUARVEN_DISPLAY=window or QUARVEN_DISPLAY=terminal forces one.\n";

// The exit status when no window or terminal can show the program: the fatal code of a
// graphics start that failed.
constexpr int kNoDisplayStatus = quarven::fatal::kGraphicsError;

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
    std::vector<std::string> failures;  // what was tried and why it failed, in order
    Display chosen = Display::kAny;
};

void TryWindow(Started& started) {
    quarven::SdlOptions options;
    // The window shows the desktop entry's icon, drawn by the same code at the same size as
    // the largest icon a title bar or task switcher usually asks for.
    if (auto icon = quarven::DrawIcon(options.icon_size)) options.icon_rgba = std::move(*icon);
    quarven::SdlStart window = quarven::StartSdlPlatform(options);
    if (window.platform) {
        started.platform = std::move(window.platform);
        return;
    }
    const char* display = std::getenv("DISPLAY");
    std::string where = display != nullptr && *display != '\0'
                            ? std::string(" on DISPLAY ") + display
                            : std::string();
    started.failures.push_back("a window" + where + ", but " + window.message);
}

void TryTerminal(Started& started) {
    if (!quarven::TerminalAvailable()) {
        started.failures.emplace_back(
            "the terminal, but standard input and output are not both a terminal");
        return;
    }
    quarven::TerminalStart terminal = quarven::StartTerminalPlatform();
    if (terminal.platform) {
        started.platform = std::move(terminal.platform);
        return;
    }
    started.failures.emplace_back("the terminal, but it would not switch to raw input");
}

// The window where a display can be opened, else the terminal where standard input and output
// are one; QUARVEN_DISPLAY forces either.
Started StartPlatform() {
    Started started;
    const Display chosen = ChosenDisplay();
    started.chosen = chosen;
    if (chosen != Display::kTerminal) {
        if (chosen == Display::kWindow || GraphicalDisplayAnnounced()) {
            TryWindow(started);
        } else {
            started.failures.emplace_back(
                "a window, but neither DISPLAY nor WAYLAND_DISPLAY names a display");
        }
    }
    if (!started.platform && chosen != Display::kWindow) TryTerminal(started);
    return started;
}

// Words filled into lines of at most `width` characters.
std::string Wrapped(const std::string& text, std::size_t width) {
    std::string out;
    std::size_t line = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text.find(' ', i);
        if (end == std::string::npos) end = text.size();
        const std::size_t length = end - i;
        if (line > 0 && line + 1 + length > width) {
            out += '\n';
            line = 0;
        } else if (line > 0) {
            out += ' ';
            ++line;
        }
        out.append(text, i, length);
        line += length;
        i = end + 1;
    }
    return out + '\n';
}

// Nowhere to show the program: one paragraph on standard error, and status 4, the code of a
// display that could not be started.
int NoDisplay(const Started& started) {
    std::string text = "quarven: found nowhere to show itself. It tried ";
    for (std::size_t i = 0; i < started.failures.size(); ++i) {
        if (i > 0) text += "; then ";
        text += started.failures[i];
    }
    text +=
        ". Run it in a terminal of at least 80 x 30 characters, or set DISPLAY to a running X "
        "display (for example DISPLAY=:0).";
    if (started.chosen != Display::kAny) {
        text += " QUARVEN_DISPLAY allows only the one named; unset it to let quarven choose.";
    }
    std::cerr << Wrapped(text, 79);
    return kNoDisplayStatus;
}

// --config-folder, which the desktop entry gives: the files go to the user's configuration
// folder. Where it cannot be made or entered the program says why and keeps the current
// directory, so that a start from a menu still opens the program.
void EnterConfigFolder() {
    const std::optional<std::string> folder =
        quarven::ConfigFolderPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    std::string reason = "neither XDG_CONFIG_HOME nor HOME is an absolute path";
    if (folder && quarven::EnterFolder(*folder, reason)) return;
    std::cerr << "quarven: cannot use the folder " << folder.value_or("of the configuration")
              << ": " << reason << "; the files stay in the current directory\n";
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
        if (std::strcmp(argv[i], "--config-folder") == 0) {
            EnterConfigFolder();
            continue;
        }
        colour_args.emplace_back(argv[i]);
    }
    Started started = StartPlatform();
    if (!started.platform) return NoDisplay(started);
    quarven::DiskFileSystem files;
    return quarven::RunProgram(*started.platform, files, colour_args);
}
