// Cross-section drawings of the nine line types. The drawing is schematic and fixed per
// type: it names the dimensions A, B (and H, E on the waveguide) as the menu does, but does
// not scale with them.
#include "ui/crosssection.h"

#include <array>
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

void DrawDimensions(Session& s, LineType type) {
    Framebuffer& frame = s.platform.Frame();
    DrawState& d = s.draw;
    d.thickness = 1;
    d.colour = kDimension;
    auto lines = [&](std::initializer_list<Line> list) {
        for (const Line& l : list)
            DrawLine(frame, d, l.x1, l.y1, l.x2, l.y2);
    };
    auto labels = [&](std::initializer_list<Label> list) {
        for (const Label& l : list)
            WriteAttrText(s.screen, l.column, l.row, l.text);
    };
    switch (type) {
        case LineType::kCoaxial:
        case LineType::kSquareCoaxial:
        case LineType::kTrough:
            DrawCircle(frame, d, 358, 116, 3);
            lines({{360, 116, 424, 84},
                   {340, 130, 425, 130},
                   {340, 170, 425, 170},
                   {258, 208, 258, 256},
                   {382, 208, 382, 256},
                   {258, 246, 382, 246}});
            if (type == LineType::kTrough)
                lines({{215, 150, 280, 150}, {215, 212, 260, 212}, {227, 150, 227, 212}});
            labels({{39, 15, " B "}, {51, 9, "A"}, {54, 5, "Permittivity Er"}});
            if (type == LineType::kTrough) labels({{27, 11, "B/2"}});
            break;
        case LineType::kBalanced:
            lines({{425, 130, 460, 130},
                   {425, 170, 460, 170},
                   {240, 198, 400, 198},
                   {240, 175, 240, 210},
                   {400, 175, 400, 210}});
            labels({{55, 9, "A"}, {39, 12, " B "}});
            break;
        case LineType::kWireOne:
        case LineType::kWireTwo:
            lines({{340, 147, 370, 147},
                   {340, 187, 370, 187},
                   {260, 167, 290, 167},
                   {275, 167, 275, 232}});
            if (type == LineType::kWireTwo) lines({{275, 102, 275, 167}});
            labels({{44, 10, "A"}, {34, 12, "B"}, {54, 14, "Ground plane"}});
            if (type == LineType::kWireTwo) labels({{54, 6, "Ground plane"}, {34, 8, "B"}});
            break;
        case LineType::kStripline:
        case LineType::kMicrostrip: {
            const int y = type == LineType::kStripline ? 167 : 150;  // the track
            DrawCircle(frame, d, 392, 157, 3);
            lines({{180, 152, 215, 152},
                   {180, 183, 215, 183},
                   {300, 125, 300, 143},
                   {330, 125, 330, 143},
                   {392, 155, 427, 120},
                   {425, y, 460, y},
                   {425, y - 4, 460, y - 4}});
            labels({{24, 10, "B"},
                    {39, 8, "A"},
                    {34, 12, "Ground plane"},
                    {54, 7, "Permittivity Er"},
                    {58, type == LineType::kStripline ? 10 : 9, "Thickness"}});
            break;
        }
        case LineType::kWaveguide:
            lines({{400, 225, 400, 256},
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
                   {211, 138, 211, 222}});
            labels({{38, 15, " A "}, {38, 7, " H "}, {53, 11, "B"}, {26, 11, "E"}});
            break;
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
