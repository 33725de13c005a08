// The store of every input of every line type, and the fixed catalogue data that names,
// lays out and bounds those inputs. No calculation lives here.
// Standard library only: never include anything of screen/, ui/ or a platform.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quarven {

// The nine line types, in the order of the front page menu and of the configuration file.
enum class LineType : std::uint8_t {
    kCoaxial,
    kSquareCoaxial,
    kTrough,
    kBalanced,
    kWireOne,
    kWireTwo,
    kStripline,
    kMicrostrip,
    kWaveguide,
};
inline constexpr int kLineTypeCount = 9;

// The position of a line type in the menu and in every per-type table; the one conversion.
constexpr std::size_t Index(LineType type) {
    return static_cast<std::size_t>(type);
}
// The line type at menu position `index`, 0..8.
constexpr LineType LineTypeAt(int index) {
    return static_cast<LineType>(index);
}
inline constexpr std::array<LineType, kLineTypeCount> kLineTypes{
    LineType::kCoaxial,   LineType::kSquareCoaxial, LineType::kTrough,
    LineType::kBalanced,  LineType::kWireOne,       LineType::kWireTwo,
    LineType::kStripline, LineType::kMicrostrip,    LineType::kWaveguide,
};
static_assert(Index(kLineTypes.back()) + 1 == kLineTypeCount);

// The TEM lines of closed form: the coaxial family and the wire lines (menu items 1 to 6).
constexpr bool IsTemLine(LineType type) {
    return type <= LineType::kWireTwo;
}
// Round, square and trough outer conductors around a round inner one (menu items 1 to 3).
constexpr bool IsCoaxialFamily(LineType type) {
    return type <= LineType::kTrough;
}
// A track over or between ground planes (menu items 7 and 8).
constexpr bool IsPlanar(LineType type) {
    return type == LineType::kStripline || type == LineType::kMicrostrip;
}
constexpr bool IsWaveguide(LineType type) {
    return type == LineType::kWaveguide;
}

inline constexpr int kFirstSlot = 18;
inline constexpr int kLastSlot = 76;
inline constexpr int kMetalSlot = 36;
inline constexpr int kCatalogueSlot = 76;
inline constexpr int kFirstRow = 18;

// The menu rows of the line screens, 18..24: the screen row of each input, and with LineBase
// the slot that stores it.
namespace row {
// The TEM and planar lines.
inline constexpr int kPermittivity = 18;  // Permittivity Er
inline constexpr int kLossTangent = 19;
inline constexpr int kTestFrequency = 20;
inline constexpr int kZo = 21;          // Zo of the line
inline constexpr int kDimensionA = 22;  // inner conductor, wire or track width
inline constexpr int kDimensionB = 23;  // outer size, spacing or height
inline constexpr int kThickness = 24;   // track thickness: stripline and microstrip only
// The waveguide.
inline constexpr int kGuideFrequency = 18;
inline constexpr int kGuideA = 19;  // inside width
inline constexpr int kGuideB = 20;  // inside height
inline constexpr int kWallThickness = 21;
inline constexpr int kWavelengths = 22;
inline constexpr int kGuideH = 23;  // outside width, computed
inline constexpr int kGuideE = 24;  // outside height, computed
}  // namespace row
static_assert(row::kPermittivity == kFirstRow && row::kGuideFrequency == kFirstRow);

inline constexpr std::array<std::string_view, kLineTypeCount> kLineTypeNames{{
    "1 Coaxial line",
    "2 Square coaxial",
    "3 Trough line",
    "4 Balanced line",
    "5 Wire line One",
    "6 Wire line Two",
    "7 Stripline",
    "8 Microstrip",
    "9 Waveguide",
}};

// The name of a line type as its screen's title shows it: the menu entry without its number.
constexpr std::string_view LineTypeName(LineType type) {
    return kLineTypeNames[Index(type)].substr(2);
}

// First slot of each line type minus 18: the slot of an input is LineBase + menu row.
inline constexpr std::array<int, kLineTypeCount> kLineBase{0, 6, 12, 19, 25, 31, 37, 44, 51};

// Last menu row that a line type shows.
constexpr int LastRow(LineType line_type) {
    return IsTemLine(line_type) ? row::kDimensionB : row::kThickness;
}
// Last menu row that the cursor reaches: the waveguide shows Dimensions H and E on its last
// two rows, but computes them from the inside size and the wall.
constexpr int LastEditableRow(LineType line_type) {
    return IsWaveguide(line_type) ? row::kWavelengths : LastRow(line_type);
}

