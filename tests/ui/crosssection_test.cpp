// Pixel checks of the cross-section drawings that would catch a wrong shape or colour, and
// one PNG per line type in the build folder for looking at.
#include "ui/crosssection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "backends/headless/headless_platform.h"
#include "files/memory_filesystem.h"

namespace quarven {
namespace {

constexpr int kOrange = 4;
constexpr int kBackground = 3;
constexpr int kPlaneHatch = 10;

class CrossSection : public ::testing::Test {
  protected:
    void Draw(LineType line_type) {
        LoadFont(session.screen);
        session.engine.edit.line_type = line_type;
        DrawCrossSection(session);
        std::filesystem::create_directories(QUARVEN_PNG_DIR);
        WritePng(platform.Frame(), std::string(QUARVEN_PNG_DIR) + "/line_type_" +
                                       std::to_string(Index(line_type) + 1) + ".png");
    }
    int Pixel(int x, int y) const { return platform.Frame().At(x, y); }
    bool AnyColourIn(int colour, int x1, int y1, int x2, int y2) const {
        for (int y = y1; y <= y2; ++y) {
            for (int x = x1; x <= x2; ++x) {
                if (Pixel(x, y) == colour) return true;
            }
        }
        return false;
    }
    // The dielectric: hatch strokes in the background colour on the box colour.
    bool Hatched(int x1, int y1, int x2, int y2) const {
        std::set<int> colours;
        for (int y = y1; y <= y2; ++y) {
            for (int x = x1; x <= x2; ++x)
                colours.insert(Pixel(x, y));
        }
        return colours == std::set<int>{0, kBackground};
    }
    std::string Cells(int column, int row, int count) const {
        return ReadCells(session.screen, column, row, count);
    }

