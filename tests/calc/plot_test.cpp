// --plot: the SVG is well-formed XML without scripts or outside references, and once
// rendered by rsvg-convert its curve passes through the pixels that the first, middle and
// last values give on the axes as drawn (read from the tick labels of the picture itself).
#include "calc/plot.h"

#include <expat.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "calc_test_support.h"

namespace quarven::calc {
namespace {

using test_support::RunInProcess;

struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text;
    std::vector<std::string> groups;  // ids and classes of the enclosing <g> elements
};

struct Svg {
    bool well_formed = false;
    std::vector<Element> elements;
};

struct ParseState {
    Svg* svg;
    std::vector<std::string> groups;
    std::vector<std::size_t> open;  // indices of the elements being read
};

Svg ParseSvg(const std::string& text) {
    Svg svg;
    ParseState state{&svg, {}, {}};
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
            auto& s = *static_cast<ParseState*>(data);
            Element e;
            e.name = name;
            for (int i = 0; attributes[i]; i += 2)
                e.attributes[attributes[i]] = attributes[i + 1];
            e.groups = s.groups;
            if (e.name == "g") {
                s.groups.push_back(e.attributes.count("id") ? e.attributes["id"]
                                                            : e.attributes["class"]);
            }
            s.open.push_back(s.svg->elements.size());
            s.svg->elements.push_back(e);
        },
        [](void* data, const XML_Char* name) {
            auto& s = *static_cast<ParseState*>(data);
            if (std::string(name) == "g") s.groups.pop_back();
            s.open.pop_back();
        });
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* text, int length) {
        auto& s = *static_cast<ParseState*>(data);
        if (!s.open.empty())
            s.svg->elements[s.open.back()].text.append(text, static_cast<std::size_t>(length));
    });
    svg.well_formed =
        XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return svg;
}

bool InGroup(const Element& e, const std::string& group) {
    return std::find(e.groups.begin(), e.groups.end(), group) != e.groups.end();
}

// An axis as drawn: tick values and their pixel positions, read from the tick groups.
struct DrawnAxis {
    std::vector<std::pair<double, double>> ticks;  // (value, pixel)
    double Pixel(double value, bool log) const {
        // Between the two ticks that enclose the value, linearly or logarithmically.
        for (std::size_t i = 0; i + 1 < ticks.size(); ++i) {
            const auto [v0, p0] = ticks[i];
            const auto [v1, p1] = ticks[i + 1];
            if (value < std::min(v0, v1) || value > std::max(v0, v1)) continue;
            const double t =
                log ? std::log(value / v0) / std::log(v1 / v0) : (value - v0) / (v1 - v0);
            return p0 + t * (p1 - p0);
        }
        ADD_FAILURE() << value << " lies outside the drawn axis";
        return 0;
    }
};

DrawnAxis AxisOf(const Svg& svg, const std::string& id, bool horizontal) {
    DrawnAxis axis;
    double pixel = 0;
    for (const Element& e : svg.elements) {
        if (!InGroup(e, id) || !InGroup(e, "tick")) continue;
        if (e.name == "line")
            pixel = std::strtod(e.attributes.at(horizontal ? "x1" : "y1").c_str(), nullptr);
        if (e.name == "text") axis.ticks.emplace_back(std::strtod(e.text.c_str(), nullptr), pixel);
    }
    return axis;
}

struct Picture {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint8_t> rgba;
    // The distance to the nearest pixel of `colour` within `radius`, or a large number.
    double NearestOf(double x, double y, std::uint32_t colour, int radius) const {
        double best = 1e9;
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                const int px = static_cast<int>(std::lround(x)) + dx;
                const int py = static_cast<int>(std::lround(y)) + dy;
                if (px < 0 || py < 0 || px >= static_cast<int>(width) ||
                    py >= static_cast<int>(height))
                    continue;
                const std::uint8_t* p =
                    &rgba[(static_cast<std::size_t>(py) * width + static_cast<std::size_t>(px)) *
                          4];
                const int dr = p[0] - static_cast<int>(colour >> 16 & 0xFF);
                const int dg = p[1] - static_cast<int>(colour >> 8 & 0xFF);
                const int db = p[2] - static_cast<int>(colour & 0xFF);
                if (dr * dr + dg * dg + db * db < 40 * 40)
                    best = std::min(best, std::hypot(dx, dy));
            }
        }
        return best;
    }
};

struct Rendered {
    int status = -1;
    std::string svg_text;
    Svg svg;
    Picture png;
    std::string out;
    std::string err;
};

