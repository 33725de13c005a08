// Looking up the insulator table by name and by frequency.
#include "calc/insulator_lookup.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "calc/typed_names.h"
#include "engine/insulators.h"

namespace quarven::calc {
namespace {

constexpr std::string_view kNoFigure = "....";

std::vector<std::string> FoldedWords(std::string_view name) {
    std::vector<std::string> words;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == ' ' || name[i] == '/' || name[i] == '(') {
            if (std::string word = Folded(name.substr(start, i - start)); !word.empty())
                words.push_back(word);
            start = i + 1;
        }
    }
    return words;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string NameOf(std::size_t index) {
    return std::string(kInsulators[index].name);
}

// The column with a figure nearest `freq_mhz` in the ratio of the frequencies; the lower
// frequency where two are as near. nullopt when no column has a figure.
std::optional<std::size_t> NearestColumn(const std::array<std::string_view, 3>& figures,
                                         float freq_mhz) {
    std::optional<std::size_t> best;
    long double best_distance = 0;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        if (figures[i] == kNoFigure) continue;
        const long double distance =
            std::fabs(std::log(static_cast<long double>(freq_mhz) / kInsulatorFreqsMhz[i]));
        // Distances within rounding are equal, and the lower frequency stays.
        if (!best || distance < best_distance - 1e-12L) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

std::string Mhz(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g MHz", static_cast<double>(value));
    return buffer;
}

}  // namespace

InsulatorMatch FindInsulator(std::string_view name) {
    InsulatorMatch match;
    const std::string wanted = Folded(name);
    std::vector<std::size_t> by_name;
    std::vector<std::size_t> by_word;
    for (std::size_t i = 0; i < kInsulators.size() && !wanted.empty(); ++i) {
        const std::string folded = Folded(kInsulators[i].name);
        if (folded == wanted) {
            match.index = static_cast<int>(i);
            return match;
        }
        if (StartsWith(folded, wanted)) by_name.push_back(i);
        for (const std::string& word : FoldedWords(kInsulators[i].name)) {
            if (StartsWith(word, wanted)) {
                by_word.push_back(i);
                break;
            }
        }
    }
    const std::vector<std::size_t>& found = by_name.empty() ? by_word : by_name;
    if (found.size() == 1) {
        match.index = static_cast<int>(found[0]);
        return match;
    }
    if (found.empty()) {
        match.error = "no such insulator (quarven-calc --list-insulators lists them)";
        return match;
    }
    match.error = "ambiguous: it could mean ";
    for (std::size_t i = 0; i < found.size(); ++i)
        match.error += (i ? i + 1 == found.size() ? " or " : ", " : "") + NameOf(found[i]);
    return match;
}

std::string InsulatorName(int index) {
    return NameOf(static_cast<std::size_t>(index));
}

InsulatorFigures FiguresAt(int index, float freq_mhz) {
    const Insulator& insulator = kInsulators[static_cast<std::size_t>(index)];
    InsulatorFigures figures;
    // Every row has a permittivity in at least one column.
    const std::size_t er_column = NearestColumn(insulator.er, freq_mhz).value_or(0);
    figures.er = insulator.er[er_column];
    figures.er_freq_mhz = kInsulatorFreqsMhz[er_column];
    if (const auto column = NearestColumn(insulator.loss_tangent, freq_mhz)) {
        figures.loss_tangent = insulator.loss_tangent[*column];
        figures.loss_tangent_freq_mhz = kInsulatorFreqsMhz[*column];
    }
    return figures;
}

std::string FiguresNote(int index, const InsulatorFigures& figures, float freq_mhz) {
    std::string note = NameOf(static_cast<std::size_t>(index)) + " at " + Mhz(freq_mhz) + ": Er " +
                       figures.er + " (the " + Mhz(figures.er_freq_mhz) + " figure)";
    if (figures.loss_tangent) {
        note += ", loss tangent " + *figures.loss_tangent + " (the " +
                Mhz(figures.loss_tangent_freq_mhz) + " figure)";
    } else {
        note += "; the table has no loss tangent for it, so the line's own is kept";
    }
    return note;
}

std::string InsulatorList() {
    std::string text =
        "Insulating materials   Permittivity Er at       Loss tangent at     Softening\n"
        "Material                1MHz  100MHz 3000MHz    1MHz  100MHz 3000MHz  deg C\n";
    for (const Insulator& insulator : kInsulators) {
        char line[128];
        std::snprintf(line, sizeof line, "%-20s%8s%8s%8s%8s%8s%8s%7s\n",
                      std::string(insulator.name).c_str(), std::string(insulator.er[0]).c_str(),
                      std::string(insulator.er[1]).c_str(), std::string(insulator.er[2]).c_str(),
                      std::string(insulator.loss_tangent[0]).c_str(),
                      std::string(insulator.loss_tangent[1]).c_str(),
                      std::string(insulator.loss_tangent[2]).c_str(),
                      std::string(insulator.softening_c).c_str());
        text += line;
    }
    return text;
}

}  // namespace quarven::calc
