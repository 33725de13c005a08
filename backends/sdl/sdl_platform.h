// The window platform: the picture in a resizable SDL window, keys as PC pairs, real ticks and
// clock, the tone through SDL audio. Only the .cpp files see SDL; this header must stay free of
// it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "screen/platform.h"

namespace quarven {

struct SdlOptions {
    // Whole factor of the first window size; 0 picks the largest that fits the display's
    // usable area. The window may be resized later.
    int scale = 0;
    std::string title = "Quarven";
    // The window's icon: icon_size x icon_size RGBA pixels, row by row, red first; none when
    // empty.
    int icon_size = 64;
    std::vector<std::uint8_t> icon_rgba;
};

// Error numbers of a failed start, negative like the graphics errors the fatal screen shows.
inline constexpr int kSdlVideoFailed = -2;    // no video driver or display
inline constexpr int kSdlWindowFailed = -3;   // the window could not be made
inline constexpr int kSdlSurfaceFailed = -4;  // the window has no surface to draw into

struct SdlStart {
    std::unique_ptr<Platform> platform;  // null when the start failed
    int error_number = 0;                // 0, or one of the numbers above
    std::string message;                 // on failure: what failed and SDL's reason
};

// Opens the window. Never aborts and prints nothing: on failure it returns no platform, an
// error number and the reason. Without a sound device the platform runs silent.
SdlStart StartSdlPlatform(const SdlOptions& options = {});

}  // namespace quarven