Rendered Render(std::vector<std::string> args) {
    Rendered r;
    char dir[] = "/tmp/quarven-plot-XXXXXX";
    if (!mkdtemp(dir)) return r;
    const std::string svg_name = std::string(dir) + "/plot.svg";
    const std::string png_name = std::string(dir) + "/plot.png";
    args.push_back("--plot");
    args.push_back(svg_name);
    const auto run = RunInProcess(args);
    r.status = run.status;
    r.out = run.out;
    r.err = run.err;
    std::ifstream file(svg_name);
    std::stringstream text;
    text << file.rdbuf();
    r.svg_text = text.str();
    r.svg = ParseSvg(r.svg_text);
    const std::string command = "rsvg-convert -o '" + png_name + "' '" + svg_name + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << "rsvg-convert (librsvg2-bin) failed";
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, png_name.c_str())) {
        image.format = PNG_FORMAT_RGBA;
        r.png.width = image.width;
        r.png.height = image.height;
        r.png.rgba.resize(PNG_IMAGE_SIZE(image));
        png_image_finish_read(&image, nullptr, r.png.rgba.data(), 0, nullptr);
    }
    std::remove(svg_name.c_str());
    std::remove(png_name.c_str());
    rmdir(dir);
    return r;
}

constexpr std::uint32_t kFirstCurve = 0x1f5fbf;

struct CurveCase {
    const char* name;
    std::vector<std::string> args;
    bool log_x;
    std::vector<std::pair<double, double>> points;  // first, middle and last (x, y)
    const char* source;
};

TEST(CalcPlot, TheCurvePassesThroughItsValuesOnTheDrawnAxes) {
    auto zo = [](double a) { return 60 * std::log(6.903 / a); };
    auto lambda = [](double f) { return 299793 / f; };
    // Cohn's exact odd mode of zero-thickness strips W = 0.15 at spacing S between planes
    // b = 0.4 apart in air: Zodd = (eta0 / 4) K(k') / K(k), k = tanh(pi W / 2b) / tanh(pi (W +
    // S) / 2b), and Zdiff = 2 Zodd.
    auto zdiff = [](double s) {
        const double pi = 3.14159265358979;
        const double k = std::tanh(pi * 0.15 / 0.8) / std::tanh(pi * (0.15 + s) / 0.8);
        return 2 * 376.730313 / 4 * std::comp_ellint_1(std::sqrt(1 - k * k)) /
               std::comp_ellint_1(k);
    };
    const CurveCase cases[] = {
        {"coax Zo against A",
         {"coax", "--sweep", "a=1:6:0.5"},
         false,
         {{1, zo(1)}, {3.5, zo(3.5)}, {6, zo(6)}},
         "Zo = 60 ln(B / A) at Er 1"},
        {"coax line lambda against a log frequency",
         {"coax", "--sweep", "freq=100:10000:x9", "--plot-y", "line_lambda_mm"},
         true,
         {{100, lambda(100)}, {1000, lambda(1000)}, {10000, lambda(10000)}},
         "Line lambda = 299793 / f at Er 1"},
        {"coupled stripline Zdiff against S",
         {"coupled-stripline", "--t", "0", "--er", "1", "--sweep", "s=0.1:1:0.1"},
         false,
         {{0.1, zdiff(0.1)}, {0.5, zdiff(0.5)}, {1, zdiff(1)}},
         "Cohn's zero-thickness odd mode"},
    };
    for (const CurveCase& c : cases) {
        const Rendered r = Render(c.args);
        ASSERT_EQ(r.status, 0) << c.name << r.err;
        ASSERT_TRUE(r.svg.well_formed) << c.name << "\n" << r.svg_text;
        ASSERT_EQ(r.png.width, 800u) << c.name;
        const DrawnAxis x = AxisOf(r.svg, "x-axis", true);
        const DrawnAxis y = AxisOf(r.svg, "y-axis-1", false);
        ASSERT_GE(x.ticks.size(), 3u) << c.name;
        ASSERT_GE(y.ticks.size(), 3u) << c.name;
        for (const auto& [xv, yv] : c.points) {
            const double px = x.Pixel(xv, c.log_x);
            const double py = y.Pixel(yv, false);
            EXPECT_LE(r.png.NearestOf(px, py, kFirstCurve, 3), 1.5)
                << c.name << ": no curve at " << xv << ", " << yv << " (" << c.source << "), pixel "
                << px << ", " << py;
        }
        // Away from the curve, in an empty corner of the plot area, there is none of it.
        EXPECT_GT(r.png.NearestOf(x.Pixel(c.points[1].first, c.log_x), y.ticks.back().second + 3,
                                  kFirstCurve, 2),
                  2)
            << c.name;
    }
}

