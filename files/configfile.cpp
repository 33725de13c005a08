// The bytes of QUARVEN.CFG and QUARVEN.DOC, the reader of configuration lines, the
// envelopes a loaded value must lie in, and the save and load operations.
// Engine headers and the standard library only; never screen/, ui/ or SDL.
#include "files/configfile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "engine/format.h"
#include "engine/number_text.h"
#include "engine/waveguide_catalogue.h"

namespace quarven {
namespace {

// The float nearest to an unsigned decimal number that ReadFileNumber has checked; nullopt
// for a number beyond the float range either way (one that rounds to infinity, or a nonzero
// one that rounds to zero).
std::optional<float> NearestFloat(std::string_view number) {
#if defined(__cpp_lib_to_chars)
    float value = 0.0f;
    const char* const last = number.data() + number.size();
    const std::from_chars_result read = std::from_chars(number.data(), last, value);
    if (read.ec != std::errc{} || read.ptr != last) return std::nullopt;
    return value;
#else
    // A standard library without floating-point from_chars (libc++ before version 17, as in
    // the WebAssembly build): strtof of the C locale rounds as correctly, and reports ERANGE
    // for a subnormal result too, which from_chars accepts.
    const std::string text(number);
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return std::nullopt;
    if (errno == ERANGE && (value == 0.0f || std::isinf(value))) return std::nullopt;
    return value;
#endif
}

struct Envelope {
    float lower;
    float upper;
};

// Zo, H and E only have to be positive: Zo is recomputed from the dimensions by the first
// recalculation of a line screen, and H and E are always computed from A, B and the wall.
constexpr float kSmallestPositive = std::numeric_limits<float>::min();

// The widest range each input can reach through the line screen, so that every value this
// program saves loads again, while a value no screen could produce is refused.
//  - Er, loss tangent, test frequency and all waveguide inputs: the fixed rows of the limit
//    table (1..30, 0..0.1, 10..10000 MHz, 470..90000 MHz, A 3..400, B 1.5..200 mm,
//    wall 0.1..10 mm, 0..2 wavelengths).
//  - Zo: above 0 and at most 1000 ohm, the balanced line's upper limit at Er = 1 and above
//    every other type's.
//  - Coaxial and wire types: A from 0.1 mm (the floor of its lower limit) to
//    MaxDimensionB / MinRatioBA (A at most B / MinRatioBA); B from 0.1 x MinRatioBA (the
//    lower limit of B when A = 0.1) to MaxDimensionB.
//  - Stripline and microstrip: A from the narrowest width (0.1 mm) to the widest track
//    (1000 mm), B 0.2..100 mm, thickness from the thinnest track (0.001 mm) to 0.75 x the
//    highest b (stripline) or the widest track (microstrip).
//  - Waveguide H and E: positive, at most A + 2 x wall (420 mm) and B + 2 x wall (220 mm).
// Within these the recalculation brings the run-time limits (B against A, frequency
// against the cut-off, thickness against the skin depth) into agreement by clamping.
Envelope InputEnvelope(LineType line_type, int row) {
    const LimitTable fixed{};
    const auto limit = [&fixed, line_type](int limit_row) {
        return Envelope{LowerLimit(fixed, line_type, limit_row),
                        UpperLimit(fixed, line_type, limit_row)};
    };
    if (IsWaveguide(line_type)) {
        const auto guide = [&fixed](int guide_row) {
            return UpperLimit(fixed, LineType::kWaveguide, guide_row);
        };
        switch (row) {
            case row::kGuideH:
                return {kSmallestPositive, Store(static_cast<long double>(guide(row::kGuideA)) +
                                                 2.0L * guide(row::kWallThickness))};
            case row::kGuideE:
                return {kSmallestPositive, Store(static_cast<long double>(guide(row::kGuideB)) +
                                                 2.0L * guide(row::kWallThickness))};
            default:
                return limit(row);
        }
    }
    switch (row) {
        case row::kPermittivity:
        case row::kLossTangent:
        case row::kTestFrequency:
            return limit(row);
        case row::kZo:
            // From just under the lowest Zo limit of any line (3 ohm / sqrt(30)) to the
            // highest (1000 ohm, balanced): a Zo near zero would make every per-metre
            // result overflow.
            return {0.5f, 1000.0f};
        default:
            break;
    }
    if (IsTemLine(line_type)) {
        const LineConstant& c = kLineConstants[Index(line_type)];
        if (row == row::kDimensionA) {
            return {kNarrowestWidthMm,
                    Store(static_cast<long double>(c.max_dimension_b) / c.min_ratio_ba)};
        }
        return {Store(static_cast<long double>(kNarrowestWidthMm) * c.min_ratio_ba),
                c.max_dimension_b};
    }
    switch (row) {
        case row::kDimensionA:
            return {kNarrowestWidthMm, kPlanarWidestTrackMm};
        case row::kDimensionB:
            return {kPlanarLowestBMm, kPlanarHighestBMm};
        default:
            return {kThinnestTrackMm, line_type == LineType::kStripline
                                          ? Store(static_cast<long double>(kStriplineThicknessToB) *
                                                  kPlanarHighestBMm)
                                          : kPlanarWidestTrackMm};
    }
}

// Line type and menu row of an input slot; false for slots 36 and 76, which hold indexes.
bool SlotInput(int slot, LineType& line_type, int& row) {
    for (const LineType type : kLineTypes) {
        const int first = ParameterSlot(type, kFirstRow);
        const int last = ParameterSlot(type, LastRow(type));
        if (slot >= first && slot <= last) {
            line_type = type;
            row = RowOfSlot(type, slot);
            return true;
        }
    }
    return false;
}

// Nearest integer, a value exactly halfway going to the even neighbour. |value| must be
// small enough for a long long.
long long RoundHalfEven(float value) {
    const float below = std::floor(value);
    // Exact in long double, which holds every float difference of this kind.
    const long double fraction = static_cast<long double>(value) - below;
    long long result = static_cast<long long>(below);
    if (fraction > 0.5L || (fraction == 0.5L && result % 2 != 0)) ++result;
    return result;
}

}  // namespace

std::string FileStatusText(const FileStatusState& status) {
    const std::size_t file = status.file_index == 1 ? 1 : 0;
    const std::size_t message = status.message_index >= 0 && status.message_index < 5
                                    ? static_cast<std::size_t>(status.message_index)
                                    : static_cast<std::size_t>(kStatusDiscError);
    return std::string(kStatusFileNames[file]) + std::string(kStatusMessages[message]);
}

std::string ConfigurationBytes(const ParameterTable& table) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(kConfigurationLineCount) *
                  (kConfigurationLineLength + 2));
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
        bytes +=
            FormatValue(table.slot[static_cast<std::size_t>(slot)], FormatMode::kSixDecimals).text;
        bytes += "\r\n";
    }
    return bytes;
}

