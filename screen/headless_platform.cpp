// The windowless platform: in-memory picture, scripted keys, virtual ticks, PNG snapshots.
// Uses libpng's simplified API; never includes SDL.
#include "screen/headless_platform.h"

#include <png.h>

#include <array>

namespace quarven {

void HeadlessPlatform::Present() {
    if (!frame_.changed) return;
    frame_.changed = false;
    ++pictures_shown_;
}

bool HeadlessPlatform::AskKeySource() {
    if (!key_source_) return false;
    std::optional<Key> key = key_source_(*this);
    if (key) queue_.push_back(*key);
    return !queue_.empty();
}

bool HeadlessPlatform::KeyAvailable() {
    if (!queue_.empty() || quit_requested_) return true;
    return AskKeySource();
}

Key HeadlessPlatform::ReadKey() {
    for (;;) {
        if (!queue_.empty()) {
            Key key = queue_.front();
            queue_.pop_front();
            return key;
        }
        if (quit_requested_) return kQuitKey;
        if (!key_source_) {
            RequestQuit();
            return kQuitKey;
        }
        if (!AskKeySource()) {
            Present();
            IdleWait(ticks_ + 1);
        }
    }
}

void HeadlessPlatform::ToneOn(double freq_hz) {
    if (freq_hz == tone_hz_) return;
    tone_hz_ = freq_hz;
    tone_log_.push_back(ToneEvent{ticks_, freq_hz});
}

void HeadlessPlatform::ToneOff() {
    if (tone_hz_ == 0) return;
    tone_hz_ = 0;
    tone_log_.push_back(ToneEvent{ticks_, 0});
}

void HeadlessPlatform::IdleWait(std::uint32_t) {
    ++idle_waits_;
    ticks_ = (ticks_ + 1) % kTicksPerDay;
}

bool WritePng(const Framebuffer& frame, const std::string& path) {
    std::array<std::uint8_t, 16 * 3> colour_map{};
    for (std::size_t i = 0; i < 16; ++i) {
        const Rgb rgb = PaletteToRgb(frame.palette[i]);
        colour_map[3 * i] = rgb.r;
        colour_map[3 * i + 1] = rgb.g;
        colour_map[3 * i + 2] = rgb.b;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = Framebuffer::kWidth;
    image.height = Framebuffer::kHeight;
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 16;
    const int ok = png_image_write_to_file(&image, path.c_str(), 0, frame.pixels.data(),
                                           Framebuffer::kWidth, colour_map.data());
    png_image_free(&image);
    return ok != 0;
}

}  // namespace quarven