// B below A x 1.0512711 = 3.154 mm is refused: the curve starts at B = 4, and the refused
// points are a gap, not a line down to zero.
TEST(CalcPlot, RefusedPointsAreGaps) {
    const Rendered r = Render({"coax", "--a", "3", "--sweep", "b=2:10:1"});
    EXPECT_EQ(r.status, kExitRefused);
    ASSERT_TRUE(r.svg.well_formed);
    const DrawnAxis x = AxisOf(r.svg, "x-axis", true);
    const DrawnAxis y = AxisOf(r.svg, "y-axis-1", false);
    // Zo = 60 ln(B / 3) at B = 4 and 10.
    for (const double b : {4.0, 10.0}) {
        EXPECT_LE(r.png.NearestOf(x.Pixel(b, false), y.Pixel(60 * std::log(b / 3), false),
                                  kFirstCurve, 3),
                  1.5)
            << b;
    }
    // No curve left of B = 4: scan the whole height of the plot at B = 2.5 and 3.
    for (const double b : {2.5, 3.0}) {
        for (double py = y.ticks.back().second; py <= y.ticks.front().second; py += 4)
            EXPECT_GT(r.png.NearestOf(x.Pixel(b, false), py, kFirstCurve, 2), 2) << b << ", " << py;
    }
}