std::string HelpExportBytes(std::span<const std::string> lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

std::array<std::string, kConfigurationLineCount> ConfigurationLines(std::string_view bytes) {
    const std::size_t end_of_text = bytes.find(kEndOfText);
    if (end_of_text != std::string_view::npos) bytes = bytes.substr(0, end_of_text);

    std::array<std::string, kConfigurationLineCount> lines;
    std::size_t at = 0;
    for (std::string& line : lines) {
        if (at >= bytes.size()) break;  // beyond the end every line is empty
        const std::size_t line_end = std::min(bytes.find_first_of("\r\n", at), bytes.size());
        line = std::string(bytes.substr(at, std::min(line_end - at, kReadLineLength)));
        at = line_end + 1;
        // A carriage return and the line feed right after it are one line end.
        if (line_end < bytes.size() && bytes[line_end] == '\r' && at < bytes.size() &&
            bytes[at] == '\n') {
            ++at;
        }
    }
    return lines;
}

std::optional<float> ReadFileNumber(std::string_view line) {
    const std::optional<ScannedNumber> number = ScanNumber(line, LonePoint::kRefused);
    if (!number) return std::nullopt;
    const std::optional<float> nearest = NearestFloat(line.substr(number->mantissa));
    if (!nearest) return std::nullopt;
    const float value = *nearest;
    // A negative zero would be saved as "-0.000000"; it is the same input as zero.
    if (value == 0.0f) return 0.0f;
    return number->negative ? -value : value;
}

bool LoadedValueUsable(int slot, float value) {
    if (!std::isfinite(value)) return false;
    if (slot == kMetalSlot || slot == kCatalogueSlot) {
        // Indexes far outside any table are refused before they are converted to integers.
        if (std::fabs(value) > 1000.0f) return false;
        const long long index = RoundHalfEven(value);
        if (slot == kMetalSlot) {
            return index >= 0 && index < static_cast<long long>(kMetalTable.size());
        }
        return index >= 1 && index <= kUserEntry;
    }
    LineType line_type = LineType::kCoaxial;
    int row = 0;
    if (!SlotInput(slot, line_type, row)) return false;
    const Envelope envelope = InputEnvelope(line_type, row);
    return value >= envelope.lower && value <= envelope.upper;
}

void ApplyConfiguration(std::string_view bytes, Engine& engine) {
    const std::array<std::string, kConfigurationLineCount> lines = ConfigurationLines(bytes);
    const ParameterTable before = engine.parameters;
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
        const std::optional<float> value =
            ReadFileNumber(lines[static_cast<std::size_t>(slot - kFirstSlot)]);
        if (!value || !LoadedValueUsable(slot, *value)) continue;
        engine.parameters.slot[static_cast<std::size_t>(slot)] = *value;
        if (slot == kMetalSlot) engine.metal_index = static_cast<int>(RoundHalfEven(*value));
        if (slot == kCatalogueSlot) {
            engine.catalogue_index = static_cast<int>(RoundHalfEven(*value));
        }
    }
    // Each dimension may lie within its own envelope while the pair does not: an inner
    // conductor as wide as the outer one has no impedance (Zo = 0), and a balanced pair
    // closer than a diameter none at all. Such a pair is kept as it was, like a bad line.
    for (const LineType type : kLineTypes) {
        if (!IsTemLine(type)) continue;
        const LineConstant& c = kLineConstants[Index(type)];
        const long double ratio =
            static_cast<long double>(Input(engine.parameters, type, row::kDimensionB)) /
            Input(engine.parameters, type, row::kDimensionA);
        if (ratio < c.min_ratio_ba * 0.9999L || ratio > c.max_ratio_ba * 1.0001L) {
            Input(engine.parameters, type, row::kDimensionA) =
                Input(before, type, row::kDimensionA);
            Input(engine.parameters, type, row::kDimensionB) =
                Input(before, type, row::kDimensionB);
        }
    }
}

