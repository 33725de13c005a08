// The drawing primitives on a bare framebuffer. Every expected picture is drawn by hand from the
// shape's geometry: end points and corners inclusive, a 3-pixel line one pixel wider on each
// side of its path, a filled shape made of the pixels whose centres lie inside it with a
// 1-pixel outline on its edge (the shape's pixels that have a neighbour outside it), the
// cross-hatch bytes 81 42 24 18 18 24 42 81, and clip-window coordinates counted from the
// window's top-left with nothing drawn outside it. Where the rasteriser may decide a pixel
// either way (a pixel centre on the boundary, the outer corner of a thick frame) the picture
// shows "?".
#include "screen/draw.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quarven {
namespace {

constexpr std::uint8_t kUntouched = 1;  // the colour every test frame starts with

// A hand-drawn picture placed on the screen. Legend: "." untouched, a hex digit that colour,
// "?" either (untouched or any colour).
struct Placed {
    int left, top;
    std::vector<std::string_view> rows;
};

constexpr std::string_view kHexDigits = "0123456789abcdef";

int ColourOf(char legend) {
    return legend == '.' ? kUntouched : static_cast<int>(kHexDigits.find(legend));
}

std::string Actual(const Framebuffer& frame, const Placed& p) {
    std::ostringstream out;
    for (std::size_t r = 0; r < p.rows.size(); ++r) {
        for (std::size_t c = 0; c < p.rows[r].size(); ++c) {
            const int v = frame.At(p.left + static_cast<int>(c), p.top + static_cast<int>(r));
            out << (v == kUntouched ? '.' : kHexDigits[static_cast<std::size_t>(v)]);
        }
        out << '\n';
    }
    return out.str();
}

// The pictures match where they are placed, and every pixel outside them is untouched.
::testing::AssertionResult Shows(const Framebuffer& frame, const std::vector<Placed>& pictures) {
    std::vector<bool> covered(frame.pixels.size(), false);
    for (const Placed& p : pictures) {
        for (std::size_t r = 0; r < p.rows.size(); ++r) {
            for (std::size_t c = 0; c < p.rows[r].size(); ++c) {
                const int x = p.left + static_cast<int>(c);
                const int y = p.top + static_cast<int>(r);
                covered[static_cast<std::size_t>(y * Framebuffer::kWidth + x)] = true;
                const char want = p.rows[r][c];
                const int got = frame.At(x, y);
                const bool ok = want == '?' || got == ColourOf(want);
                if (!ok) {
                    return ::testing::AssertionFailure()
                           << "pixel (" << x << ", " << y << ") is " << got << ", drawn:\n"
                           << Actual(frame, p);
                }
            }
        }
    }
    for (int y = 0; y < Framebuffer::kHeight; ++y) {
        for (int x = 0; x < Framebuffer::kWidth; ++x) {
            if (!covered[static_cast<std::size_t>(y * Framebuffer::kWidth + x)] &&
                frame.At(x, y) != kUntouched) {
                return ::testing::AssertionFailure()
                       << "stray pixel (" << x << ", " << y << ") = " << int{frame.At(x, y)};
            }
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Shows(const Framebuffer& frame, int left, int top,
                                 std::vector<std::string_view> rows) {
    return Shows(frame, {Placed{left, top, std::move(rows)}});
}

class DrawTest : public ::testing::Test {
  protected:
    DrawTest() { frame->pixels.fill(kUntouched); }
    std::unique_ptr<Framebuffer> frame = std::make_unique<Framebuffer>();
    DrawState state;
};

TEST_F(DrawTest, ThinLineIsTheSameWhicheverEndItStartsFrom) {
    // From (0, 0) to (6, 2): y = x / 3 rounds to 0 0 1 1 1 2 2, with no ties.
    const Placed expected{0, 0, {"77.....", "..777..", ".....77"}};
    state.colour = 7;
    DrawLine(*frame, state, 0, 0, 6, 2);
    EXPECT_TRUE(Shows(*frame, {expected}));
    frame->pixels.fill(kUntouched);
    DrawLine(*frame, state, 6, 2, 0, 0);
    EXPECT_TRUE(Shows(*frame, {expected}));

    frame->pixels.fill(kUntouched);
    DrawLine(*frame, state, 3, 3, 3, 3);  // both end points inclusive: one pixel
    EXPECT_TRUE(Shows(*frame, 3, 3, {"7"}));
}

TEST_F(DrawTest, ThreePixelLinesWidenAcrossTheirPath) {
    state.colour = 4;
    state.thickness = 3;
    DrawLine(*frame, state, 2, 2, 9, 2);   // rows 1..3
    DrawLine(*frame, state, 5, 6, 5, 10);  // columns 4..6
    EXPECT_TRUE(Shows(*frame, 0, 0,
                      {
                          "...........",
                          "..44444444.",
                          "..44444444.",
                          "..44444444.",
                          "...........",
                          "...........",
                          "....444....",
                          "....444....",
                          "....444....",
                          "....444....",
                          "....444....",
                          "...........",
                      }));
}

TEST_F(DrawTest, ThickRectangleIsAThreePixelFrame) {
    // Each side is 3 pixels wide, centred on the corner coordinates (2, 2) and (9, 7); the
    // outermost corner pixels are the rasteriser's choice.
    state.colour = 4;
    state.thickness = 3;
    DrawRectangle(*frame, state, 2, 2, 9, 7);
    EXPECT_TRUE(Shows(*frame, 0, 0,
                      {
                          "............",
                          ".?44444444?.",
                          ".4444444444.",
                          ".4444444444.",
                          ".444....444.",
                          ".444....444.",
                          ".4444444444.",
                          ".4444444444.",
                          ".?44444444?.",
                          "............",
                      }));
}

TEST_F(DrawTest, PolygonRingKeepsItsHole) {
    // The square ring of the square coaxial drawing, small: outer square (1, 1)-(10, 10), inner
    // (3, 3)-(8, 8), traced as one path with a seam along y = 8 from the outer to the inner
    // square. Outline (4) on every edge, the seam included; fill (9) between the squares; the
    // hole inside the inner outline untouched.
    state.colour = 4;
    state.fill_colour = 9;
    const std::array<Point, 11> ring{{{1, 1},
                                      {10, 1},
                                      {10, 10},
                                      {1, 10},
                                      {1, 8},
                                      {8, 8},
                                      {8, 3},
                                      {3, 3},
                                      {3, 8},
                                      {1, 8},
                                      {1, 1}}};
    FillPolygon(*frame, state, ring);
    EXPECT_TRUE(Shows(*frame, 0, 0,
                      {
                          "............",
                          ".4444444444.",
                          ".4999999994.",
                          ".4944444494.",
                          ".494....494.",
                          ".494....494.",
                          ".494....494.",
                          ".494....494.",
                          ".4444444494.",
                          ".4999999994.",
                          ".4444444444.",
                          "............",
                      }));
}

TEST_F(DrawTest, PolygonFillStaysInsideASlantedEdge) {
    // Right triangle (1, 1), (7, 1), (1, 7): the 45-degree edge is the diagonal x + y = 8.
    // Pixels whose centres lie inside are filled; those the edge halves are "?"; beyond the
    // edge nothing is drawn.
    state.colour = 4;
    state.fill_colour = 9;
    const std::array<Point, 3> triangle{{{1, 1}, {7, 1}, {1, 7}}};
    FillPolygon(*frame, state, triangle);
    EXPECT_TRUE(Shows(*frame, 0, 0,
                      {
                          ".........",
                          ".4444444.",
                          ".4999?4..",
                          ".499?4...",
                          ".49?4....",
                          ".4?4.....",
                          ".44......",
                          ".4.......",
                          ".........",
                      }));
}

TEST_F(DrawTest, CrossHatchFollowsTheScreenNotTheShape) {
    // The pattern bit of pixel (x, y) is bit 7 - x mod 8 of byte y mod 8, in colour 3 on
    // colour 0. A bar has no outline.
    state.colour = 4;
    state.fill_colour = 3;
    state.hatched = true;
    Bar(*frame, state, 0, 0, 9, 7);
    Bar(*frame, state, 12, 1, 19, 3);  // x mod 8 starts at 4, y mod 8 at 1
    EXPECT_TRUE(Shows(*frame, 0, 0,
                      {
                          "3000000330..........",
                          "0300003003..00300300",
                          "0030030000..03000030",
                          "0003300000..30000003",
                          "0003300000..........",
                          "0030030000..........",
                          "0300003003..........",
                          "3000000330..........",
                      }));
}

// The ellipse of radii 6 and 3, filled 9 and outlined 4. Half widths of its rows, from the
// pixel centres inside (x/6)^2 + (y/3)^2 <= 1: row 0 reaches 6, rows 1 reach 5.66 (so column 6
// there is the rasteriser's choice), rows 2 reach 4.47, rows 3 only the centre column.
TEST_F(DrawTest, FilledEllipseHasAOnePixelOutline) {
    state.colour = 4;
    state.fill_colour = 9;
    FillEllipse(*frame, state, 8, 5, 6, 3);
    EXPECT_TRUE(Shows(*frame, 2, 2,
                      {
                          "......4......",
                          "..444494444..",
                          "?49999999994?",
                          "4999999999994",
                          "?49999999994?",
                          "..444494444..",
                          "......4......",
                      }));
}

// A larger ellipse, checked against its equation instead of a picture: inside and outside
// away from the boundary, the four extreme points, and the outline as exactly the shape's
// pixels that have a side neighbour outside the shape, so it is closed and one pixel wide.
TEST_F(DrawTest, LargeFilledEllipseIsOutlinedWhereItsFillEnds) {
    constexpr int cx = 100, cy = 80, rx = 40, ry = 24;
    state.colour = 4;
    state.fill_colour = 9;
    FillEllipse(*frame, state, cx, cy, rx, ry);
    auto in_shape = [&](int x, int y) { return frame->At(x, y) != kUntouched; };
    int wrong = 0;
    for (int y = cy - ry - 2; y <= cy + ry + 2; ++y) {
        for (int x = cx - rx - 2; x <= cx + rx + 2; ++x) {
            const double u = static_cast<double>(x - cx) / rx;
            const double v = static_cast<double>(y - cy) / ry;
            const double r2 = u * u + v * v;
            const int p = frame->At(x, y);
            if (r2 <= 0.85 && p != 9) ++wrong;           // well inside: fill
            if (r2 >= 1.15 && p != kUntouched) ++wrong;  // well outside: nothing
            if (p == kUntouched) continue;
            const bool edge = !in_shape(x - 1, y) || !in_shape(x + 1, y) || !in_shape(x, y - 1) ||
                              !in_shape(x, y + 1);
            if (p != (edge ? 4 : 9)) ++wrong;
            // Mirror images are drawn alike.
            if (frame->At(2 * cx - x, y) != p || frame->At(x, 2 * cy - y) != p) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(frame->At(cx - rx, cy), 4);
    EXPECT_EQ(frame->At(cx + rx, cy), 4);
    EXPECT_EQ(frame->At(cx, cy - ry), 4);
    EXPECT_EQ(frame->At(cx, cy + ry), 4);
    EXPECT_EQ(frame->At(cx + rx + 1, cy), kUntouched);
    EXPECT_EQ(frame->At(cx, cy + ry + 1), kUntouched);
}

// Drawing in the clip window (4, 3)-(11, 8): window coordinates 0..7 across and 0..5 down.
// Each picture shows the window with a margin of two pixels, from screen (2, 1).
struct ClipCase {
    const char* name;
    std::function<void(Framebuffer&, DrawState&)> draw;
    std::vector<std::string_view> picture;
};

TEST_F(DrawTest, ClipWindowCutsAtEveryEdge) {
    const ClipCase cases[] = {
        {"bar larger than the window fills it exactly",
         [](Framebuffer& f, DrawState& s) { Bar(f, s, -5, -5, 20, 20); },
         {
             "............",
             "............",
             "..99999999..",
             "..99999999..",
             "..99999999..",
             "..99999999..",
             "..99999999..",
             "..99999999..",
             "............",
             "............",
         }},
        {"lines crossing all four edges",
         [](Framebuffer& f, DrawState& s) {
             DrawLine(f, s, -3, 2, 10, 2);
             DrawLine(f, s, 3, -4, 3, 9);
         },
         {
             "............",
             "............",
             ".....2......",
             ".....2......",
             "..22222222..",
             ".....2......",
             ".....2......",
             ".....2......",
             "............",
             "............",
         }},
        {"3-pixel lines on the top and right edges lose their outer pixels",
         [](Framebuffer& f, DrawState& s) {
             s.thickness = 3;
             DrawLine(f, s, 0, 0, 5, 0);
             DrawLine(f, s, 7, 2, 7, 5);
         },
         {
             "............",
             "............",
             "..222222....",
             "..222222....",
             "........22..",
             "........22..",
             "........22..",
             "........22..",
             "............",
             "............",
         }},
        {"ellipse on the top-left corner shows its lower right quarter",
         [](Framebuffer& f, DrawState& s) { FillEllipse(f, s, 0, 0, 6, 3); },
         {
             "............",
             "............",
             "..9999992...",
             "..999992?...",
             "..92222.....",
             "..2.........",
             "............",
             "............",
             "............",
             "............",
         }},
        {"ellipse on the bottom-right corner shows its upper left quarter",
         [](Framebuffer& f, DrawState& s) { FillEllipse(f, s, 7, 5, 6, 3); },
         {
             "............",
             "............",
             "............",
             "............",
             ".........2..",
             ".....22229..",
             "...?299999..",
             "...2999999..",
             "............",
             "............",
         }},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        frame->pixels.fill(kUntouched);
        state = DrawState{};
        state.colour = 2;
        state.fill_colour = 9;
        SetClipWindow(state, 4, 3, 11, 8);
        c.draw(*frame, state);
        EXPECT_TRUE(Shows(*frame, {{2, 1, c.picture}}));
    }
}

TEST_F(DrawTest, ScreenEdgesClipWithoutWrappingRound) {
    // With the whole screen as window, shapes hanging over an edge keep only their on-screen
    // part; a line leaving the right edge must not reappear at the left of the next row.
    state.colour = 6;
    state.fill_colour = 6;
    DrawLine(*frame, state, -3, 0, 2, 0);
    DrawLine(*frame, state, 636, 1, 645, 1);
    DrawLine(*frame, state, 1, -4, 1, 1);
    Bar(*frame, state, 637, 477, 645, 485);
    state.thickness = 3;
    DrawLine(*frame, state, 630, 479, 633, 479);
    EXPECT_TRUE(Shows(
        *frame, {
                    {0, 0, {"666.....", ".6......", "........"}},
                    {632, 0, {"........", "....6666"}},
                    {628, 476, {"............", ".........666", "..6666...666", "..6666...666"}},
                }));
}

}  // namespace
}  // namespace quarven