TEST(CalcPlot, ThreeCurvesWithTheirOwnAxesAndATitle) {
    const Rendered r = Render({"stripline", "--er", "2.2", "--sweep", "freq=10:10000:x7",
                               "--plot-y", "loss_db_per_m,skin_depth_um,zo_ohm"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(r.svg.well_formed);
    std::vector<std::string> titles;
    int curves = 0;
    for (const Element& e : r.svg.elements) {
        if (e.name == "text" && e.attributes.count("transform")) titles.push_back(e.text);
        if (e.name == "path") ++curves;
        EXPECT_NE(e.name, "script");
        EXPECT_NE(e.name, "image");
        EXPECT_NE(e.name, "style");
        for (const auto& [name, value] : e.attributes) {
            EXPECT_EQ(name.find("href"), std::string::npos) << name;
            EXPECT_EQ(name.rfind("on", 0), std::string::npos) << name;  // no event handlers
            EXPECT_EQ(value.find("url("), std::string::npos) << value;
        }
    }
    EXPECT_EQ(curves, 3);
    EXPECT_EQ(titles, (std::vector<std::string>{"Loss per metre (dB/m)", "Skin depth@T.F. (um)",
                                                "Zo of the line (ohm)"}));
    EXPECT_EQ(r.svg.elements.front().attributes.at("version"), "1.1");
    // The title names the type, and the inputs that stay fixed.
    EXPECT_NE(r.svg_text.find(">Stripline: Loss per metre, Skin depth@T.F., Zo of the line against "
                              "Test Frequency</text>"),
              std::string::npos);
    EXPECT_NE(r.svg_text.find(">er 2.2, tand 0.01, a 1.1904 mm, b 3 mm, t 0.035 mm, Copper</text>"),
              std::string::npos);
}

// Without --plot-y a PCB line draws Zo (Zdiff on a pair), and a sweep of a target the
// dimensions it solves, as a Zo sweep of the other types draws its solved dimension.
TEST(CalcPlot, ThePcbLinesDrawTheirImpedanceOrWhatTheirTargetSolves) {
    struct Case {
        std::vector<std::string> args;
        int curves;
        std::string title;
    };
    const Case cases[] = {
        {{"cpw", "--sweep", "w=0.2:3:0.2"},
         1,
         "Coplanar waveguide: Zo of the line against Track width W"},
        {{"gcpw", "--sweep", "zo=40:60:5"},
         1,
         "Grounded coplanar waveguide: Track width W against Zo of the line"},
        {{"coupled-microstrip", "--sweep", "s=0.1:0.5:0.1"},
         1,
         "Coupled microstrip: Zdiff (2 Zodd) against Spacing S"},
        {{"coupled-microstrip", "--zdiff", "100", "--sweep", "zcomm=28:32:1"},
         2,
         "Coupled microstrip: Track width W, Spacing S against Zcomm (Zeven/2)"},
    };
    for (const Case& c : cases) {
        const Rendered r = Render(c.args);
        EXPECT_EQ(r.status, 0) << c.title << r.err;
        ASSERT_TRUE(r.svg.well_formed) << c.title;
        int curves = 0;
        for (const Element& e : r.svg.elements)
            curves += e.name == "path" ? 1 : 0;
        EXPECT_EQ(curves, c.curves) << c.title;
        EXPECT_NE(r.svg_text.find(">" + c.title + "</text>"), std::string::npos) << r.svg_text;
    }
}

TEST(CalcPlot, RoundTicks) {
    struct Case {
        double low, high;
        std::vector<double> ticks;
    };
    const Case cases[] = {
        {8.41, 115.9, {0, 20, 40, 60, 80, 100, 120}},
        {0.013, 0.0471, {0.01, 0.02, 0.03, 0.04, 0.05}},
        {-3, 7, {-4, -2, 0, 2, 4, 6, 8}},
    };
    for (const Case& c : cases) {
        const Ticks ticks = LinearTicks(c.low, c.high, 6);
        ASSERT_EQ(ticks.values.size(), c.ticks.size()) << c.low;
        for (std::size_t i = 0; i < c.ticks.size(); ++i)
            EXPECT_NEAR(ticks.values[i], c.ticks[i], 1e-12) << c.low;
    }
    EXPECT_EQ(LogTicks(10, 100000).values, (std::vector<double>{10, 100, 1000, 10000, 100000}));
    EXPECT_EQ(LogTicks(10, 1000).values, (std::vector<double>{10, 20, 50, 100, 200, 500, 1000}));
    EXPECT_EQ(LogTicks(30, 700).values, (std::vector<double>{20, 50, 100, 200, 500, 1000}));
}

// The plot is SVG: a file name ending otherwise is refused before anything is written, and
// one that cannot be written is named with the system's reason.
TEST(CalcPlot, TheFileIsSvgAndAFailedWriteSaysWhy) {
    char dir[] = "/tmp/quarven-plot-name-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string folder = dir;
    struct Case {
        std::string file;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {folder + "/x.png", kExitUsage,
         "quarven-calc: --plot draws an SVG picture: name a file ending in .svg, not " + folder +
             "/x.png\nTry 'quarven-calc --help'.\n"},
        {folder + "/x", kExitUsage,
         "quarven-calc: --plot draws an SVG picture: name a file ending in .svg, not " + folder +
             "/x\nTry 'quarven-calc --help'.\n"},
        {folder + "/missing/x.svg", kExitUsage,
         "quarven-calc: cannot write --plot " + folder +
             "/missing/x.svg: No such file or directory\n"},
        {folder + "/X.SVG", 0, ""},
    };
    for (const Case& c : cases) {
        const auto run = RunInProcess({"coax", "--sweep", "a=1:2:1", "--plot", c.file});
        EXPECT_EQ(run.status, c.status) << c.file;
        EXPECT_EQ(run.err, c.err) << c.file;
    }
    EXPECT_NE(access((folder + "/x.png").c_str(), F_OK), 0) << "nothing written as x.png";
    EXPECT_EQ(access((folder + "/X.SVG").c_str(), F_OK), 0);
    std::remove((folder + "/X.SVG").c_str());
    rmdir(dir);
}

TEST(CalcPlot, UsageErrors) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"coax", "--plot", "x.svg"},
          {"coax", "--plot-y", "zo_ohm", "--sweep", "a=1:2:1"},
          {"coax", "--sweep", "a=1:2:1", "--plot", "/nonexistent/x.svg"},
          {"coax", "--sweep", "a=1:2:1", "--plot", "x.svg", "--plot-y", "a,b,c,d"},
          {"coax", "--sweep", "a=1:2:1", "--plot", "x.svg", "--plot-y", "skin_depth_um"},
          {"cpw", "--plot", "x.svg"},
          {"cpw", "--plot-y", "zo_ohm", "--sweep", "w=1:2:1"},
          {"cpw", "--batch", "-", "--plot", "x.svg"},
          {"cpw", "--sweep", "w=1:2:1", "--plot", "x.png"},
          {"cpw", "--sweep", "w=1:2:1", "--plot", "x.svg", "--plot-y", "a,b,c,d"},
          {"coupled-stripline", "--sweep", "s=1:2:1", "--plot", "x.svg", "--plot-y", "zo_ohm"}}) {
        const auto run = RunInProcess(args);
        EXPECT_EQ(run.status, kExitUsage) << args.back();
    }
    const auto unknown =
        RunInProcess({"coax", "--sweep", "a=1:2:1", "--plot", "x.svg", "--plot-y", "zo"});
    EXPECT_NE(unknown.err.find("--plot-y: zo is not a result of coax (er tand freq_mhz zo_ohm"),
              std::string::npos)
        << unknown.err;
}

}  // namespace
}  // namespace quarven::calc
