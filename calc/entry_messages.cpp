// The prose of an entry sequence's messages: the limits an input was refused against and
// what they follow at that moment, and why a recalculation moved an input on its own.
#include "calc/entry_messages.h"

#include <cstdio>

#include "calc/line_keys.h"
#include "engine/format.h"
#include "engine/parameters.h"
#include "engine/waveguide_catalogue.h"

namespace quarven::calc {
namespace {

std::string Number(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", static_cast<double>(value));
    return buffer;
}

// "0.75 x Dimension B": the thickest stripline track.
std::string ThickestStriplineTrack() {
    return Factor(kStriplineThicknessToB) + " x Dimension B";
}

}  // namespace

std::string Factor(long double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3Lg", value);
    return buffer;
}

std::string WithUnit(float value, std::string_view unit) {
    return unit.empty() ? Number(value) : Number(value) + " " + std::string(unit);
}

std::string Label(LineType line_type, int row) {
    return Trimmed(kLabelTable[InputIndex(line_type, row)]);
}

// The sizes that the selection menu would list for a frequency, apart from User.
std::string SuitableSizes(float freq_mhz) {
    std::string list;
    for (int i = 1; i < kUserEntry; ++i) {
        const WaveguideSize& size = kWaveguideCatalogue[static_cast<std::size_t>(i)];
        if (freq_mhz < size.lowest_mhz || freq_mhz > size.highest_mhz) continue;
        if (!list.empty()) list += ", ";
        list += "WR " + std::to_string(size.wr_number);
    }
    return list;
}

// What the limits of a row follow at this moment, for the message of a refused entry.
std::string LimitContext(const Engine& e, int row) {
    const LineType type = e.edit.line_type;
    const bool planar = IsPlanar(type);
    if (IsCoaxialFamily(type) && row == row::kTestFrequency &&
        UpperLimit(e.limits, type, row::kTestFrequency) < kHighestTestFrequencyMhz) {
        return "the upper limit is the cut-off of the first higher mode of Dimension A = " +
               WithUnit(ValueOnRow(e, row::kDimensionA), "mm") +
               " and B = " + WithUnit(ValueOnRow(e, row::kDimensionB), "mm");
    }
    if (IsTemLine(type) && row == row::kZo) {
        const int held = e.last_dimension_row[Index(type)];
        return "the limits of Zo follow Er and Dimension " +
               std::string(held == row::kDimensionB ? "B" : "A") + " = " +
               WithUnit(ValueOnRow(e, held), "mm") + ", which is held";
    }
    if (IsTemLine(type) && row == row::kDimensionA)
        return "the limits of Dimension A follow Dimension B = " +
               WithUnit(ValueOnRow(e, row::kDimensionB), "mm");
    if (IsTemLine(type) && row == row::kDimensionB)
        return "the limits of Dimension B follow Dimension A = " +
               WithUnit(ValueOnRow(e, row::kDimensionA), "mm");
    if (planar && row == row::kZo) {
        return "the limits of Zo are those of the track widths that Dimension B = " +
               WithUnit(ValueOnRow(e, row::kDimensionB), "mm") + " allows";
    }
    if (planar && row == row::kDimensionA)
        return "the limits of the track width follow Dimension B = " +
               WithUnit(ValueOnRow(e, row::kDimensionB), "mm");
    if (planar && row == row::kThickness) {
        return "the lower limit is " + SkinDepthsOfThinnestTrack() + " skin depths of " +
               Trimmed(kMetalTable[static_cast<std::size_t>(e.metal_index)].name) + " at " +
               WithUnit(ValueOnRow(e, row::kTestFrequency), "MHz") + ", the upper " +
               (type == LineType::kStripline ? ThickestStriplineTrack() : "the track width");
    }
    return {};
}

// Why a recalculation moved an input away from what was given (or from its default).
std::string ChangeReason(LineType type, int row, bool raised) {
    if (IsPlanar(type) && row == row::kThickness) {
        if (raised) {
            return "a track is at least " + SkinDepthsOfThinnestTrack() +
                   " skin depths thick at the test frequency";
        }
        return type == LineType::kStripline
                   ? "a track is at most " + ThickestStriplineTrack() + " thick"
                   : "a track is at most as thick as it is wide";
    }
    if (IsCoaxialFamily(type) && row == row::kTestFrequency && !raised) {
        return "the test frequency is held at the cut-off of the first higher mode";
    }
    return raised ? "held at its lower limit" : "held at its upper limit";
}

std::string Trimmed(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && text[begin] == ' ')
        ++begin;
    while (end > begin && text[end - 1] == ' ')
        --end;
    return std::string(text.substr(begin, end - begin));
}

std::string JoinedNotes(const std::vector<std::string>& notes) {
    std::string joined;
    for (const std::string& note : notes) {
        if (!joined.empty()) joined += "; ";
        joined += note;
    }
    return joined;
}

std::string SkinDepthsOfThinnestTrack() {
    return Factor(1.0L / kSkinDepthPerThinnestTrack);
}

std::string TerminalText(std::string_view cp437, bool ascii) {
    std::string text;
    for (const char c : cp437) {
        if (c == '\xEA') {
            text += ascii ? "ohm" : "\xCE\xA9";
        } else if (c == '\xE6') {
            text += ascii ? "u" : "\xC2\xB5";
        } else {
            text += c;
        }
    }
    return text;
}

std::string RefusalMessage(const Refusal& r, bool ascii) {
    if (r.option == "field") return "--field: " + r.problem;
    // Appended piece by piece: GCC 12 warns falsely about a text put before a temporary
    // string at -O2.
    std::string message = "--";
    message.append(r.option).append(" (").append(r.label).append(") = ").append(r.text);
    message.append(" ").append(r.problem);
    if (!r.limits.empty()) message.append(" ").append(TerminalText(r.limits, ascii));
    if (!r.context.empty()) message.append("; ").append(r.context);
    return message;
}

}  // namespace quarven::calc
