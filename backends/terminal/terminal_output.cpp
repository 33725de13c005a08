// The picture as escape sequences: cursor moves, SGR colours (24-bit or the 256-colour palette)
// and UTF-8 characters, only for the cells whose look changed. Builds strings; no terminal calls.
#include "backends/terminal/terminal_output.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "backends/terminal/terminal_frames.h"
#include "screen/cp437.h"
#include "screen/textscreen.h"

namespace quarven {

namespace {

// What a cell's character goes out as: glyph 0 shows nothing, and the no-break space is sent
// as a space, which every terminal draws alike.
char32_t ShownCharacter(char32_t c) {
    return c == 0 || c == 0xA0 ? U' ' : c;
}

}  // namespace

// The nearest entry of the 256-colour palette's colour cube (16..231) or grey ramp (232..255);
// the first 16 are left alone, as every terminal theme changes them.
int Nearest256(Rgb rgb) {
    constexpr std::array<int, 6> kCubeLevels{0, 95, 135, 175, 215, 255};
    auto nearest_level = [&](int v) {
        int best = 0;
        for (int i = 1; i < 6; ++i) {
            if (std::abs(kCubeLevels[static_cast<std::size_t>(i)] - v) <
                std::abs(kCubeLevels[static_cast<std::size_t>(best)] - v)) {
                best = i;
            }
        }
        return best;
    };
    auto distance = [&](int r, int g, int b) {
        return (r - rgb.r) * (r - rgb.r) + (g - rgb.g) * (g - rgb.g) + (b - rgb.b) * (b - rgb.b);
    };
    const int ri = nearest_level(rgb.r);
    const int gi = nearest_level(rgb.g);
    const int bi = nearest_level(rgb.b);
    int best = 16 + 36 * ri + 6 * gi + bi;
    int best_distance = distance(kCubeLevels[static_cast<std::size_t>(ri)],
                                 kCubeLevels[static_cast<std::size_t>(gi)],
                                 kCubeLevels[static_cast<std::size_t>(bi)]);
    for (int k = 0; k < 24; ++k) {
        const int v = 8 + 10 * k;
        if (distance(v, v, v) < best_distance) {
            best_distance = distance(v, v, v);
            best = 232 + k;
        }
    }
    return best;
}

TerminalPicture::TerminalPicture(TerminalTraits traits)
    : traits_(traits),
      analysed_(Framebuffer{}.pixels.size()),
      looks_(static_cast<std::size_t>(kColumns * kRows)),
      final_looks_(looks_),
      shown_(static_cast<std::size_t>(kColumns * kRows)) {
    for (std::size_t v = 0; v < colour_256_.size(); ++v) {
        colour_256_[v] = Nearest256(PaletteToRgb(static_cast<std::uint8_t>(v)));
    }
}

void TerminalPicture::Forget() {
    redraw_all_ = true;
    shown_cursor_.reset();
}

void TerminalPicture::SetOrigin(int column, int row) {
    origin_column_ = column;
    origin_row_ = row;
    Forget();
}

void TerminalPicture::AppendMove(std::string& out, int column, int row) const {
    out += "\x1b[" + std::to_string(origin_row_ + row + 1) + ';' +
           std::to_string(origin_column_ + column + 1) + 'H';
}

void TerminalPicture::AppendColours(std::string& out, std::uint8_t ink_value,
                                    std::uint8_t ground_value) const {
    if (traits_.true_colour) {
        const Rgb ink = PaletteToRgb(ink_value);
        const Rgb ground = PaletteToRgb(ground_value);
        out += "\x1b[38;2;" + std::to_string(ink.r) + ';' + std::to_string(ink.g) + ';' +
               std::to_string(ink.b) + ";48;2;" + std::to_string(ground.r) + ';' +
               std::to_string(ground.g) + ';' + std::to_string(ground.b) + 'm';
    } else {
        out += "\x1b[38;5;" + std::to_string(colour_256_[ink_value & 63]) + ";48;5;" +
               std::to_string(colour_256_[ground_value & 63]) + 'm';
    }
}

// The whole screen in the border colour, which the area beyond the grid keeps; nothing of the
// grid is shown any more.
void TerminalPicture::ClearToBorder(const Framebuffer& frame, std::string& out) {
    out += "\x1b[0m";
    AppendColours(out, frame.border, frame.border);
    out += "\x1b[2J";
    std::fill(shown_.begin(), shown_.end(), Shown{});
    shown_border_ = frame.border;
}

// The cells whose pixels differ from those their looks were read from (all of them when
// `whole`), and takes their pixels as read. The cursor's cell shows the cursor's character
// whatever its pixels, so its blinking is left unread until the cursor moves on; then that cell
// is read again whatever its pixels, as its look may have been read as a neighbour's while the
// cursor was drawn into it.
std::vector<bool> TerminalPicture::TakeChangedCells(const Framebuffer& frame, bool whole) {
    std::vector<bool> changed(static_cast<std::size_t>(kColumns * kRows), whole);
    const bool cursor_shown = frame.cursor.column >= 0 && frame.cursor.column < kColumns &&
                              frame.cursor.row >= 0 && frame.cursor.row < kRows;
    const std::optional<std::size_t> cursor_cell =
        cursor_shown ? std::optional{static_cast<std::size_t>(frame.cursor.row * kColumns +
                                                              frame.cursor.column)}
                     : std::nullopt;
    // The cell the cursor has left since the last Update, if it has.
    const bool cursor_left = left_cursor_cell_.has_value() && left_cursor_cell_ != cursor_cell;
    const std::size_t left_cell = left_cursor_cell_.value_or(0);
    left_cursor_cell_ = cursor_cell;
    for (int row = 0; row < kRows; ++row) {
        // Most updates change a few rows (the clock's second): whole rows of pixels first.
        const auto band = static_cast<std::size_t>(row * kCellHeight * Framebuffer::kWidth);
        const std::size_t band_size = kCellHeight * Framebuffer::kWidth;
        const bool holds_left_cell =
            cursor_left && left_cell / kColumns == static_cast<std::size_t>(row);
        if (!whole && !holds_left_cell &&
            std::memcmp(&frame.pixels[band], &analysed_[band], band_size) == 0) {
            continue;
        }
        for (int column = 0; column < kColumns; ++column) {
            const auto cell = static_cast<std::size_t>(row * kColumns + column);
            if (!whole && cursor_shown && cell == cursor_cell.value_or(0)) continue;
            changed[cell] = changed[cell] || (cursor_left && cell == left_cell);
            for (int y = 0; y < kCellHeight && !changed[cell]; ++y) {
                const auto at = static_cast<std::size_t>(
                    (row * kCellHeight + y) * Framebuffer::kWidth + column * kCellWidth);
                changed[cell] = std::memcmp(&frame.pixels[at], &analysed_[at], kCellWidth) != 0;
            }
            if (!changed[cell]) continue;
            for (int y = 0; y < kCellHeight; ++y) {
                const auto at = static_cast<std::size_t>(
                    (row * kCellHeight + y) * Framebuffer::kWidth + column * kCellWidth);
                std::memcpy(&analysed_[at], &frame.pixels[at], kCellWidth);
            }
        }
    }
    return changed;
}

// Reads the changed cells again, and their neighbours, whose lines may look different beside
// them; then the double-size letters and the box frames, which look at the whole picture. Where
// only text changed (no cell read is or was drawing, none was part of a letter or a frame),
// those stay as they were and the new looks are taken over as they are: the clock's second
// costs a few cells, not the whole picture.
void TerminalPicture::ReadLooks(const Framebuffer& frame, const std::vector<bool>& changed) {
    auto changed_at = [&](int column, int row) {
        return column >= 0 && row >= 0 && column < kColumns && row < kRows &&
               changed[static_cast<std::size_t>(row * kColumns + column)];
    };
    std::vector<std::size_t> read;
    bool only_text = true;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            if (!changed_at(column, row) && !changed_at(column - 1, row) &&
                !changed_at(column + 1, row) && !changed_at(column, row - 1) &&
                !changed_at(column, row + 1)) {
                continue;
            }
            const auto index = static_cast<std::size_t>(row * kColumns + column);
            const CellLook look = LookOfCell(frame, column, row);
            only_text = only_text && !look.drawing && !looks_[index].drawing &&
                        final_looks_[index] == looks_[index];
            looks_[index] = look;
            read.push_back(index);
        }
    }
    if (read.empty()) return;
    if (only_text) {
        for (const std::size_t index : read)
            final_looks_[index] = looks_[index];
        return;
    }
    final_looks_ = looks_;
    ReadTitleLetters(frame, final_looks_);
    ShowBoxFrames(frame, final_looks_);
}

