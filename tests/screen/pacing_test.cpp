// The pacing of the window and terminal backends: ticks on a millisecond clock, wake times and
// the picture throttle. One tick is 65536 / 1193182 s = 54.925 ms.
#include "backends/host/pacing.h"

#include <gtest/gtest.h>

namespace quarven {
namespace {

TEST(TickClock, CountsTicksAndWrapsAtMidnight) {
    const TickClock clock{1000, kTicksPerDay - 2};
    EXPECT_EQ(clock.Ticks(1000), kTicksPerDay - 2);
    EXPECT_EQ(clock.Ticks(1054), kTicksPerDay - 2);  // 54 ms: not yet a tick
    EXPECT_EQ(clock.Ticks(1055), kTicksPerDay - 1);
    EXPECT_EQ(clock.Ticks(1110), 0u);  // 110 ms: 2.003 ticks, past midnight
    // An hour: 3600 s x 18.2065 = 65543.5 ticks.
    EXPECT_EQ(clock.Elapsed(1000 + 3600000), 65543u);
}

TEST(TickClock, WakesAtTheStartOfTheWakeTick) {
    const TickClock clock{5000, 100};
    struct Case {
        const char* what;
        std::uint64_t now_ms;
        std::uint32_t wake_tick;
        std::uint64_t wake_ms;
    };
    const Case cases[] = {
        {"three ticks ahead: 164.78 ms, rounded up", 5000, 103, 5165},
        {"the tick now means the next: 54.93 ms", 5000, 100, 5055},
        {"a tick passed means the next", 5000, 99, 5055},
        {"far ahead: capped at 91 ticks, 4998.2 ms", 5000, 1100, 9999},
        {"counted from the start, not from now", 5100, 103, 5165},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clock.WakeAt(c.now_ms, c.wake_tick), c.wake_ms) << c.what;
    // Across midnight: tick 1 is two ticks after the last of the day, 109.85 ms.
    const TickClock late{5000, kTicksPerDay - 1};
    EXPECT_EQ(late.WakeAt(5000, 1), 5110u);
}

TEST(PresentThrottle, HoldsBackPicturesSoonerThan16Ms) {
    PresentThrottle throttle;
    EXPECT_TRUE(throttle.Allows(3));  // the first picture at once
    throttle.Shown(100);
    EXPECT_FALSE(throttle.Allows(100));
    EXPECT_FALSE(throttle.Allows(115));
    EXPECT_TRUE(throttle.Allows(116));
    EXPECT_EQ(throttle.Due(), 116u);
}

TEST(SleepMilliseconds, NeverLessThanOne) {
    EXPECT_EQ(SleepMilliseconds(100, 150), 50u);
    EXPECT_EQ(SleepMilliseconds(100, 100), 1u);
    EXPECT_EQ(SleepMilliseconds(100, 90), 1u);
}

}  // namespace
}  // namespace quarven
