// The state of the running program: the machine, the text screen, the keyboard, the engine,
// the line editor's state, the file status and the help text. The program holds one; tests
// make their own. Never includes a backend.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/recalculate.h"
#include "files/configfile.h"
#include "screen/draw.h"
#include "screen/keyboard.h"
#include "screen/platform.h"
#include "screen/textscreen.h"
#include "ui/helptext.h"
#include "ui/layout.h"

namespace quarven {

// Thrown to end the program from wherever it is; caught by the program shell, which shows
// the fatal screen where there is something to report and returns to main.
// The fatal codes of EndProgram, which are also the program's exit status.
namespace fatal {
inline constexpr int kNone = 0;             // a normal end
inline constexpr int kOldSystem = 2;        // "Needs DOS 4 or higher."
inline constexpr int kNoColourMonitor = 3;  // "Needs VGA colour monitor"
inline constexpr int kGraphicsError = 4;    // shown with the graphics error number
inline constexpr int kRunTimeFailure = 5;   // shown with the failure number
}  // namespace fatal

struct EndProgram {
    int fatal_code = fatal::kNone;
    int failure_number = 0;  // the run-time failure's number (200, 205, 207, ...)
};

// Run-time failure numbers of the arithmetic faults and of memory exhausted.
inline constexpr int kDivideByZero = 200;
inline constexpr int kFloatingOverflow = 205;
inline constexpr int kInvalidOperation = 207;
inline constexpr int kHeapOverflow = 203;

// The line editor's state that other screens read or set.
struct LineScreenState {
    int cursor_column = layout::kFirstDigitColumn;
    int field_end = layout::kFieldEnd;
    int last_menu_row = 23;
    std::uint8_t last_key = 0;  // character code of the last key read (0 for extended keys)
    bool full_redraw = true;
    bool file_status_shown = false;
};

struct Session {
    explicit Session(Platform& machine, FileSystem& file_system)
        : platform(machine), files(file_system) {
        screen.platform = &machine;
    }

    Platform& platform;
    FileSystem& files;
    TextScreen screen;
    Keyboard keyboard;
    DrawState draw;
    Engine engine;
    LineScreenState editor;
    FileStatusState file_status;
    HelpText help;
    int help_top = 0;
    std::optional<LineType> current_line;  // the open line type; none on the front page
    int menu_choice = 0;                   // the highlighted menu position, 0..8
    std::optional<int> colour_shown;       // the colour number the colour status shows, if any
};

// Recalculates through the line screen, taking a typed entry first (EnterValue), and ends the
// program with a run-time failure when the calculation raised a divide-by-zero, overflow or
// invalid-operation fault.
void RecalculateOnScreen(Session& session);

// Where a screen shows the file status: the first cell of its strip.
using StatusPlace = layout::Place;
inline constexpr StatusPlace kFrontPageStatus{29, 25};
inline constexpr StatusPlace kLineScreenStatus = layout::kFileStatus;
inline constexpr StatusPlace kHelpStatus{29, 28};

// Shows a pending file message at `place`, or erases a shown one.
void FileStatus(Session& session, StatusPlace place);

// Names the screen now shown in the window's title: "Quarven - " and `screen_name`.
inline void ShowScreenTitle(Session& session, std::string_view screen_name) {
    session.platform.SetTitle("Quarven - " + std::string(screen_name));
}

// The three file keys, for every screen that has them.
void SaveConfiguration(Session& session);
void LoadConfigurationFile(Session& session);
void SaveHelpExport(Session& session);

}  // namespace quarven
