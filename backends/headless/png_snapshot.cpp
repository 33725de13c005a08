// The headless backend's PNG snapshots, through libpng's simplified API. Never includes SDL.
#include <png.h>

#include <array>
#include <cerrno>
#include <cstdio>

#include "backends/headless/headless_platform.h"

namespace quarven {

bool WritePng(const Framebuffer& frame, const std::string& path) {
    std::array<std::uint8_t, 16 * 3> colour_map{};
    for (std::size_t i = 0; i < 16; ++i) {
        const Rgb rgb = PaletteToRgb(frame.palette[i]);
        colour_map[3 * i] = rgb.r;
        colour_map[3 * i + 1] = rgb.g;
        colour_map[3 * i + 2] = rgb.b;
    }
    // The file is opened and closed here rather than by libpng, so that errno tells why it
    // could not be.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = Framebuffer::kWidth;
    image.height = Framebuffer::kHeight;
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 16;
    errno = 0;
    const int ok = png_image_write_to_stdio(&image, file, 0, frame.pixels.data(),
                                            Framebuffer::kWidth, colour_map.data());
    png_image_free(&image);
    const int write_errno = errno;
    const bool closed = std::fclose(file) == 0;
    if (ok == 0 && closed) errno = write_errno != 0 ? write_errno : EIO;
    return ok != 0 && closed;
}

}  // namespace quarven
