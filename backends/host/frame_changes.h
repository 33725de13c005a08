// What changed between the picture a backend shows and the one it is asked to show, band by
// band, so that a backend sends only that. Pure; standard library and the picture only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>

#include "screen/framebuffer.h"

namespace quarven {

// The first and last column of pixels, inclusive.
struct ColumnSpan {
    int first = 0;
    int last = 0;
};

// The columns within which the rows first_row .. first_row + rows - 1 of `now` differ from
// those of `shown`: from the leftmost to the rightmost differing pixel of the band. Nothing
// when the band is unchanged.
inline std::optional<ColumnSpan> ChangedColumns(const Framebuffer& now, const Framebuffer& shown,
                                                int first_row, int rows) {
    int first = Framebuffer::kWidth;
    int last = -1;
    for (int y = first_row; y < first_row + rows; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * Framebuffer::kWidth;
        // Most rows are unchanged: one comparison of the whole row passes them.
        if (std::memcmp(now.pixels.data() + row, shown.pixels.data() + row, Framebuffer::kWidth) ==
            0) {
            continue;
        }
        for (int x = 0; x < Framebuffer::kWidth; ++x) {
            if (now.At(x, y) != shown.At(x, y)) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    if (last < 0) return std::nullopt;
    return ColumnSpan{first, last};
}

}  // namespace quarven
