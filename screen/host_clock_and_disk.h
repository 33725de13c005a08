// What the window and terminal backends ask of the real machine alike: the PC timer ticks
// counted from local midnight, the local time of day, and the free space of the current
// directory's file system. POSIX and the standard library only.
#pragma once

#include <sys/statvfs.h>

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

// f_bavail: the units free to an unprivileged user, whatever their size.
inline std::optional<std::uint64_t> CurrentDirectoryFreeClusters() {
    struct statvfs info {};
    if (statvfs(".", &info) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(info.f_bavail);
}

}  // namespace quarven
