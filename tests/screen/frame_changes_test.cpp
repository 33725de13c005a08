// The changed columns of a band of rows, which the backends send instead of the whole picture.
#include "backends/host/frame_changes.h"

#include <gtest/gtest.h>

namespace quarven {
namespace {

TEST(FrameChanges, ABandSpansItsLeftmostToItsRightmostChangedPixel) {
    Framebuffer shown;
    Framebuffer now = shown;
    EXPECT_FALSE(ChangedColumns(now, shown, 16, 16).has_value());

    now.At(100, 31) = 7;  // last row of the band 16..31
    now.At(5, 16) = 3;    // first row
    now.At(639, 32) = 1;  // the next band: not this one's
    const std::optional<ColumnSpan> span = ChangedColumns(now, shown, 16, 16);
    ASSERT_TRUE(span.has_value());
    EXPECT_EQ(span->first, 5);
    EXPECT_EQ(span->last, 100);

    const std::optional<ColumnSpan> next = ChangedColumns(now, shown, 32, 16);
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->first, 639);
    EXPECT_EQ(next->last, 639);
    EXPECT_FALSE(ChangedColumns(now, shown, 0, 16).has_value());
}

}  // namespace
}  // namespace quarven