    mutable HeadlessPlatform platform;  // Frame() is a non-const call of the platform
    MemoryFileSystem files;
    Session session{platform, files};
};

TEST_F(CrossSection, CoaxialRingsAroundAHatchedDielectric) {
    Draw(LineType::kCoaxial);
    EXPECT_EQ(Pixel(320, 150), kOrange);       // inner conductor
    EXPECT_TRUE(Hatched(300, 100, 340, 120));  // dielectric between
    EXPECT_EQ(Pixel(320, 150 - 68), kOrange);  // outer conductor
    EXPECT_EQ(Pixel(320, 150 - 80), kBackground);
    EXPECT_EQ(Cells(54, 5, 15), "Permittivity Er");
    EXPECT_EQ(Cells(3, 7, 21), "Cross-section of line");
    EXPECT_TRUE(session.editor.full_redraw);
}

TEST_F(CrossSection, SquareRingIsClosedAndTheTroughOpenAtTheTop) {
    Draw(LineType::kSquareCoaxial);
    EXPECT_EQ(Pixel(320, 83), kOrange) << "top side of the square";
    EXPECT_EQ(Pixel(252, 150), kOrange);
    EXPECT_TRUE(Hatched(270, 95, 300, 120));
    Draw(LineType::kTrough);
    EXPECT_TRUE(Hatched(300, 78, 340, 87)) << "the trough's dielectric reaches the top edge";
    EXPECT_EQ(Pixel(252, 120), kOrange);
    EXPECT_EQ(Pixel(320, 217), kOrange) << "trough floor";
    EXPECT_EQ(Cells(27, 11, 3), "B/2");
}

TEST_F(CrossSection, BalancedLineHasTwoWiresAndNoDielectric) {
    Draw(LineType::kBalanced);
    EXPECT_EQ(Pixel(240, 150), kOrange);
    EXPECT_EQ(Pixel(400, 150), kOrange);
    EXPECT_EQ(Pixel(320, 150), kBackground);
    EXPECT_EQ(Cells(54, 5, 15), std::string(15, ' '));
    EXPECT_FALSE(AnyColourIn(kPlaneHatch, 0, 0, 639, 270));
}

TEST_F(CrossSection, WireLinesHatchBelowTheirPlanes) {
    Draw(LineType::kWireOne);
    EXPECT_EQ(Pixel(320, 167), kOrange);
    EXPECT_EQ(Pixel(300, 232), kOrange);
    EXPECT_TRUE(AnyColourIn(kPlaneHatch, 220, 234, 420, 250));
    EXPECT_FALSE(AnyColourIn(kPlaneHatch, 0, 0, 639, 233)) << "one plane only";
    EXPECT_FALSE(AnyColourIn(kPlaneHatch, 0, 251, 639, 270)) << "clipped to the window";
    // The strokes keep the planes' 3-pixel thickness: three lit pixels one above another.
    bool thick = false;
    for (int x = 230; x < 410 && !thick; ++x) {
        for (int y = 236; y < 248 && !thick; ++y) {
            thick = Pixel(x, y) == kPlaneHatch && Pixel(x, y + 1) == kPlaneHatch &&
                    Pixel(x, y + 2) == kPlaneHatch;
        }
    }
    EXPECT_TRUE(thick);
    Draw(LineType::kWireTwo);
    EXPECT_EQ(Pixel(300, 103), kOrange);
    EXPECT_TRUE(AnyColourIn(kPlaneHatch, 220, 85, 420, 101)) << "above the upper plane";
    EXPECT_TRUE(AnyColourIn(kPlaneHatch, 220, 234, 420, 250));
    EXPECT_EQ(Cells(54, 6, 12), "Ground plane");
}

TEST_F(CrossSection, StriplineTrackInsideAndMicrostripTrackOnTop) {
    Draw(LineType::kStripline);
    EXPECT_EQ(Pixel(315, 167), kOrange) << "track in the middle of the substrate";
    EXPECT_TRUE(Hatched(230, 155, 290, 180));
    EXPECT_EQ(Pixel(250, 150), kOrange) << "upper plane";
    EXPECT_EQ(Pixel(250, 184), kOrange) << "lower plane";
    EXPECT_EQ(Cells(58, 10, 9), "Thickness");
    Draw(LineType::kMicrostrip);
    EXPECT_EQ(Pixel(315, 150), kOrange) << "track on top of the substrate";
    EXPECT_NE(Pixel(315, 167), kOrange);
    EXPECT_NE(Pixel(250, 150), kOrange) << "no upper plane";
    EXPECT_EQ(Pixel(250, 184), kOrange);
    EXPECT_EQ(Cells(58, 9, 9), "Thickness");
}

TEST_F(CrossSection, WaveguideWallsAndItsFourDimensions) {
    Draw(LineType::kWaveguide);
    EXPECT_EQ(Pixel(233, 180), kOrange);
    EXPECT_EQ(Pixel(404, 180), kOrange);
    EXPECT_EQ(Pixel(320, 180), kBackground) << "hollow";
    EXPECT_EQ(Cells(38, 15, 3), " A ");
    EXPECT_EQ(Cells(38, 7, 3), " H ");
    EXPECT_EQ(Cells(53, 11, 1), "B");
    EXPECT_EQ(Cells(26, 11, 1), "E");
    EXPECT_EQ(Cells(54, 5, 15), std::string(15, ' '));
}

TEST_F(CrossSection, LowerBoxAndTitle) {
    Draw(LineType::kCoaxial);
    EXPECT_EQ(Pixel(84 + 5, 300), 15);  // outer frame
    EXPECT_EQ(Pixel(84 + 8, 300), 15);  // inner frame
    EXPECT_EQ(Pixel(200, 300), 0);      // box inside
    EXPECT_EQ(Pixel(316, 350), 15);     // divider
    // "Coaxial line", 12 letters, double size from column 40 - 12.
    EXPECT_EQ(Cells(28, 1, 1), "C");
}

}  // namespace
}  // namespace quarven
