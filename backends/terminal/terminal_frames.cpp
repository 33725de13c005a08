// Framed boxes found in the pixels and shown as clean double frames of box-drawing characters.
// Pure; no terminal calls.
#include "backends/terminal/terminal_frames.h"

#include <algorithm>
#include <array>
#include <memory>

#include "screen/textscreen.h"

namespace quarven {
namespace {

constexpr int kMinInset = 2;
constexpr int kMaxInset = 4;
constexpr int kMinBoxWidth = 3 * kCellWidth;
constexpr int kMinBoxHeight = 24;
// The box's ground may reach this far beyond the outer outline.
constexpr int kMaxMargin = 8;

std::uint8_t At(const Framebuffer& frame, int x, int y) {
    return frame.At(x, y) & 15;
}

bool Inside(int x, int y) {
    return x >= 0 && y >= 0 && x < Framebuffer::kWidth && y < Framebuffer::kHeight;
}

// True when (left, top)-(right, bottom) is a complete 1-pixel outline of the colour.
bool IsOutline(const Framebuffer& frame, int left, int top, int right, int bottom,
               std::uint8_t colour) {
    if (left < 0 || top < 0 || right >= Framebuffer::kWidth || bottom >= Framebuffer::kHeight ||
        right <= left || bottom <= top) {
        return false;
    }
    for (int x = left; x <= right; ++x) {
        if (At(frame, x, top) != colour || At(frame, x, bottom) != colour) return false;
    }
    for (int y = top; y <= bottom; ++y) {
        if (At(frame, left, y) != colour || At(frame, right, y) != colour) return false;
    }
    return true;
}

// The rectangle whose top-left corner is (x, y), if the lines from there run into one.
std::optional<BoxFrame> FrameAt(const Framebuffer& frame, int x, int y) {
    const std::uint8_t c = At(frame, x, y);
    if (x + 1 >= Framebuffer::kWidth || y + 1 >= Framebuffer::kHeight) return std::nullopt;
    if (At(frame, x + 1, y) != c || At(frame, x, y + 1) != c) return std::nullopt;
    if ((x > 0 && At(frame, x - 1, y) == c) || (y > 0 && At(frame, x, y - 1) == c)) {
        return std::nullopt;
    }
    if (At(frame, x + 1, y + 1) == c) return std::nullopt;  // a filled area, not a line
    int right = x;
    while (right + 1 < Framebuffer::kWidth && At(frame, right + 1, y) == c)
        ++right;
    int bottom = y;
    while (bottom + 1 < Framebuffer::kHeight && At(frame, x, bottom + 1) == c)
        ++bottom;
    if (right - x + 1 < kMinBoxWidth || bottom - y + 1 < kMinBoxHeight) return std::nullopt;
    if (!IsOutline(frame, x, y, right, bottom, c)) return std::nullopt;
    for (int inset = kMinInset; inset <= kMaxInset; ++inset) {
        if (At(frame, x + inset - 1, y + inset - 1) == c) break;  // the lines merge: one wide
        if (IsOutline(frame, x + inset, y + inset, right - inset, bottom - inset, c)) {
            return BoxFrame{x, y, right, bottom, inset, c};
        }
    }
    return std::nullopt;
}

// How far the colour just outside the outer outline reaches from (x, y) in the step's
// direction, and the colour beyond it: the box's ground beyond its frame, and what lies
// around the box. Without a ground of its own (nothing changes within kMaxMargin) the margin
// is 0.
struct Margin {
    int width = 0;
    std::uint8_t outside = 0;
};

Margin MarginFrom(const Framebuffer& frame, int x, int y, int dx, int dy) {
    if (!Inside(x + dx, y + dy)) return Margin{0, 0};
    const std::uint8_t ground = At(frame, x + dx, y + dy);
    for (int k = 1; k <= kMaxMargin; ++k) {
        const int px = x + dx * (k + 1);
        const int py = y + dy * (k + 1);
        if (!Inside(px, py)) return Margin{k, ground};
        if (At(frame, px, py) != ground) return Margin{k, At(frame, px, py)};
    }
    return Margin{0, ground};
}

// Box-drawing characters of a double frame: corners, sides, and the tees where a single line
// inside meets a side.
constexpr char32_t kTopLeft = U'\u2554';
constexpr char32_t kTopRight = U'\u2557';
constexpr char32_t kBottomLeft = U'\u255A';
constexpr char32_t kBottomRight = U'\u255D';
constexpr char32_t kHorizontal = U'\u2550';
constexpr char32_t kVertical = U'\u2551';
constexpr char32_t kTopTee = U'\u2564';     // a single line down from the top side
constexpr char32_t kBottomTee = U'\u2567';  // up from the bottom side
constexpr char32_t kLeftTee = U'\u255F';    // right from the left side
constexpr char32_t kRightTee = U'\u2562';   // left from the right side

// The cells of a frame's sides: the cell column (or row) of the middle between the outlines.
struct FrameCells {
    int left, top, right, bottom;
};

FrameCells CellsOf(const BoxFrame& box) {
    return FrameCells{(2 * box.left + box.inset) / (2 * kCellWidth),
                      (2 * box.top + box.inset) / (2 * kCellHeight),
                      (2 * box.right - box.inset) / (2 * kCellWidth),
                      (2 * box.bottom - box.inset) / (2 * kCellHeight)};
}

// True when a line of the frame's colour leaves the inner outline inwards at one of the pixels
// from (x, y) along (along_x, along_y), going (in_x, in_y): two pixels of it, so that a letter
// touching the frame is no line.
bool LineMeets(const Framebuffer& frame, const BoxFrame& box, int x, int y, int along_x,
               int along_y, int count, int in_x, int in_y) {
    for (int k = 0; k < count; ++k) {
        const int px = x + along_x * k;
        const int py = y + along_y * k;
        const bool inside_x = px > box.left + box.inset && px < box.right - box.inset;
        const bool inside_y = py > box.top + box.inset && py < box.bottom - box.inset;
        if ((along_x != 0 && !inside_x) || (along_y != 0 && !inside_y)) continue;
        if (At(frame, px + in_x, py + in_y) == box.line &&
            At(frame, px + 2 * in_x, py + 2 * in_y) == box.line) {
            return true;
        }
    }
    return false;
}

char32_t FrameCharacter(const Framebuffer& frame, const BoxFrame& box, const FrameCells& cells,
                        int column, int row) {
    const bool left = column == cells.left;
    const bool right = column == cells.right;
    const bool top = row == cells.top;
    const bool bottom = row == cells.bottom;
    if (top && left) return kTopLeft;
    if (top && right) return kTopRight;
    if (bottom && left) return kBottomLeft;
    if (bottom && right) return kBottomRight;
    const int x0 = column * kCellWidth;
    const int y0 = row * kCellHeight;
    const int inner_left = box.left + box.inset;
    const int inner_top = box.top + box.inset;
    const int inner_right = box.right - box.inset;
    const int inner_bottom = box.bottom - box.inset;
    if (top) {
        return LineMeets(frame, box, x0, inner_top, 1, 0, kCellWidth, 0, 1) ? kTopTee : kHorizontal;
    }
    if (bottom) {
        return LineMeets(frame, box, x0, inner_bottom, 1, 0, kCellWidth, 0, -1) ? kBottomTee
                                                                                : kHorizontal;
    }
    if (left) {
        return LineMeets(frame, box, inner_left, y0, 0, 1, kCellHeight, 1, 0) ? kLeftTee
                                                                              : kVertical;
    }
    return LineMeets(frame, box, inner_right, y0, 0, 1, kCellHeight, -1, 0) ? kRightTee : kVertical;
}

// Takes the outlines and the ground beyond them out of the copy of the picture: in cells inside
// the frame they become the box's inside, in cells outside it what lies around the box. The
// frame's own cells are left alone. Marks the cells it changed.
void CleanAround(Framebuffer& copy, const Framebuffer& frame, const BoxFrame& box,
                 const FrameCells& cells, std::vector<bool>& touched) {
    const int middle_x = (box.left + box.right) / 2;
    const int middle_y = (box.top + box.bottom) / 2;
    const Margin left = MarginFrom(frame, box.left, middle_y, -1, 0);
    const Margin right = MarginFrom(frame, box.right, middle_y, 1, 0);
    const Margin top = MarginFrom(frame, middle_x, box.top, 0, -1);
    const Margin bottom = MarginFrom(frame, middle_x, box.bottom, 0, 1);
    const std::uint8_t inside = At(frame, box.left + box.inset + 1, box.top + box.inset + 1);
    const int x_from = box.left - left.width;
    const int x_to = box.right + right.width;
    const int y_from = box.top - top.width;
    const int y_to = box.bottom + bottom.width;
    for (int y = y_from; y <= y_to; ++y) {
        for (int x = x_from; x <= x_to; ++x) {
            const bool in_ring = x <= box.left + box.inset || x >= box.right - box.inset ||
                                 y <= box.top + box.inset || y >= box.bottom - box.inset;
            if (!in_ring || !Inside(x, y)) continue;
            const int column = x / kCellWidth;
            const int row = y / kCellHeight;
            const bool on_side = (column == cells.left || column == cells.right) &&
                                 row >= cells.top && row <= cells.bottom;
            const bool on_end = (row == cells.top || row == cells.bottom) && column >= cells.left &&
                                column <= cells.right;
            const bool on_frame = on_side || on_end;
            if (on_frame) continue;
            std::uint8_t colour = inside;
            if (column < cells.left) {
                colour = left.outside;
            } else if (column > cells.right) {
                colour = right.outside;
            } else if (row < cells.top) {
                colour = top.outside;
            } else if (row > cells.bottom) {
                colour = bottom.outside;
            }
            copy.At(x, y) = colour;
            if (row < kRows) touched[static_cast<std::size_t>(row * kColumns + column)] = true;
        }
    }
}

}  // namespace

std::vector<BoxFrame> FindBoxFrames(const Framebuffer& frame) {
    std::vector<BoxFrame> boxes;
    for (int y = 0; y + kMinBoxHeight <= Framebuffer::kHeight; ++y) {
        for (int x = 0; x + kMinBoxWidth <= Framebuffer::kWidth; ++x) {
            if (const std::optional<BoxFrame> box = FrameAt(frame, x, y)) boxes.push_back(*box);
        }
    }
    return boxes;
}

void ShowBoxFrames(const Framebuffer& frame, std::vector<CellLook>& looks) {
    const std::vector<BoxFrame> boxes = FindBoxFrames(frame);
    if (boxes.empty()) return;
    auto copy = std::make_unique<Framebuffer>(frame);
    std::vector<bool> touched(looks.size(), false);
    std::vector<bool> on_frame(looks.size(), false);
    for (const BoxFrame& box : boxes) {
        const FrameCells cells = CellsOf(box);
        CleanAround(*copy, frame, box, cells, touched);
        const std::uint8_t between = At(frame, box.left + 1, box.top + 1);
        for (int row = cells.top; row <= cells.bottom && row < kRows; ++row) {
            for (int column = cells.left; column <= cells.right; ++column) {
                if (row != cells.top && row != cells.bottom && column != cells.left &&
                    column != cells.right) {
                    continue;
                }
                const auto index = static_cast<std::size_t>(row * kColumns + column);
                looks[index] = CellLook{FrameCharacter(frame, box, cells, column, row), box.line,
                                        between, true};
                on_frame[index] = true;
            }
        }
    }
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const auto index = static_cast<std::size_t>(row * kColumns + column);
            if (touched[index] && !on_frame[index]) looks[index] = LookOfCell(*copy, column, row);
        }
    }
}

}  // namespace quarven
