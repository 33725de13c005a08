// What the window and terminal backends ask of the real machine alike: the PC timer ticks
// counted from local midnight, the local time of day, and how long to sleep for a tick.
// POSIX and the standard library only.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>

#include "screen/platform.h"

namespace quarven {

// Timer ticks in a span of milliseconds: 1193182 / 65536 ticks a second.
constexpr std::uint64_t TicksInMilliseconds(std::uint64_t ms) {
    return ms * kTimerClockHz / (65536 * 1000);
}

// Milliseconds from the start of the count until `ticks` ticks have passed, rounded up.
constexpr std::uint64_t MillisecondsAtTick(std::uint64_t ticks) {
    return (ticks * 65536 * 1000 + kTimerClockHz - 1) / kTimerClockHz;
}

// The longest sleep of one IdleWait, in ticks (about five seconds): a bound, not a schedule.
inline constexpr std::uint32_t kMaxIdleTicks = 91;

// Ticks from `now_ticks` to `wake_tick`, both counted from midnight: at least 1 (a wake tick
// that is now or lies in the past half day means the next tick), at most kMaxIdleTicks.
constexpr std::uint32_t TicksUntil(std::uint32_t now_ticks, std::uint32_t wake_tick) {
    const std::uint32_t ahead =
        (wake_tick + kTicksPerDay - now_ticks % kTicksPerDay) % kTicksPerDay;
    if (ahead == 0 || ahead > kTicksPerDay / 2) return 1;
    return ahead < kMaxIdleTicks ? ahead : kMaxIdleTicks;
}

// Timer ticks since local midnight, now.
inline std::uint32_t TicksSinceLocalMidnight() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto ms_in_second =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    const std::uint64_t ms_of_day =
        (std::uint64_t(local.tm_hour) * 3600 + std::uint64_t(local.tm_min) * 60 +
         std::uint64_t(local.tm_sec)) *
            1000 +
        static_cast<std::uint64_t>(ms_in_second);
    return static_cast<std::uint32_t>(TicksInMilliseconds(ms_of_day));
}

inline TimeOfDay LocalTimeOfDay() {
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    return TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace quarven