// Sends every cell whose character or colours differ from what the terminal shows. The colours
// of all cells are checked, so a palette change repaints exactly the cells that show the changed
// registers.
void TerminalPicture::WriteChangedCells(const Framebuffer& frame, std::string& out) {
    int cursor_row = -1;
    int cursor_column = -1;
    std::uint8_t ink_now = 0xFF;
    std::uint8_t ground_now = 0xFF;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const auto index = static_cast<std::size_t>(row * kColumns + column);
            // The cursor's cell shows its character as the glyph writer draws it, white on
            // colour 0; the terminal's own cursor blinks over it.
            const bool under_cursor = column == frame.cursor.column && row == frame.cursor.row;
            const CellLook look =
                under_cursor ? CellLook{kCp437Unicode[frame.cursor.character], kWhiteIndex, 0}
                             : final_looks_[index];
            Shown wanted{look.character, frame.palette[look.ink], frame.palette[look.ground]};
            if (wanted.character == U' ') wanted.ink_value = wanted.ground_value;
            if (wanted == shown_[index]) continue;
            shown_[index] = wanted;
            if (row != cursor_row || column != cursor_column) AppendMove(out, column, row);
            if (wanted.ink_value != ink_now || wanted.ground_value != ground_now) {
                AppendColours(out, wanted.ink_value, wanted.ground_value);
                ink_now = wanted.ink_value;
                ground_now = wanted.ground_value;
            }
            AppendUtf8(out, ShownCharacter(wanted.character));
            cursor_row = row;
            cursor_column = column + 1;
        }
    }
}

