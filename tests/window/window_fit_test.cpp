// Where the picture goes in a window of any size, and the first window's factor.
#include "backends/sdl/window_fit.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace quarven {
namespace {

TEST(FitPicture, WholeFactorsAndScaledDownSizes) {
    struct Case {
        int w, h;
        PicturePlace expected;  // left, top, width, height, scale
        const char* why;
    };
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480, 1}, "exactly the picture"},
        {1280, 960, {0, 0, 1280, 960, 2}, "twice"},
        {1300, 1000, {10, 20, 1280, 960, 2}, "twice, centred"},
        {1919, 1079, {319, 59, 1280, 960, 2}, "three times needs 1440 rows"},
        {1280, 470, {327, 0, 626, 470, 0}, "too low: 470 * 4 / 3 = 626.7 wide"},
        {600, 960, {0, 255, 600, 450, 0}, "too narrow: 600 * 3 / 4 = 450 high"},
        {200, 150, {0, 0, 200, 150, 0}, "the picture's own aspect"},
        {900, 300, {250, 0, 400, 300, 0}, "too low"},
        {1, 1, {0, 0, 1, 1, 0}, "one pixel"},
        {0, 480, {0, 0, 0, 0, 0}, "no pixels"},
    };
    for (const Case& c : cases) {
        const PicturePlace got = FitPicture(c.w, c.h);
        EXPECT_EQ(got.left, c.expected.left) << c.why;
        EXPECT_EQ(got.top, c.expected.top) << c.why;
        EXPECT_EQ(got.width, c.expected.width) << c.why;
        EXPECT_EQ(got.height, c.expected.height) << c.why;
        EXPECT_EQ(got.scale, c.expected.scale) << c.why;
    }
}

// Every size a window manager may hand out: the picture stays inside, keeps its aspect to
// within a pixel, and at 640 x 480 or more uses the largest whole factor that fits.
TEST(FitPicture, NeverLeavesTheWindow) {
    for (int w = 1; w <= 2000; w += 7) {
        for (int h = 1; h <= 1500; h += 11) {
            const PicturePlace p = FitPicture(w, h);
            ASSERT_GE(p.left, 0) << w << "x" << h;
            ASSERT_GE(p.top, 0) << w << "x" << h;
            ASSERT_LE(p.left + p.width, w) << w << "x" << h;
            ASSERT_LE(p.top + p.height, h) << w << "x" << h;
            ASSERT_LE(std::abs(p.width * 480 - p.height * 640), 640) << w << "x" << h;
            if (w >= 640 && h >= 480) {
                ASSERT_GE(p.scale, 1);
                ASSERT_TRUE(640 * (p.scale + 1) > w || 480 * (p.scale + 1) > h) << w << "x" << h;
            } else {
                ASSERT_EQ(p.scale, 0);
                ASSERT_TRUE(p.width == w || p.height == h) << "fills one way: " << w << "x" << h;
            }
        }
    }
}

TEST(FirstWindowScale, LargestMultipleInTheUsableArea) {
    EXPECT_EQ(FirstWindowScale(1024, 768), 1);
    EXPECT_EQ(FirstWindowScale(1280, 1024), 2);
    EXPECT_EQ(FirstWindowScale(1920, 1050), 2);  // 1440 rows would not fit
    EXPECT_EQ(FirstWindowScale(2560, 1440), 3);
    EXPECT_EQ(FirstWindowScale(3840, 2130), 4);
    EXPECT_EQ(FirstWindowScale(600, 400), 1);  // never below the picture's own size
}

}  // namespace
}  // namespace quarven
