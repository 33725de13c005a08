// The pacing the window and terminal backends share, on a clock of milliseconds the backend
// reads itself: the timer ticks counted from the start, when an idle wait has to wake, and at
// most about 60 pictures a second. Pure arithmetic; no clock is read here.
#pragma once

#include <algorithm>
#include <cstdint>

#include "backends/host/host_clock.h"
#include "screen/framebuffer.h"
#include "screen/platform.h"

namespace quarven {

// The tick counter of a backend: the ticks since midnight at the start, and the backend's
// clock then.
struct TickClock {
    std::uint64_t start_ms = 0;
    std::uint32_t start_ticks = 0;

    // Ticks since the start.
    constexpr std::uint64_t Elapsed(std::uint64_t now_ms) const {
        return TicksInMilliseconds(now_ms - start_ms);
    }

    // Ticks since midnight, 0 .. kTicksPerDay - 1.
    constexpr std::uint32_t Ticks(std::uint64_t now_ms) const {
        return static_cast<std::uint32_t>((start_ticks + Elapsed(now_ms)) % kTicksPerDay);
    }

    // The clock's time at which `wake_tick` (ticks since midnight) begins: the next tick when it
    // is now or has passed, at most kMaxIdleTicks ahead.
    constexpr std::uint64_t WakeAt(std::uint64_t now_ms, std::uint32_t wake_tick) const {
        const std::uint64_t wake = Elapsed(now_ms) + TicksUntil(Ticks(now_ms), wake_tick);
        return start_ms + MillisecondsAtTick(wake);
    }
};

// At most one picture in kMinIntervalMs: a picture that comes sooner waits until Due().
struct PresentThrottle {
    static constexpr std::uint64_t kMinIntervalMs = 16;  // about 60 pictures a second

    bool presented_once = false;
    std::uint64_t last_ms = 0;

    constexpr bool Allows(std::uint64_t now_ms) const {
        return !presented_once || now_ms - last_ms >= kMinIntervalMs;
    }
    constexpr void Shown(std::uint64_t now_ms) {
        presented_once = true;
        last_ms = now_ms;
    }
    // When a picture held back may be shown.
    constexpr std::uint64_t Due() const { return last_ms + kMinIntervalMs; }

    // A backend's Present: shows a changed picture through `render` and clears `changed`
    // when the throttle allows it; a picture that comes too soon stays pending.
    template <typename Render>
    void Present(Framebuffer& frame, std::uint64_t now_ms, Render&& render) {
        if (!frame.changed || !Allows(now_ms)) return;
        frame.changed = false;
        render();
        Shown(now_ms);
    }
};

// How long an idle wait sleeps from `now_ms` to `until_ms`: at least 1 ms, so that a deadline
// just passed cannot make a loop spin.
constexpr std::uint64_t SleepMilliseconds(std::uint64_t now_ms, std::uint64_t until_ms) {
    return until_ms > now_ms ? until_ms - now_ms : 1;
}

}  // namespace quarven
