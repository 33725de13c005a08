// The output side of the terminal backend: the picture as escape sequences of an xterm-compatible
// terminal, sending only the cells that changed since the last update. Internal to
// quarven_terminal; builds strings only and never writes to the terminal itself.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backends/terminal/terminal_looks.h"
#include "screen/framebuffer.h"

namespace quarven {

// The nearest colour of the 256-colour palette's cube (16..231) or grey ramp (232..255).
int Nearest256(Rgb rgb);

// What a terminal understands beyond the common xterm sequences.
struct TerminalTraits {
    bool true_colour = false;    // 24-bit SGR colours; else the 256-colour palette
    bool cursor_shapes = false;  // DECSCUSR (CSI n SP q) sets the cursor's shape
};

// The cursor shapes of DECSCUSR, both blinking; 0 gives the terminal's own shape back.
inline constexpr int kCursorBlinkingBlock = 1;
inline constexpr int kCursorBlinkingUnderline = 3;

// What the terminal shows, and the sequences that change it into a new picture: the 80 x 30
// grid from a given terminal cell on, the area around it in the border colour, and the
// terminal's own cursor on the program's cursor cell.
class TerminalPicture {
  public:
    explicit TerminalPicture(TerminalTraits traits);

    // The terminal's contents are not to be trusted (a resize, a return from a stop): the next
    // Update clears the screen and sends every cell, and the cursor again.
    void Forget();

    // The terminal cell (from 0) where the grid's upper-left cell is shown; forgets what the
    // terminal shows.
    void SetOrigin(int column, int row);

    // The sequences that bring the terminal from what it shows to `frame`; empty when nothing
    // the terminal shows has changed.
    std::string Update(const Framebuffer& frame);

  private:
    struct Shown {
        char32_t character = 0;
        std::uint8_t ink_value = 0xFF;  // 6-bit palette values; 0xFF: nothing shown yet
        std::uint8_t ground_value = 0xFF;
        bool operator==(const Shown&) const = default;
    };

    void ClearToBorder(const Framebuffer& frame, std::string& out);
    std::vector<bool> TakeChangedCells(const Framebuffer& frame, bool whole);
    void ReadLooks(const Framebuffer& frame, const std::vector<bool>& changed);
    void WriteChangedCells(const Framebuffer& frame, std::string& out);
    void PlaceCursor(const TextCursor& cursor, bool cells_written, std::string& out);
    void AppendColours(std::string& out, std::uint8_t ink_value, std::uint8_t ground_value) const;
    void AppendMove(std::string& out, int column, int row) const;

    TerminalTraits traits_;
    int origin_column_ = 0;
    int origin_row_ = 0;
    std::array<int, 64> colour_256_{};
    std::vector<std::uint8_t> analysed_;  // the pixels the looks were read from
    std::vector<CellLook> looks_;         // cell by cell
    std::vector<CellLook> final_looks_;   // with the double-size letters read
    std::vector<Shown> shown_;
    std::uint8_t shown_border_ = 0xFF;
    bool redraw_all_ = true;
    std::optional<TextCursor> shown_cursor_;  // nullopt: unknown, the next Update sends it
    // The cell the cursor stood on at the last Update, whose pixels were left unread.
    std::optional<std::size_t> left_cursor_cell_;
};

}  // namespace quarven
