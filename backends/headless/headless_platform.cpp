// The windowless platform: in-memory picture, scripted keys, virtual ticks. Its PNG snapshots
// are in png_snapshot.cpp. Never includes SDL.
#include "backends/headless/headless_platform.h"

#include "screen/pc_keys.h"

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

}  // namespace quarven