// The terminal's cursor on the program's cursor cell, in its shape, or hidden when the program
// shows none. Writing cells moves the terminal's cursor, so it is placed again after any.
void TerminalPicture::PlaceCursor(const TextCursor& cursor, bool cells_written, std::string& out) {
    const bool visible = cursor.column >= 0;
    const bool was_visible = shown_cursor_ && shown_cursor_->column >= 0;
    if (!visible) {
        if (!shown_cursor_ || was_visible) out += "\x1b[?25l";
        shown_cursor_ = cursor;
        return;
    }
    if (cells_written || !shown_cursor_ || shown_cursor_->column != cursor.column ||
        shown_cursor_->row != cursor.row) {
        AppendMove(out, cursor.column, cursor.row);
    }
    if (traits_.cursor_shapes && (!was_visible || shown_cursor_->block != cursor.block)) {
        out += "\x1b[" +
               std::to_string(cursor.block ? kCursorBlinkingBlock : kCursorBlinkingUnderline) +
               " q";
    }
    if (!was_visible) out += "\x1b[?25h";
    shown_cursor_ = cursor;
}

std::string TerminalPicture::Update(const Framebuffer& frame) {
    std::string out;
    const bool whole = redraw_all_ || frame.border != shown_border_;
    if (whole) ClearToBorder(frame, out);
    ReadLooks(frame, TakeChangedCells(frame, whole));
    WriteChangedCells(frame, out);
    PlaceCursor(frame.cursor, !out.empty(), out);
    redraw_all_ = false;
    return out;
}

}  // namespace quarven
