// quarven-icon: writes the program's icon (app/icon.h, the coaxial line's cross-section) as
// square RGBA PNGs of the sizes asked for, for the desktop entry. Built and run at build time
// only.
#include "app/icon.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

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

int main(int argc, char** argv) {
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "Usage: quarven-icon SIZE FILE [SIZE FILE]...\n");
        return 2;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        const int size = std::atoi(argv[i]);
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "quarven-icon: size %s out of 16..1024\n", argv[i]);
            return 2;
        }
        const auto icon = quarven::DrawIcon(size);
        if (!icon) {
            std::fprintf(stderr,
                         "quarven-icon: no cross-section found on the coaxial line screen\n");
            return 1;
        }
        if (!WriteRgbaPng(*icon, size, argv[i + 1])) {
            std::fprintf(stderr, "quarven-icon: cannot write %s\n", argv[i + 1]);
            return 1;
        }
    }
    return 0;
}
