// One calculation of quarven-calc: the engine driven exactly as a line screen drives it,
// through an EditorSurface of its own. Engine and standard library only: never include
// anything of screen/ or ui/.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "calc/field_solution.h"
#include "calc/request.h"
#include "engine/recalculate.h"

namespace quarven::calc {

// An input that the limits refused, or a waveguide size that does not carry the frequency.
struct Refusal {
    std::string option;   // "a", "wr"
    std::string label;    // the screen's label, trailing blanks cut
    std::string text;     // the value as given
    std::string limits;   // as the limits line shows them, CP437 ("0.009 to 6.566 mm")
    std::string problem;  // "is outside the limits", "is not a number", ...
    std::string context;  // what the limits follow at that moment
};

struct Outcome {
    Engine engine;        // the state after the last recalculation
    std::string caption;  // the waveguide's caption, "WR 90" or "USER"
    std::optional<Refusal> refusal;
    std::vector<std::string> notes;     // values the recalculation changed, and why
    std::optional<FieldFigures> field;  // with --field, on types 1-8
};

// The shortest decimal text that reads back to the same double ("2.65", "1e-06"), as
// std::to_chars writes it.
std::string NumberText(double value);

// By row - 18: entries given as doubles, each standing for its NumberText.
using EntryNumbers = std::array<std::optional<double>, 7>;

// Opens the line type and enters the given inputs in a fixed order (dimensions before the
// test frequency, Zo last). Where two orders of the dimensions are possible, the first that
// is accepted and changes nothing that was given is taken. With --field the line's field
// solution follows (of the solved dimensions in design).
// `numbers`, where given, holds the entries given as doubles, as for
// SharedCalculation::Calculate.
Outcome Calculate(const Request& request, const Entries& entries,
                  const EntryNumbers* numbers = nullptr);

// Calculations of one request whose entries differ only on `varying_rows` (the elements of
// an array of inputs): in each order of entry, the steps before the first varying row are
// made once, and each calculation goes on from there. Calculate(entries) gives what
// Calculate(request, entries) gives, for entries that hold the same rows as `shared`.
class SharedCalculation {
  public:
    SharedCalculation(const Request& request, const Entries& shared,
                      const std::vector<int>& varying_rows);
    ~SharedCalculation();
    SharedCalculation(const SharedCalculation&) = delete;
    SharedCalculation& operator=(const SharedCalculation&) = delete;

    // `numbers`, where given, holds the entries given as doubles: each is entered as its
    // NumberText, and the text that `entries` holds on its row is not read (a row given must
    // still hold one). Its single is taken from the double where that is provably the same.
    Outcome Calculate(const Entries& entries, const EntryNumbers* numbers = nullptr) const;

  private:
    struct Start;
    Request request_;
    Entries shared_;
    std::string insulator_note_;
    std::vector<Start> starts_;
};

// How many skin depths thick the thinnest planar track is ("1.5"), for the prose of the
// messages and the help.
std::string SkinDepthsOfThinnestTrack();

// The screen's limits text and message texts use CP437 for the ohm and micro signs; this
// gives them in UTF-8, or as "ohm" and "u".
std::string TerminalText(std::string_view cp437, bool ascii);

// The text without its leading and trailing blanks.
std::string Trimmed(std::string_view text);

// The notes of an outcome in one line.
std::string JoinedNotes(const std::vector<std::string>& notes);

// "--a (Dimension A) = 10 is outside the limits 0.009 to 6.566 mm; ..."
std::string RefusalMessage(const Refusal& refusal, bool ascii);

}  // namespace quarven::calc
