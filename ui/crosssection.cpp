// Cross-section drawings of the nine line types. The drawing is schematic and fixed per
// type: it names the dimensions A, B (and H, E on the waveguide) as the menu does, but does
// not scale with them.
#include "ui/crosssection.h"

#include <array>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

namespace quarven {
namespace {

constexpr int kConductor = 4;    // orange: conductors and ground planes
constexpr int kDielectric = 3;   // hatch colour: the background colour on the box colour
constexpr int kPlaneHatch = 10;  // light green under the ground planes of the wire lines
constexpr int kDimension = 15;   // white dimension lines

// The square ring of the square coaxial and trough lines, 10 pixels thick, as one path.
constexpr std::array<Point, 11> kSquareRing{{{248, 78},
                                             {392, 78},
                                             {392, 222},
                                             {248, 222},
                                             {248, 212},
                                             {382, 212},
                                             {382, 88},
                                             {258, 88},
                                             {258, 212},
                                             {248, 212},
                                             {248, 78}}};

struct Line {
    int x1, y1, x2, y2;
};

struct Label {
    int column, row;
    std::string_view text;
};

void SolidFill(DrawState& d) {
    d.hatched = false;
    d.fill_colour = kConductor;
}

void HatchFill(DrawState& d) {
    d.hatched = true;
    d.fill_colour = kDielectric;
}

// 31 strokes of hatching below (or above) a ground plane, in a clip window 17 pixels high.
void HatchPlane(Framebuffer& frame, DrawState& d, int top, int bottom) {
    d.colour = kPlaneHatch;
    SetClipWindow(d, 220, top, 420, bottom);
    for (int i = -2; i <= 28; ++i)
        DrawLine(frame, d, 7 * i, 17, 7 * i + 18, -1);
    ResetClipWindow(d);
}

void DrawConductors(Session& s, LineType type) {
    Framebuffer& frame = s.platform.Frame();
    DrawState& d = s.draw;
    switch (type) {
        case LineType::kCoaxial:
            FillEllipse(frame, d, 320, 150, 73, 73);  // outer conductor
            HatchFill(d);
            FillEllipse(frame, d, 320, 150, 63, 63);  // dielectric
            SolidFill(d);
            FillEllipse(frame, d, 320, 150, 20, 20);  // inner conductor
            break;
        case LineType::kSquareCoaxial:
        case LineType::kTrough:
            FillPolygon(frame, d, kSquareRing);
            HatchFill(d);
            // The trough's dielectric also covers the top side of the ring: open upwards.
            if (type == LineType::kSquareCoaxial) {
                Bar(frame, d, 258, 88, 382, 212);
            } else {
                Bar(frame, d, 258, 78, 382, 212);
            }
            SolidFill(d);
            FillEllipse(frame, d, 320, 150, 20, 20);
            break;
        case LineType::kBalanced:
            FillEllipse(frame, d, 240, 150, 20, 20);
            FillEllipse(frame, d, 400, 150, 20, 20);
            break;
        case LineType::kWireOne:
        case LineType::kWireTwo:
            FillEllipse(frame, d, 320, 167, 20, 20);
            d.thickness = 3;
            DrawLine(frame, d, 220, 232, 420, 232);                                  // ground plane
            if (type == LineType::kWireTwo) DrawLine(frame, d, 220, 103, 420, 103);  // upper plane
            // The hatch strokes keep the planes' 3-pixel thickness.
            HatchPlane(frame, d, 234, 250);
            if (type == LineType::kWireTwo) HatchPlane(frame, d, 85, 101);
            break;
        case LineType::kStripline:
        case LineType::kMicrostrip: {
            const int track_y = type == LineType::kStripline ? 167 : 150;
            d.thickness = 3;
            HatchFill(d);
            Bar(frame, d, 220, 152, 420, 183);       // substrate
            DrawLine(frame, d, 220, 184, 420, 184);  // ground plane
            DrawLine(frame, d, 300, track_y, 330, track_y);
            if (type == LineType::kStripline)
                DrawLine(frame, d, 220, 150, 420, 150);  // upper plane
            break;
        }
        case LineType::kWaveguide:
            d.thickness = 3;
            DrawRectangle(frame, d, 232, 140, 405, 220);
            DrawRectangle(frame, d, 235, 143, 402, 217);
            break;
    }
}

// The dimension lines and labels of each drawing, in white: a small circle on the inner
// conductor or the track where it has one, lines, and labels; each in two parts, so that the
// line types that add to another's drawing share its first part.
struct Circle {
    int x, y, radius;
};
struct DimensionDrawing {
    std::optional<Circle> circle;
    std::span<const Line> lines;
    std::span<const Line> more_lines;
    std::span<const Label> labels;
    std::span<const Label> more_labels;
};

constexpr Circle kInnerConductorMark{358, 116, 3};
constexpr std::array<Line, 6> kCoaxialLines{{{360, 116, 424, 84},
                                             {340, 130, 425, 130},
                                             {340, 170, 425, 170},
                                             {258, 208, 258, 256},
                                             {382, 208, 382, 256},
                                             {258, 246, 382, 246}}};
constexpr std::array<Label, 3> kCoaxialLabels{
    {{39, 15, " B "}, {51, 9, "A"}, {54, 5, "Permittivity Er"}}};
// The trough's half height B/2.
constexpr std::array<Line, 3> kTroughLines{
    {{215, 150, 280, 150}, {215, 212, 260, 212}, {227, 150, 227, 212}}};
constexpr std::array<Label, 1> kTroughLabels{{{27, 11, "B/2"}}};

constexpr std::array<Line, 5> kBalancedLines{{{425, 130, 460, 130},
                                              {425, 170, 460, 170},
                                              {240, 198, 400, 198},
                                              {240, 175, 240, 210},
                                              {400, 175, 400, 210}}};
constexpr std::array<Label, 2> kBalancedLabels{{{55, 9, "A"}, {39, 12, " B "}}};

constexpr std::array<Line, 4> kWireLines{
    {{340, 147, 370, 147}, {340, 187, 370, 187}, {260, 167, 290, 167}, {275, 167, 275, 232}}};
constexpr std::array<Label, 3> kWireLabels{
    {{44, 10, "A"}, {34, 12, "B"}, {54, 14, "Ground plane"}}};
// Wire line Two: the upper plane and its spacing.
constexpr std::array<Line, 1> kWireTwoLines{{{275, 102, 275, 167}}};
constexpr std::array<Label, 2> kWireTwoLabels{{{54, 6, "Ground plane"}, {34, 8, "B"}}};

constexpr Circle kTrackMark{392, 157, 3};
constexpr std::array<Line, 5> kPlanarLines{{{180, 152, 215, 152},
                                            {180, 183, 215, 183},
                                            {300, 125, 300, 143},
                                            {330, 125, 330, 143},
                                            {392, 155, 427, 120}}};
constexpr std::array<Label, 4> kPlanarLabels{
    {{24, 10, "B"}, {39, 8, "A"}, {34, 12, "Ground plane"}, {54, 7, "Permittivity Er"}}};
// The thickness of the track, midway between the planes of the stripline, on the substrate
// of the microstrip.
constexpr std::array<Line, 2> kStriplineTrackLines{{{425, 167, 460, 167}, {425, 163, 460, 163}}};
constexpr std::array<Label, 1> kStriplineTrackLabels{{{58, 10, "Thickness"}}};
constexpr std::array<Line, 2> kMicrostripTrackLines{{{425, 150, 460, 150}, {425, 146, 460, 146}}};
constexpr std::array<Label, 1> kMicrostripTrackLabels{{{58, 9, "Thickness"}}};

constexpr std::array<Line, 12> kWaveguideLines{{{400, 225, 400, 256},
                                                {237, 246, 400, 246},
                                                {237, 225, 237, 256},
                                                {407, 110, 407, 136},
                                                {230, 120, 406, 120},
                                                {230, 110, 230, 136},
                                                {410, 145, 440, 145},
                                                {410, 215, 440, 215},
                                                {427, 145, 427, 215},
                                                {200, 138, 227, 138},
                                                {200, 222, 227, 222},
                                                {211, 138, 211, 222}}};
constexpr std::array<Label, 4> kWaveguideLabels{
    {{38, 15, " A "}, {38, 7, " H "}, {53, 11, "B"}, {26, 11, "E"}}};

// By line type, in the menu's order.
constexpr std::array<DimensionDrawing, kLineTypeCount> kDimensionDrawings{{
    {kInnerConductorMark, kCoaxialLines, {}, kCoaxialLabels, {}},
    {kInnerConductorMark, kCoaxialLines, {}, kCoaxialLabels, {}},
    {kInnerConductorMark, kCoaxialLines, kTroughLines, kCoaxialLabels, kTroughLabels},
    {std::nullopt, kBalancedLines, {}, kBalancedLabels, {}},
    {std::nullopt, kWireLines, {}, kWireLabels, {}},
    {std::nullopt, kWireLines, kWireTwoLines, kWireLabels, kWireTwoLabels},
    {kTrackMark, kPlanarLines, kStriplineTrackLines, kPlanarLabels, kStriplineTrackLabels},
    {kTrackMark, kPlanarLines, kMicrostripTrackLines, kPlanarLabels, kMicrostripTrackLabels},
    {std::nullopt, kWaveguideLines, {}, kWaveguideLabels, {}},
}};

void DrawDimensions(Session& s, LineType type) {
    Framebuffer& frame = s.platform.Frame();
    DrawState& d = s.draw;
    d.thickness = 1;
    d.colour = kDimension;
    const DimensionDrawing& drawing = kDimensionDrawings[Index(type)];
    if (drawing.circle)
        DrawCircle(frame, d, drawing.circle->x, drawing.circle->y, drawing.circle->radius);
    for (const std::span<const Line> part : {drawing.lines, drawing.more_lines}) {
        for (const Line& l : part)
            DrawLine(frame, d, l.x1, l.y1, l.x2, l.y2);
    }
    for (const std::span<const Label> part : {drawing.labels, drawing.more_labels}) {
        for (const Label& l : part)
            WriteAttrText(s.screen, l.column, l.row, l.text);
    }
}

}  // namespace

void DrawCrossSection(Session& s) {
    const LineType type = s.engine.edit.line_type;
    ClearScreen(s.screen, 3);  // leaves the attribute at 156 for every label below
    s.editor.full_redraw = true;
    const std::string_view name = LineTypeName(type);
    BigTitle(s.screen, 1, name);
    ShowScreenTitle(s, name);

    s.draw = DrawState{};
    s.draw.colour = kConductor;
    SolidFill(s.draw);
    DrawConductors(s, type);
    DrawDimensions(s, type);
    WriteAttrText(s.screen, 3, 7, "Cross-section of line");

    FramedBox(s.screen, 84, 272, 548, 430);
    s.draw.colour = kDimension;
    s.draw.thickness = 1;
    DrawLine(s.platform.Frame(), s.draw, 316, 280, 316, 421);  // menu | electrical data
}

}  // namespace quarven
