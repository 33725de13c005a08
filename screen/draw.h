// Line drawing on the indexed picture: 1- and 3-pixel lines, rectangles, circles, filled
// ellipses and polygons and bars with a solid or 8 x 8 pattern fill, inside a clip window.
// Works on the Framebuffer alone, so every backend shows the same pixels.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "screen/framebuffer.h"

namespace quarven {

struct Point {
    int x;
    int y;
};

// The dielectric cross-hatch, an X in every 8 x 8 block.
inline constexpr std::array<std::uint8_t, 8> kCrossHatch{0x81, 0x42, 0x24, 0x18,
                                                         0x18, 0x24, 0x42, 0x81};

struct DrawState {
    int colour = 15;    // lines, rectangles, circles and the outlines of filled shapes
    int thickness = 1;  // 1 or 3 pixels
    int fill_colour = 15;
    bool hatched = false;  // cross-hatch in fill_colour on colour 0, else solid fill_colour
    // Clip window in screen pixels, inclusive. Coordinates are taken relative to its top-left.
    int clip_left = 0, clip_top = 0;
    int clip_right = Framebuffer::kWidth - 1, clip_bottom = Framebuffer::kHeight - 1;
};

void SetClipWindow(DrawState& state, int left, int top, int right, int bottom);
void ResetClipWindow(DrawState& state);

void DrawLine(Framebuffer& frame, const DrawState& state, int x1, int y1, int x2, int y2);
void DrawRectangle(Framebuffer& frame, const DrawState& state, int x1, int y1, int x2, int y2);
void DrawCircle(Framebuffer& frame, const DrawState& state, int x, int y, int radius);
void FillEllipse(Framebuffer& frame, const DrawState& state, int x, int y, int rx, int ry);
void FillPolygon(Framebuffer& frame, const DrawState& state, std::span<const Point> points);
void Bar(Framebuffer& frame, const DrawState& state, int x1, int y1, int x2, int y2);

}  // namespace quarven
