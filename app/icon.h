// The program's icon, the coaxial line's cross-section cut from its own line screen: drawn for
// the desktop entry at build time (quarven-icon) and for the window at its start. Runs the
// program on the headless backend; never includes a windowed backend.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace quarven {

// The icon as size x size RGBA pixels, row by row, four bytes a pixel, red first, not
// premultiplied; everything outside the outer conductor transparent. Nothing when the line
// screen shows no cross-section. Sizes from 16 to 1024.
std::optional<std::vector<std::uint8_t>> DrawIcon(int size);

}  // namespace quarven
