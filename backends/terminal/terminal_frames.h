// Framed boxes in the terminal: the picture's boxes (two 1-pixel outlines a few pixels apart on
// a filled ground) found in the pixels and shown as one clean double frame of box-drawing
// characters on whole cells. Internal to quarven_terminal; pure functions of the picture.
#pragma once

#include <cstdint>
#include <vector>

#include "backends/terminal/terminal_looks.h"
#include "screen/framebuffer.h"

namespace quarven {

// A framed box: two 1-pixel rectangle outlines of one colour, the inner inset by 2 to 4 pixels
// on every side, with another colour between them.
struct BoxFrame {
    int left = 0;  // the outer outline, pixels, inclusive
    int top = 0;
    int right = 0;
    int bottom = 0;
    int inset = 0;  // of the inner outline
    std::uint8_t line = 0;
};

// Every framed box of the picture, at least three cells wide and two rows high.
std::vector<BoxFrame> FindBoxFrames(const Framebuffer& frame);

// Shows each framed box of the picture as one frame of double box-drawing characters in its
// line colour: the frame's cells are the ones its pair of outlines runs through (the middle
// between them), with a tee where a line inside meets the frame. The cells beside the frame are
// read again without the outlines and the box's ground beyond the frame, so that no half line
// or half block is left beside it. `looks` holds the whole grid row by row.
void ShowBoxFrames(const Framebuffer& frame, std::vector<CellLook>& looks);

}  // namespace quarven
