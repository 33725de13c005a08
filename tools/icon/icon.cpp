// quarven-icon: draws the desktop icon from the program's own picture. It opens the coaxial
// line screen on the headless backend, cuts out the cross-section (the round outer conductor
// and what lies inside it), and writes it as square RGBA PNGs of the sizes asked for, with
// everything outside the outer conductor transparent. Built and run at build time only.
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/replay.h"
#include "backends/headless/headless_platform.h"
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

bool WriteRgbaPng(const std::vector<std::uint8_t>& rgba, int size, const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    const int ok = png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr);
    png_image_free(&image);
    return ok != 0;
}

}  // namespace
}  // namespace quarven

int main(int argc, char** argv) {
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "Usage: quarven-icon SIZE FILE [SIZE FILE]...\n");
        return 2;
    }
    // Enter on the front page opens the coaxial line; the run stops at its first key wait.
    std::string error;
    quarven::ReplayOptions options;
    options.steps = *quarven::ParseKeyScript("<Enter>", error);
    quarven::HeadlessPlatform platform;
    quarven::MemoryFileSystem files;
    const quarven::ReplayResult result = quarven::Replay(options, platform, files);

    quarven::Square square{};
    if (!quarven::FindCrossSection(result.final_frame, square)) {
        std::fprintf(stderr, "quarven-icon: no cross-section found on the coaxial line screen\n");
        return 1;
    }
    int side = 0;
    const std::vector<double> cut = quarven::CutOut(result.final_frame, square, side);
    for (int i = 1; i + 1 < argc; i += 2) {
        const int size = std::atoi(argv[i]);
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "quarven-icon: size %s out of 16..1024\n", argv[i]);
            return 2;
        }
        if (!quarven::WriteRgbaPng(quarven::Resample(cut, side, size), size, argv[i + 1])) {
            std::fprintf(stderr, "quarven-icon: cannot write %s\n", argv[i + 1]);
            return 1;
        }
    }
    return 0;
}