// Row labels by InputIndex (18..31); some hold 14 characters.
inline constexpr std::array<std::string_view, 32> kLabelTable{{
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "Permittivity Er",  // 18
    "Loss tangent   ",  // 19
    "Test Frequency",   // 20
    "Zo of the line ",  // 21
    "Dimension A    ",  // 22
    "Dimension B   ",   // 23
    "Track thickness",  // 24
    "Guide frequency",  // 25
    "Dimension A   ",   // 26
    "Dimension B    ",  // 27
    "Wall thickness ",  // 28
    "Wavelengths   ",   // 29
    "Dimension H    ",  // 30
    "Dimension E    ",  // 31
}};

// The index of input `row` of `line_type` in the tables by input kind (labels, formats,
// limits, the calculator's keys): the menu row on the TEM and planar lines (18..24), 7 on
// from it on the waveguide (25..31). The one place where a row becomes such an index.
constexpr std::size_t InputIndex(LineType line_type, int row) {
    return static_cast<std::size_t>(row + (IsWaveguide(line_type) ? 7 : 0));
}

struct Metal {
    std::string_view name;  // nine characters, blank padded
    float conductivity_s_per_m;
};
inline constexpr std::array<Metal, 8> kMetalTable{{
    {"Silver   ", 62000000.0f},
    {"Copper   ", 58000000.0f},
    {"Gold     ", 41000000.0f},
    {"Aluminium", 35400000.0f},
    {"Al 1100  ", 20000000.0f},
    {"Zinc     ", 17400000.0f},
    {"Brass    ", 15600000.0f},
    {"Tin      ", 8700000.0f},
}};

// Per-type constants of the TEM lines (IsTemLine), by Index.
struct LineConstant {
    float min_zo_at_er1;    // lowest Zo at Er = 1
    float max_zo_factor_a;  // ratio factor for the upper Zo limit when A was entered last
    float max_zo_factor_b;  // ... when B was entered last
    float outer_factor;     // B / outer_factor is the equivalent round outer diameter
    float max_zo_ratio;     // cap on the ratio (on acosh for the balanced line)
    float max_ratio_ba;     // largest B/A the dimension limits allow
    float min_ratio_ba;     // smallest B/A
    float max_dimension_b;  // absolute upper limit of B, mm
};
inline constexpr std::array<LineConstant, 6> kLineConstants{{
    {3.0f, 1.0f, 1.0f, 1.0f, 785.772f, 785.772f, 1.0512711f, 1000.0f},
    {5.0f, 1.0f, 1.0f, 0.7854f, 740.75f, 740.75f, 1.0642f, 1000.0f},
    {50.0f, 1.16775f, 1.16775f, 1.05f, 785.772f, 672.891f, 1.97f, 1000.0f},
    {50.0f, 1.0f, 1.0f, 1.0f, 8.333333f, 2080.13f, 1.088069f, 1000.0f},
    {100.0f, 0.8f, 4.0f, 1.0f, 148.413f, 37.1033f, 1.323622f, 200.0f},
    {31.75f, 0.2543f, 2.545f, 1.0f, 64.5f, 25.3291f, 0.666667f, 100.0f},
}};

// Slot contents at program start (slots 0..17 are unused).
inline constexpr std::array<float, kLastSlot + 1> kDefaultSlots{{
    0,        0,         0,         0,       0,       0,      0,      0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0,        1.0f,      0.000001f, 1000.0f, 50.0f,   3.0f,   6.903f,  // 18..23 coaxial
    1.0f,     0.000001f, 1000.0f,   50.0f,   3.0f,    6.517f,          // 24..29 square coaxial
    1.0f,     0.000001f, 1000.0f,   50.0f,   3.0f,    8.967f,          // 30..35 trough
    1.0f,                                                              // 36 metal index (Copper)
    1.0f,     0.000001f, 100.0f,    300.0f,  3.0f,    18.4f,           // 37..42 balanced
    1.0f,     0.000001f, 100.0f,    150.0f,  2.0f,    6.091f,          // 43..48 wire line one
    1.0f,     0.000001f, 100.0f,    150.0f,  2.0f,    9.568f,          // 49..54 wire line two
    4.8f,     0.01f,     1000.0f,   50.0f,   1.1904f, 3.0f,   0.035f,  // 55..61 stripline
    4.8f,     0.01f,     100.0f,    50.0f,   2.6474f, 1.5f,   0.035f,  // 62..68 microstrip
    10000.0f, 22.86f,    10.16f,    1.27f,   0.5f,    25.4f,  12.7f,   // 69..75 waveguide
    15.0f,                                                             // 76 catalogue index (WR 90)
}};

// Rounds a value evaluated in extended precision to the single precision in which every
// input, limit and result is stored.
inline float Store(long double value) {
    return static_cast<float>(value);
}

