// The line editor pass: full redraw, box rows, limits line and file status, the key wait and
// the reaction to the key.
#include "ui/lineeditor.h"

#include <cfenv>
#include <string>

#include "engine/display_tables.h"
#include "engine/format.h"
#include "screen/pc_keys.h"
#include "ui/helpviewer.h"
#include "ui/layout.h"
#include "ui/waveguidemenu.h"

namespace quarven {
namespace {

using code::kBackspace;
using code::kEnter;
using code::kEsc;
using scan::kAltX;
using scan::kDelete;
using scan::kDown;
using scan::kEnd;
using scan::kF1;
using scan::kF3;
using scan::kF4;
using scan::kF5;
using scan::kF7;
using scan::kF8;
using scan::kHome;
using scan::kInsert;
using scan::kLeft;
using scan::kRight;
using scan::kUp;
using namespace layout;

constexpr std::string_view kPrompt = "Use 0-9 . \x1B\x18\x19\x1A <Enter>";

std::string_view RowLabel(const Session& s, int row) {
    return kLabelTable[InputIndex(s.engine.edit.line_type, row)];
}

void Highlight(Session& s) {
    s.screen.text_attribute = kBackgroundStripAttribute;
    if (s.editor.last_key != 'W') {
        WriteAttrText(s.screen, kLabelColumn, s.engine.edit.menu_row,
                      RowLabel(s, s.engine.edit.menu_row));
    }
}

void DrawBoxRows(Session& s) {
    const Engine& e = s.engine;
    const LineType type = e.edit.line_type;
    for (int n = kFirstRow; n <= LastRow(type); ++n) {
        if (e.edit.values_changed) {
            s.screen.text_attribute = kOrangeIndex;
            PutGlyphs(
                s.screen, kFieldColumn, n,
                FormatValue(Input(e.parameters, type, n), kValueModes[InputIndex(type, n)]).text);
            if (n == e.solved_row) WriteAttrText(s.screen, kSolvedMarkColumn, n, "*");
        }
        if (s.editor.full_redraw && s.editor.last_key != 'W')
            PutGlyphs(s.screen, kLabelColumn, n, RowLabel(s, n));
    }
    // The Electrical data box: entry i on the row below input row kFirstRow + i.
    for (std::size_t i = 0; i < ResultCount(type); ++i) {
        const int n = kDataHeadingRow + 1 + static_cast<int>(i);
        const DataRow data = DataRows(type)[i];
        if (e.edit.values_changed) {
            s.screen.text_attribute = kOrangeIndex;
            PutGlyphs(s.screen, kDataValueColumn, n,
                      FormatToFit(e.electrical_data.entries[i], data.mode).text);
        }
        if (s.editor.full_redraw)
            PutGlyphs(s.screen, kDataLabelColumn, n, DataLabelText(data.label));
    }
}

void MoveRow(Session& s, int step) {
    EditState& edit = s.engine.edit;
    PutGlyphs(s.screen, kLabelColumn, edit.menu_row, RowLabel(s, edit.menu_row));
    if (edit.entry_pending) RecalculateOnScreen(s);
    edit.menu_row += step;
    if (edit.menu_row < kFirstRow) edit.menu_row = s.editor.last_menu_row;
    if (edit.menu_row > s.editor.last_menu_row) edit.menu_row = kFirstRow;
    // Start on the first digit of a number shown with two leading blanks.
    s.editor.cursor_column = ReadCells(s.screen, kFirstDigitColumn, edit.menu_row, 1) == " "
                                 ? kFirstDigitColumn + 1
                                 : kFirstDigitColumn;
}

void StepMetal(Session& s, int step) {
    Engine& e = s.engine;
    e.metal_index = (e.metal_index + step + 8) % 8;
    e.parameters.slot[kMetalSlot] = static_cast<float>(e.metal_index);
    e.edit.metal_changed = true;
    RecalculateOnScreen(s);
}

enum class After { kHighlight, kRedraw, kEndPass };

// A character key: a digit, point or blank typed into the field, Backspace, Enter, or W for
// the waveguide's selection menu.
After ReactToCharacter(Session& s, std::uint8_t key) {
    LineScreenState& ed = s.editor;
    EditState& edit = s.engine.edit;
    if ((key >= '0' && key <= '9') || key == '.' || key == ' ') {
        if (s.keyboard.insert_mode) ShiftField(s, FieldShift::kOpenAtCursor);
        PutGlyphs(s.screen, ed.cursor_column, edit.menu_row,
                  std::string(1, static_cast<char>(key)));
        edit.entry_pending = true;
        if (ed.cursor_column < ed.field_end) ++ed.cursor_column;
    } else if (key == kBackspace) {
        if (ed.cursor_column > kFirstDigitColumn) {
            --ed.cursor_column;
            ShiftField(s, FieldShift::kDeleteAtCursor);
        }
    } else if (key == kEnter) {
        if (edit.entry_pending) RecalculateOnScreen(s);
    } else if (key == 'W' && IsWaveguide(edit.line_type)) {
        WaveguideMenu(s);
        ed.full_redraw = true;
        return After::kRedraw;
    }
    return After::kEndPass;
}

// The keys that edit within the field: Delete, the cursor moves and Insert. False for any
// other key.
bool EditInField(Session& s, std::uint8_t scan_code) {
    LineScreenState& ed = s.editor;
    switch (scan_code) {
        case kDelete:
            ShiftField(s, FieldShift::kDeleteAtCursor);
            return true;
        case kLeft:
            if (ed.cursor_column > kFieldColumn) --ed.cursor_column;
            return true;
        case kRight:
            if (ed.cursor_column < ed.field_end) ++ed.cursor_column;
            return true;
        case kHome:
            ed.cursor_column = kFieldColumn;
            return true;
        case kEnd:
            ed.cursor_column = ed.field_end;
            return true;
        case kInsert:
            s.keyboard.insert_mode = !s.keyboard.insert_mode;
            return true;
        default:
            return false;
    }
}

// The keys that act on the line screen: the row moves, help, metal, files, beep and quit.
After ReactToCommand(Session& s, std::uint8_t scan_code) {
    switch (scan_code) {
        case kUp:
            MoveRow(s, -1);
            return After::kHighlight;
        case kDown:
            MoveRow(s, +1);
            return After::kHighlight;
        case kF1:
            HelpViewer(s);
            return After::kRedraw;
        case kF3:
            StepMetal(s, +1);
            break;
        case kF4:
            StepMetal(s, -1);
            break;
        case kF5:
            SaveConfiguration(s);
            break;
        case kF7:
            // The loaded file replaces every input, so a half-typed entry has nothing left to
            // apply to, and the limits it would be checked against are those of the old
            // inputs: it is dropped, as Esc drops it.
            s.engine.edit.entry_pending = false;
            LoadConfigurationFile(s);
            RecalculateOnScreen(s);
            break;
        case kF8:
            s.keyboard.beep_on = !s.keyboard.beep_on;
            break;
        case kAltX:
            throw EndProgram{fatal::kNone, 0};
        default:
            break;
    }
    return After::kEndPass;
}

After React(Session& s, std::uint8_t key) {
    if (!IsExtended(key)) return ReactToCharacter(s, key);
    const std::uint8_t scan_code = s.keyboard.last_scan_code;
    if (EditInField(s, scan_code)) return After::kEndPass;
    return ReactToCommand(s, scan_code);
}

}  // namespace

void ShiftField(Session& s, FieldShift shift) {
    const int mode = shift == FieldShift::kOpenAtCursor ? 1 : 0;  // the cells move right by one
    const int column = s.editor.cursor_column;
    const int row = s.engine.edit.menu_row;
    const std::string cells =
        ReadCells(s.screen, column + 1 - mode, row, s.editor.field_end + 1 - mode - column);
    PutGlyphs(s.screen, column + mode, row, cells);
    s.engine.edit.entry_pending = true;
}

void LineEditor(Session& s) {
    LineScreenState& ed = s.editor;
    EditState& edit = s.engine.edit;
    bool keep_cursor = false;  // the pass continues from F1 or W
    while (true) {
        if (ed.full_redraw) {
            if (!keep_cursor) ed.cursor_column = kFirstDigitColumn;
            ed.last_menu_row = LastEditableRow(edit.line_type);
            RecalculateOnScreen(s);
            s.screen.text_attribute = kBackgroundStripAttribute;
            WriteAttrText(s.screen, kHelpHint.column, kHelpHint.row, "F1 Help   Esc to exit");
            s.screen.text_attribute = kOrangeIndex;
            WriteAttrText(s.screen, kDataLabelColumn, kDataHeadingRow, "Electrical data ");
            WriteAttrText(s.screen, kPromptPlace.column, kPromptPlace.row, kPrompt);
        }
        keep_cursor = false;
        if (edit.values_changed || ed.full_redraw) DrawBoxRows(s);
        edit.values_changed = false;

        After after = After::kHighlight;
        if (!ed.full_redraw) {
            PutGlyphs(s.screen, kBeepMark.column, kBeepMark.row, s.keyboard.beep_on ? "#" : " ");
            ed.field_end = edit.menu_row == row::kLossTangent && !IsWaveguide(edit.line_type)
                               ? kLongFieldEnd
                               : kFieldEnd;
            const LimitsLine limits = ShownLimits(s.engine, edit.menu_row);
            PutGlyphs(s.screen, kLowerLimit.column, kLowerLimit.row, limits.lower_text);
            PutGlyphs(s.screen, kUpperLimit.column, kUpperLimit.row, limits.upper_text);
            s.file_status.file_index = 0;
            FileStatus(s, kLineScreenStatus);
            WaitKey(s.keyboard, s.screen, ed.cursor_column, edit.menu_row);
            FileStatus(s, kLineScreenStatus);
            ed.last_key = ReadKey(s.keyboard, s.platform);
            edit.metal_changed = false;
            after = React(s, ed.last_key);
            if (after == After::kRedraw) {
                keep_cursor = true;
                continue;
            }
        }
        if (after == After::kHighlight) Highlight(s);
        ed.full_redraw = false;
        if (ed.last_key == kEsc) return;
    }
}

std::string LineSurface::EntryText() const {
    return ReadCells(s_.screen, kFieldColumn, s_.engine.edit.menu_row,
                     s_.editor.field_end - kFieldColumn + 1);
}

void LineSurface::ShowErrorMark() {
    PutGlyphs(s_.screen, kFieldColumn, s_.engine.edit.menu_row, " Error   ");
    s_.editor.cursor_column = kFirstDigitColumn;
}

void LineSurface::ShowMetalName(std::string_view name) {
    PutGlyphs(s_.screen, kMetalNameColumn, kDataHeadingRow, name);
}

void LineSurface::ShowCaption(std::string_view caption) {
    ClearCells(s_.screen, kBackgroundIndex, kCaptionFirstColumn, kCaptionCentre.row,
               kCaptionLastColumn, kCaptionCentre.row);
    PutGlyphs(s_.screen, kCaptionCentre.column - static_cast<int>(caption.size()) / 2,
              kCaptionCentre.row, caption);
}

// The beep waits on the platform (presenting the picture, sleeping); whatever floating-point
// flags that raises are not the calculation's, so they are set back afterwards.
void LineSurface::ErrorBeep() {
    std::fenv_t calculation;
    std::feholdexcept(&calculation);
    quarven::ErrorBeep(s_.keyboard, s_.platform);
    std::fesetenv(&calculation);
}

void LineSurface::QueueKey(std::uint8_t code, std::uint8_t scan) {
    PushKey(s_.platform, code, scan);
}

std::uint8_t LineSurface::LastKey() const {
    return s_.editor.last_key;
}

void RecalculateOnScreen(Session& s) {
    LineSurface surface(s);
    std::feclearexcept(FE_ALL_EXCEPT);
    // A typed entry is confirmed on the cursor row, against the limits the line shows.
    if (s.engine.edit.entry_pending) {
        EnterValue(s.engine, surface, s.engine.edit.menu_row);
    } else {
        Recalculate(s.engine, surface);
    }
    // WebAssembly keeps no floating-point exception flags and its fenv.h names none, so there
    // these faults cannot be caught; the values then carry on as infinities or NaN.
#if defined(FE_DIVBYZERO) && defined(FE_OVERFLOW) && defined(FE_INVALID)
    if (std::fetestexcept(FE_DIVBYZERO)) throw EndProgram{fatal::kRunTimeFailure, kDivideByZero};
    if (std::fetestexcept(FE_OVERFLOW)) throw EndProgram{fatal::kRunTimeFailure, kFloatingOverflow};
    if (std::fetestexcept(FE_INVALID)) throw EndProgram{fatal::kRunTimeFailure, kInvalidOperation};
#endif
}

void FileStatus(Session& s, StatusPlace place) {
    const auto [column, row] = place;
    FileStatusState& status = s.file_status;
    if (status.pending) {
        s.screen.text_attribute = kStatusStripAttribute;
        WriteAttrText(s.screen, column, row, FileStatusText(status));
        status.pending = false;
        s.editor.file_status_shown = true;
    } else if (s.editor.file_status_shown) {
        ClearCells(s.screen, kBackgroundIndex, column, row, column + kFileStatusWidth - 1, row);
        s.editor.file_status_shown = false;
    }
}

}  // namespace quarven
