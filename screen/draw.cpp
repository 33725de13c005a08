// Rasterisation of the drawing operations. Lines are Bresenham's; a 3-pixel line is its
// 1-pixel path widened by one pixel on each side across its major direction.
#include "screen/draw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace quarven {
namespace {

// Plots one pixel given in clip-window coordinates.
void Plot(Framebuffer& frame, const DrawState& s, int x, int y, int colour) {
    const int sx = x + s.clip_left;
    const int sy = y + s.clip_top;
    if (sx < s.clip_left || sx > s.clip_right || sy < s.clip_top || sy > s.clip_bottom) return;
    if (sx < 0 || sx >= Framebuffer::kWidth || sy < 0 || sy >= Framebuffer::kHeight) return;
    frame.At(sx, sy) = static_cast<std::uint8_t>(colour & 15);
    frame.changed = true;
}

// The fill colour of a pixel: the pattern is aligned to the screen, not to the shape.
int FillColourAt(const DrawState& s, int x, int y) {
    if (!s.hatched) return s.fill_colour;
    const int sx = x + s.clip_left;
    const int sy = y + s.clip_top;
    const std::uint8_t row = kCrossHatch[static_cast<std::size_t>(sy & 7)];
    return (row >> (7 - (sx & 7))) & 1 ? s.fill_colour : 0;
}

void FillSpan(Framebuffer& frame, const DrawState& s, int x1, int x2, int y) {
    if (x1 > x2) std::swap(x1, x2);
    for (int x = x1; x <= x2; ++x)
        Plot(frame, s, x, y, FillColourAt(s, x, y));
}

void ThinLine(Framebuffer& frame, const DrawState& s, int x1, int y1, int x2, int y2, int colour,
              int widen) {
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int step_x = x1 < x2 ? 1 : -1;
    const int step_y = y1 < y2 ? 1 : -1;
    const bool mostly_horizontal = dx >= -dy;
    int error = dx + dy;
    int x = x1, y = y1;
    while (true) {
        for (int k = -widen; k <= widen; ++k) {
            if (mostly_horizontal) {
                Plot(frame, s, x, y + k, colour);
            } else {
                Plot(frame, s, x + k, y, colour);
            }
        }
        if (x == x2 && y == y2) break;
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x += step_x;
        }
        if (e2 <= dx) {
            error += dx;
            y += step_y;
        }
    }
}

}  // namespace

void SetClipWindow(DrawState& state, int left, int top, int right, int bottom) {
    state.clip_left = left;
    state.clip_top = top;
    state.clip_right = right;
    state.clip_bottom = bottom;
}

void ResetClipWindow(DrawState& state) {
    SetClipWindow(state, 0, 0, Framebuffer::kWidth - 1, Framebuffer::kHeight - 1);
}

void DrawLine(Framebuffer& frame, const DrawState& state, int x1, int y1, int x2, int y2) {
    ThinLine(frame, state, x1, y1, x2, y2, state.colour, state.thickness >= 3 ? 1 : 0);
}

void DrawRectangle(Framebuffer& frame, const DrawState& state, int x1, int y1, int x2, int y2) {
    DrawLine(frame, state, x1, y1, x2, y1);
    DrawLine(frame, state, x2, y1, x2, y2);
    DrawLine(frame, state, x2, y2, x1, y2);
    DrawLine(frame, state, x1, y2, x1, y1);
}

void DrawCircle(Framebuffer& frame, const DrawState& state, int cx, int cy, int radius) {
    // Midpoint circle, eight-way symmetric.
    int x = radius, y = 0, error = 1 - radius;
    while (x >= y) {
        const int points[8][2] = {{x, y},   {y, x},   {-y, x}, {-x, y},
                                  {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
        for (const auto& p : points)
            Plot(frame, state, cx + p[0], cy + p[1], state.colour);
        ++y;
        if (error < 0) {
            error += 2 * y + 1;
        } else {
            --x;
            error += 2 * (y - x) + 1;
        }
    }
}

void FillEllipse(Framebuffer& frame, const DrawState& state, int cx, int cy, int rx, int ry) {
    // Interior by rows, then the outline as the boundary of those rows.
    std::vector<int> half_width(static_cast<std::size_t>(ry) + 1);
    for (int dy = 0; dy <= ry; ++dy) {
        const double t = ry == 0 ? 0.0 : static_cast<double>(dy) / ry;
        half_width[static_cast<std::size_t>(dy)] =
            static_cast<int>(std::lround(rx * std::sqrt(std::max(0.0, 1.0 - t * t))));
    }
    for (int dy = -ry; dy <= ry; ++dy) {
        const int w = half_width[static_cast<std::size_t>(std::abs(dy))];
        FillSpan(frame, state, cx - w, cx + w, cy + dy);
    }
    // The outline: on each row the pixels that the row further out does not cover, so the
    // boundary is closed at the flanks and flat at the top and bottom.
    for (int dy = -ry; dy <= ry; ++dy) {
        const int row = std::abs(dy);
        const int w = half_width[static_cast<std::size_t>(row)];
        const int outer = row < ry ? half_width[static_cast<std::size_t>(row) + 1] : -1;
        for (int x = std::min(w, outer + 1); x <= w; ++x) {
            Plot(frame, state, cx + x, cy + dy, state.colour);
            Plot(frame, state, cx - x, cy + dy, state.colour);
        }
    }
}

void FillPolygon(Framebuffer& frame, const DrawState& state, std::span<const Point> points) {
    if (points.size() < 2) return;
    int top = points[0].y, bottom = points[0].y;
    for (const Point& p : points) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    // Even-odd scanline fill sampled at pixel centres; a ring drawn as one path with a
    // doubled-back edge therefore keeps its hole.
    std::vector<double> crossings;
    for (int y = top; y <= bottom; ++y) {
        crossings.clear();
        const double yc = y + 0.5;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Point a = points[i];
            const Point b = points[(i + 1) % points.size()];
            if ((a.y <= yc) == (b.y <= yc)) continue;
            crossings.push_back(a.x + (yc - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y));
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            FillSpan(frame, state, static_cast<int>(std::lround(crossings[i])),
                     static_cast<int>(std::lround(crossings[i + 1])), y);
        }
    }
    DrawState outline = state;
    outline.thickness = 1;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point a = points[i];
        const Point b = points[(i + 1) % points.size()];
        DrawLine(frame, outline, a.x, a.y, b.x, b.y);
    }
}

void Bar(Framebuffer& frame, const DrawState& state, int x1, int y1, int x2, int y2) {
    if (y1 > y2) std::swap(y1, y2);
    for (int y = y1; y <= y2; ++y)
        FillSpan(frame, state, x1, x2, y);
}

}  // namespace quarven