// The single that one quotient, product or square root of singles is stored as, evaluated
// in double: the same single as Store of the long double result. For these operations a
// format of at least 2 x 24 + 2 bits, double (53) as well as long double (64), rounds to a
// value that rounds again to the correctly rounded single of the exact result (S. A.
// Figueroa, "When is double rounding innocuous?", SIGNUM Newsletter 30(3), 1995), and
// neither format overflows or underflows on singles. Double takes a fraction of the time
// of the x87's long double division and square root.
inline float StoredQuotient(float a, float b) {
    return static_cast<float>(static_cast<double>(a) / static_cast<double>(b));
}
inline float StoredProduct(float a, float b) {
    return static_cast<float>(static_cast<double>(a) * static_cast<double>(b));
}
inline float StoredRoot(float a) {
    return static_cast<float>(std::sqrt(static_cast<double>(a)));
}

// The fixed bounds of the run-time limits: UpdateLimits sets the limits from them, and the
// configuration reader takes the widest range they allow as the envelope of a loaded value.
inline constexpr float kHighestTestFrequencyMhz = 10000.0f;  // before the coaxial cut-off
inline constexpr float kNarrowestWidthMm = 0.1f;   // floor of the lower limit of Dimension A
inline constexpr float kThinnestTrackMm = 0.001f;  // floor of the lower thickness limit
// A planar track is at least 1.5 skin depths thick: the skin depth divided by 2/3, the
// single 0.666667.
inline constexpr float kSkinDepthPerThinnestTrack = 0.666667f;
inline constexpr float kPlanarLowestBMm = 0.2f;  // stripline spacing, microstrip height
inline constexpr float kPlanarHighestBMm = 100.0f;
inline constexpr float kPlanarWidthToB = 20.0f;         // the track within B / 20 .. 20 B
inline constexpr float kPlanarWidestTrackMm = 1000.0f;  // cap of the upper width limit
inline constexpr float kStriplineThicknessToB = 0.75f;  // the track at most 0.75 b thick

// The single-precision inputs of all line types, slots 18..76.
struct ParameterTable {
    std::array<float, kLastSlot + 1> slot = kDefaultSlots;
};

// The one place where slot arithmetic is done.
constexpr int ParameterSlot(LineType line_type, int row) {
    return kLineBase[Index(line_type)] + row;
}
// The inverse: the menu row that `slot` holds for `line_type`.
constexpr int RowOfSlot(LineType line_type, int slot) {
    return slot - kLineBase[Index(line_type)];
}
inline float& Input(ParameterTable& table, LineType line_type, int row) {
    return table.slot[static_cast<std::size_t>(ParameterSlot(line_type, row))];
}
inline float Input(const ParameterTable& table, LineType line_type, int row) {
    return table.slot[static_cast<std::size_t>(ParameterSlot(line_type, row))];
}

// Lower and upper limit per input kind, by InputIndex (18..29), so that the same row of two
// families is two entries: reach them through LowerLimit and UpperLimit, never by number.
// Entries 21..24 are rewritten by every recalculation of a line other than the waveguide.
struct LimitTable {
    std::array<float, 32> lower_by_index{
        0, 0, 0,    0,    0,     0,    0,    0,    0,    0,      0,    0,    0,    0,    0, 0,
        0, 0, 1.0f, 0.0f, 10.0f, 3.0f, 0.1f, 1.0f, 1.0f, 470.0f, 3.0f, 1.5f, 0.1f, 0.0f, 0, 0};
    std::array<float, 32> upper_by_index{
        0,      0,       0,    0,        0,      0,      0,     0,     0,    0,        0,
        0,      0,       0,    0,        0,      0,      0,     30.0f, 0.1f, 10000.0f, 500.0f,
        100.0f, 1000.0f, 1.0f, 90000.0f, 400.0f, 200.0f, 10.0f, 2.0f,  0,    0};
};
// The limits of input `row` of `line_type`.
constexpr float& LowerLimit(LimitTable& limits, LineType line_type, int row) {
    return limits.lower_by_index[InputIndex(line_type, row)];
}
constexpr float LowerLimit(const LimitTable& limits, LineType line_type, int row) {
    return limits.lower_by_index[InputIndex(line_type, row)];
}
constexpr float& UpperLimit(LimitTable& limits, LineType line_type, int row) {
    return limits.upper_by_index[InputIndex(line_type, row)];
}
constexpr float UpperLimit(const LimitTable& limits, LineType line_type, int row) {
    return limits.upper_by_index[InputIndex(line_type, row)];
}
// The test frequency's upper limit starts where every recalculation resets it.
static_assert(UpperLimit(LimitTable{}, LineType::kCoaxial, row::kTestFrequency) ==
              kHighestTestFrequencyMhz);

}  // namespace quarven