void PrepareForSave(Engine& engine) {
    // A loaded index line may hold a fraction (0.5000005 chose metal 1); written as it is, it
    // would read back as another index (" 0.500000" chooses metal 0).
    engine.parameters.slot[kMetalSlot] = static_cast<float>(engine.metal_index);
    engine.parameters.slot[kCatalogueSlot] = static_cast<float>(engine.catalogue_index);
}

void SaveFile(FileStatusState& status, FileSystem& file_system, std::string_view bytes) {
    status.pending = true;
    status.message_index = kStatusDiscFull;
    const std::optional<std::uint64_t> free_clusters = file_system.FreeClusters();
    if (free_clusters && *free_clusters < kMinFreeClusters) return;
    status.message_index = kStatusDiscError;
    // Only the two fixed names are ever written; an index other than 1 means the
    // configuration file.
    const std::string_view name = kStatusFileNames[status.file_index == 1 ? 1 : 0];
    if (!file_system.WriteFile(std::string(name), bytes)) return;
    status.message_index = kStatusWritten;
}

LoadResult LoadConfiguration(FileStatusState& status, FileSystem& file_system, Engine& engine) {
    status.pending = true;
    status.file_index = 0;
    status.message_index = kStatusNotFound;
    const ReadResult read = file_system.ReadFile(std::string(kConfigurationFileName));
    switch (read.outcome) {
        case ReadOutcome::kCannotOpen:
            return LoadResult::kNotFound;
        case ReadOutcome::kReadFailed:
            return LoadResult::kReadFailed;
        case ReadOutcome::kRead:
            break;
    }
    ApplyConfiguration(read.bytes, engine);
    status.message_index = kStatusLoaded;
    return LoadResult::kLoaded;
}

}  // namespace quarven
