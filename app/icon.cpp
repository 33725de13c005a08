// The program's icon: the coaxial line screen opened on the headless backend, the square around
// its round outer conductor cut out, everything outside the conductor made transparent and the
// square filtered down to the size asked for.
#include "app/icon.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/replay.h"
#include "files/memory_filesystem.h"
#include "screen/textscreen.h"

namespace quarven {
namespace {

// The cross-section lies between the title frame and the lower box of the line screen.
constexpr int kDrawingLeft = 160, kDrawingRight = 480, kDrawingTop = 64, kDrawingBottom = 256;

struct Square {
    double centre_x, centre_y, side;
};

// The square around the outer conductor: the box of the conductor's orange pixels.
bool FindCrossSection(const Framebuffer& frame, Square& square) {
    int left = kDrawingRight, right = -1, top = kDrawingBottom, bottom = -1;
    for (int y = kDrawingTop; y < kDrawingBottom; ++y) {
        for (int x = kDrawingLeft; x < kDrawingRight; ++x) {
            if (frame.At(x, y) != kOrangeIndex) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return false;
    square.centre_x = (left + right + 1) / 2.0;
    square.centre_y = (top + bottom + 1) / 2.0;
    square.side = std::max(right + 1 - left, bottom + 1 - top);
    return true;
}

// Premultiplied RGBA at the picture's own scale: the pixels of the disc inscribed in the
// square, transparent around it.
std::vector<double> CutOut(const Framebuffer& frame, const Square& square, int& side) {
    side = static_cast<int>(square.side);
    const int left = static_cast<int>(square.centre_x - square.side / 2);
    const int top = static_cast<int>(square.centre_y - square.side / 2);
    const double radius = square.side / 2;
    std::vector<double> rgba(static_cast<std::size_t>(side * side * 4), 0.0);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const double dx = x + 0.5 - radius, dy = y + 0.5 - radius;
            if (dx * dx + dy * dy > radius * radius) continue;
            const Rgb rgb = PaletteToRgb(frame.palette[frame.At(left + x, top + y)]);
            double* out = &rgba[static_cast<std::size_t>((y * side + x) * 4)];
            out[0] = rgb.r;
            out[1] = rgb.g;
            out[2] = rgb.b;
            out[3] = 255.0;
        }
    }
    return rgba;
}

// Box filter from side x side to size x size: each output pixel is the mean of the source
// area it covers, fractions of pixels weighted by the part covered.
std::vector<std::uint8_t> Resample(const std::vector<double>& source, int side, int size) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size * size * 4));
    const double scale = static_cast<double>(side) / size;
    for (int oy = 0; oy < size; ++oy) {
        for (int ox = 0; ox < size; ++ox) {
            double sum[4] = {0, 0, 0, 0};
            const double x0 = ox * scale, x1 = (ox + 1) * scale;
            const double y0 = oy * scale, y1 = (oy + 1) * scale;
            for (int sy = static_cast<int>(y0); sy < side && sy < y1; ++sy) {
                const double wy = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
                for (int sx = static_cast<int>(x0); sx < side && sx < x1; ++sx) {
                    const double wx = std::min<double>(sx + 1, x1) - std::max<double>(sx, x0);
                    const double* p = &source[static_cast<std::size_t>((sy * side + sx) * 4)];
                    for (int c = 0; c < 4; ++c)
                        sum[c] += wx * wy * p[c];
                }
            }
            const double area = scale * scale;
            const double alpha = sum[3] / area;
            std::uint8_t* o = &out[static_cast<std::size_t>((oy * size + ox) * 4)];
            for (int c = 0; c < 3; ++c)
                o[c] = static_cast<std::uint8_t>(
                    alpha > 0 ? std::clamp(sum[c] / sum[3] * 255.0 + 0.5, 0.0, 255.0) : 0);
            o[3] = static_cast<std::uint8_t>(std::clamp(alpha + 0.5, 0.0, 255.0));
        }
    }
    return out;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> DrawIcon(int size) {
    if (size < 16 || size > 1024) return std::nullopt;
    // Enter on the front page opens the coaxial line; the run stops at its first key wait.
    std::string error;
    MemoryFileSystem files;
    const std::optional<ReplayResult> result = ReplayKeys("<Enter>", files, error);
    Square square{};
    if (!result || !FindCrossSection(result->final_frame, square)) return std::nullopt;
    int side = 0;
    const std::vector<double> cut = CutOut(result->final_frame, square, side);
    return Resample(cut, side, size);
}

}  // namespace quarven
