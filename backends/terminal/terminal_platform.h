// The terminal platform: the 80 x 30 grid in a text terminal, each cell shown as the glyph its
// pixels hold, box-drawing characters or block elements, escape sequences read as PC key pairs,
// real ticks and clock, the bell for the tone. POSIX terminal calls live in the .cpp only; no
// SDL, nothing of ui/.
#pragma once

#include <memory>

#include "screen/platform.h"

namespace quarven {

// Error numbers of a failed start, negative like the window's (see sdl_platform.h).
inline constexpr int kTerminalNotATerminal = -5;  // standard input or output is no terminal
inline constexpr int kTerminalModeFailed = -6;    // the terminal refused raw mode

struct TerminalStart {
    std::unique_ptr<Platform> platform;  // null when the start failed
    int error_number = 0;                // 0, or one of the numbers above
};

// True when standard input and standard output are both terminals.
bool TerminalAvailable();

// Takes over the terminal: raw mode, the alternate screen, the grid in the middle of a larger
// terminal, the terminal's own cursor on the program's cursor cell. The terminal is given back
// when the platform is destroyed, at exit, and on SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGABRT
// (which then take their usual course); SIGTSTP gives it back while the program is stopped,
// and SIGCONT takes it again and redraws the whole picture. Only one terminal platform may live
// at a time. True colour is used when COLORTERM says "truecolor" or "24bit", else the
// 256-colour palette.
TerminalStart StartTerminalPlatform();

}  // namespace quarven
