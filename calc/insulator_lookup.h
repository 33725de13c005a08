// The insulators of --insulator and --list-insulators, read from the one table of the
// program (engine/insulators.h) that the help text prints too. Never include anything of
// screen/ or ui/.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quarven::calc {

struct InsulatorMatch {
    int index = -1;     // into kInsulators
    std::string error;  // no such name, or a prefix of several, naming them
};

// Names compare without case, blanks and punctuation ("pvc rigid", "PVC, rigid"). An exact
// name is taken; otherwise a prefix of exactly one name, or of one word of a name ("fr4",
// "pmma").
InsulatorMatch FindInsulator(std::string_view name);

// The name as the table prints it.
std::string InsulatorName(int index);

// The permittivity and loss tangent of an insulator at a test frequency, as entry texts:
// the column nearest the frequency on a logarithmic scale, or where that column has no
// figure, the nearest that has one.
struct InsulatorFigures {
    std::string er;
    float er_freq_mhz = 0.0f;
    std::optional<std::string> loss_tangent;  // none where the table has no figure at all
    float loss_tangent_freq_mhz = 0.0f;
};
InsulatorFigures FiguresAt(int index, float freq_mhz);

// The note that says which figures were taken.
std::string FiguresNote(int index, const InsulatorFigures& figures, float freq_mhz);

// The table as --list-insulators prints it, in the help text's columns.
std::string InsulatorList();

}  // namespace quarven::calc
