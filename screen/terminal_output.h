// The output side of the terminal backend: the picture as escape sequences of an xterm-compatible
// terminal, sending only the cells that changed since the last update. Internal to
// quarven_terminal; builds strings only and never writes to the terminal itself.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "screen/framebuffer.h"
#include "screen/terminal_looks.h"

namespace quarven {

// Appends a character as UTF-8. Glyph 0 and the no-break space go out as a space.
void AppendUtf8(std::string& out, char32_t c);

// The nearest colour of the 256-colour palette's cube (16..231) or grey ramp (232..255).
int Nearest256(Rgb rgb);

// What the terminal shows, and the sequences that change it into a new picture.
class TerminalPicture {
  public:
    // True colour (24-bit SGR) or the 256-colour palette.
    explicit TerminalPicture(bool true_colour);

    // The terminal's contents are not to be trusted (a resize, a return from a stop): the next
    // Update clears the screen and sends every cell.
    void Forget() { redraw_all_ = true; }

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
    void AppendColours(std::string& out, std::uint8_t ink_value, std::uint8_t ground_value) const;

    bool true_colour_;
    std::array<int, 64> colour_256_{};
    std::vector<std::uint8_t> analysed_;  // the pixels the looks were read from
    std::vector<CellLook> looks_;         // cell by cell
    std::vector<CellLook> final_looks_;   // with the double-size letters read
    std::vector<Shown> shown_;
    std::uint8_t shown_border_ = 0xFF;
    bool redraw_all_ = true;
};

}  // namespace quarven
