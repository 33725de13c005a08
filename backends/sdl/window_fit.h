// Where the 640 x 480 picture goes in a window of any size, and the first window size for a
// display: pure arithmetic, shared by the window backend and its tests. Standard library only.
#pragma once

#include <algorithm>

#include "screen/framebuffer.h"

namespace quarven {

// The picture's rectangle in a window of `window_w` x `window_h` pixels, centred, the rest
// showing the border colour. At 640 x 480 and more it is the largest whole multiple that fits
// (`scale` >= 1); below that it is scaled down to fit with its aspect kept (`scale` 0). It never
// reaches outside the window; a window without pixels gets an empty rectangle.
struct PicturePlace {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int scale = 0;  // the whole factor, or 0 when the picture is shown scaled down
};

constexpr PicturePlace FitPicture(int window_w, int window_h) {
    constexpr int kW = Framebuffer::kWidth;
    constexpr int kH = Framebuffer::kHeight;
    if (window_w <= 0 || window_h <= 0) return {};
    PicturePlace place;
    if (window_w >= kW && window_h >= kH) {
        place.scale = std::min(window_w / kW, window_h / kH);
        place.width = kW * place.scale;
        place.height = kH * place.scale;
    } else if (window_w * kH <= window_h * kW) {  // the width limits
        place.width = window_w;
        place.height = std::max(1, window_w * kH / kW);
    } else {
        place.height = window_h;
        place.width = std::max(1, window_h * kW / kH);
    }
    place.left = (window_w - place.width) / 2;
    place.top = (window_h - place.height) / 2;
    return place;
}

// The whole factor of the first window: the largest multiple of 640 x 480 that fits the
// display's usable area (the screen less panels and docks), at least 1.
constexpr int FirstWindowScale(int usable_w, int usable_h) {
    return std::max(1, std::min(usable_w / Framebuffer::kWidth, usable_h / Framebuffer::kHeight));
}

}  // namespace quarven
