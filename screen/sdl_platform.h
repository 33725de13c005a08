// The window platform: the picture in a resizable SDL window, keys as PC pairs, real ticks and
// clock, the tone through SDL audio. Only the .cpp sees SDL; this header must stay free of it.
#pragma once

#include <memory>
#include <string>

#include "screen/platform.h"

namespace quarven {

struct SdlOptions {
    int scale = 2;  // whole factor of the first window size; the window may be resized later
    std::string title = "Quarven";
};

// Error numbers of a failed start, negative like the graphics errors the fatal screen shows.
inline constexpr int kSdlVideoFailed = -2;    // no video driver or display
inline constexpr int kSdlWindowFailed = -3;   // the window could not be made
inline constexpr int kSdlSurfaceFailed = -4;  // the window has no surface to draw into

struct SdlStart {
    std::unique_ptr<Platform> platform;  // null when the start failed
    int error_number = 0;                // 0, or one of the numbers above
};

// Opens the window. Never aborts: on failure it returns no platform and an error number, and
// SDL's own message goes to stderr. Without a sound device the platform runs silent.
SdlStart StartSdlPlatform(const SdlOptions& options = {});

}  // namespace quarven
