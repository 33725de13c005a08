// The entry sequence of one calculation: open the line type, enter each given input on its
// row against the limits shown at that moment, choose a standard waveguide size as the
// selection menu does, and report what the recalculations changed on their own.
#include "calc/calculation.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "calc/entry_messages.h"
#include "calc/insulator_lookup.h"
#include "calc/line_keys.h"
#include "calc/units.h"
#include "engine/format.h"
#include "engine/parameters.h"
#include "engine/waveguide_catalogue.h"

namespace quarven::calc {
namespace {

// The line screen as the calculator sees it: what a recalculation would draw is recorded
// instead. Its entries are handed to the engine already read (EnterReadValue), so the entry
// field itself stays empty.
class CommandSurface final : public EditorSurface {
  public:
    std::string caption;
    int error_marks = 0;

    std::string EntryText() const override { return {}; }
    void ShowErrorMark() override { ++error_marks; }
    void ShowMetalName(std::string_view) override {}
    void ShowCaption(std::string_view text) override { caption = text; }
    void ErrorBeep() override {}
    // The selection menu that a queued W would open is the --wr option here; a derived size
    // is reported in a note instead.
    void QueueKey(std::uint8_t, std::uint8_t) override {}
    // Every entry is confirmed with Enter.
    std::uint8_t LastKey() const override { return '\r'; }
};

// A step of a plan: a menu row to enter, or the choice of a standard waveguide size.
constexpr int kSizeStep = 0;
using Plan = std::vector<int>;

// An entry text read once for all the calculations that share it: its unit suffix taken
// off, and the number that the entry field reads in it (ConvertEntry), or nullopt.
struct ReadEntry {
    UnitReading reading;
    std::optional<long double> value;
};

// The single that the shortest decimal text of `number` gives when it is read in extended
// precision and then rounded, without reading it: the single nearest `number` itself. The
// text lies within the half-steps of doubles around `number`, which hold no other double,
// and the halfway points between singles are doubles: so unless `number` is one of them, the
// text, and the extended value nearest it, lie on the same side of every halfway point as
// `number`, and round to the same single. A halfway point gives nullopt, and its text is
// read; so does a number beyond 1e38, which keeps the number and its text well within the
// largest entry the line screen takes (3e38), on the same side of it.
std::optional<float> SingleOfShortestText(double number) {
    if (!std::isfinite(number) || std::fabs(number) > 1e38) return std::nullopt;
    const float single = static_cast<float>(number);
    if (static_cast<double>(single) == number) return single;
    // The neighbouring single on the side of `number` (which is not `single`).
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const float beyond = std::nextafter(single, number > single ? kInfinity : -kInfinity);
    // Exact: two neighbouring singles, and their mean, take 25 bits at most.
    const double halfway = (static_cast<double>(single) + static_cast<double>(beyond)) / 2.0;
    if (number == halfway) return std::nullopt;
    return single;
}

ReadEntry Read(const std::string& given, LineType type, int row) {
    const InputKey& key = InputKeyOf(type, row);
    ReadEntry read;
    read.reading = ReadWithUnit(given, QuantityOf(key.name, key.unit));
    if (read.reading.error.empty()) read.value = ConvertEntry(Trimmed(read.reading.entry));
    return read;
}

// The entry of a double's shortest text, NumberText(number): its single taken from the
// number itself where that is provably the same, without making the text.
ReadEntry ReadNumber(double number, LineType type, int row) {
    if (const std::optional<float> single = SingleOfShortestText(number)) {
        ReadEntry read;
        read.value = *single;
        return read;
    }
    return Read(NumberText(number), type, row);
}

// By row - 18: the readings of the rows whose text every calculation shares.
using ReadEntries = std::array<std::optional<ReadEntry>, 7>;

class PlanRun {
  public:
    // The run makes `outcome`, which it holds from here on.
    PlanRun(const Request& request, const Entries& entries, Outcome& outcome)
        : request_(request), entries_(&entries), outcome_(&outcome) {}

    // A copy of a run goes on to make `outcome`, a copy of the outcome so far.
    void Drive(Outcome& outcome) { outcome_ = &outcome; }

    // Opens the line screen: a recalculation with the cursor on row 18. It forms only the
    // limits (kLimitsOnly) where steps follow whose recalculations form the results.
    void Open(Forming forming) {
        Engine& e = outcome_->engine;
        const LineType type = request_.line_type;
        if (request_.metal_index) {
            e.metal_index = *request_.metal_index;
            e.parameters.slot[kMetalSlot] = static_cast<float>(*request_.metal_index);
        }
        for (int row = kFirstRow; row <= LastRow(type); ++row)
            Intended(row) = Input(e.parameters, type, row);
        OpenLineType(e.edit, type);
        Recalculate(e, surface_, forming);
        // The dimension entered last is held; --solve names the other one.
        if (request_.solve_row && IsTemLine(type)) {
            e.last_dimension_row[Index(type)] = static_cast<std::uint8_t>(
                *request_.solve_row == row::kDimensionA ? row::kDimensionB : row::kDimensionA);
        }
    }

    // Steps [from, to) of the plan; false at a refusal, which the outcome then holds.
    bool Steps(const Plan& plan, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            // Only the last step's recalculation need form the results. The last of steps
            // that several calculations share forms them too: that forms the terms of the
            // line that all of them then find remembered (the substrate's, say).
            const Forming forming = i + 1 == to ? Forming::kEverything : Forming::kLimitsOnly;
            const bool done = plan[i] == kSizeStep ? ChooseSize() : Enter(plan[i], forming);
            if (!done) return false;
        }
        return true;
    }

    // Once every step is made: the caption, and the notes of what the steps changed.
    void Finish() {
        outcome_->caption = surface_.caption;
        NoteChanges();
    }

    // The entries that the steps from here on read, the readings of those they share, and
    // the doubles whose shortest texts some of the entries are.
    void Use(const Entries& entries, const ReadEntries* shared_readings,
             const EntryNumbers* numbers) {
        entries_ = &entries;
        shared_readings_ = shared_readings;
        numbers_ = numbers;
    }

  private:
    float& Intended(int row) { return intended_[static_cast<std::size_t>(row - kFirstRow)]; }

    // An entry exactly as the line screen makes it: the cursor on the row, the limits line
    // shown, the text in the field (handed over read), and Enter.
    bool Enter(int row, Forming forming) {
        Engine& e = outcome_->engine;
        const InputKey& key = InputKeyOf(e.edit.line_type, row);
        const std::size_t at = static_cast<std::size_t>(row - kFirstRow);
        const std::optional<ReadEntry>* shared =
            shared_readings_ ? &(*shared_readings_)[at] : nullptr;
        const double* number = numbers_ && (*numbers_)[at] ? &*(*numbers_)[at] : nullptr;
        ReadEntry own;
        if (!shared || !*shared) {
            own = number ? ReadNumber(*number, e.edit.line_type, row)
                         : Read(*EntryAt(*entries_, row), e.edit.line_type, row);
        }
        const ReadEntry& read = shared && *shared ? **shared : own;
        const UnitReading& reading = read.reading;
        // The entry as given, for a message.
        const auto given = [&] { return number ? NumberText(*number) : *EntryAt(*entries_, row); };
        if (!reading.error.empty()) {
            Refusal& r = outcome_->refusal.emplace();
            r.option = key.name;
            r.label = Label(e.edit.line_type, row);
            r.text = given();
            r.problem = reading.error;
            return false;
        }
        const int marks = surface_.error_marks;
        const EntryRange range = EnterReadValue(e, surface_, row, read.value, forming);
        if (surface_.error_marks != marks) {
            Refusal& r = outcome_->refusal.emplace();
            r.option = key.name;
            r.label = Label(e.edit.line_type, row);
            r.text = given();
            if (reading.converted) {
                char converted[64];
                std::snprintf(converted, sizeof converted, " (%.6Lg %s)", reading.value,
                              std::string(key.unit).c_str());
                r.text += converted;
            }
            const LimitsLine limits = ShownLimits(e, row, range);
            r.limits = Trimmed(limits.lower_text) + " " + Trimmed(limits.upper_text);
            r.problem = e.work.entry_converted ? "is outside the limits"
                                               : "is not a number; the limits are";
            r.context = LimitContext(e, row);
            return false;
        }
        Intended(row) = Store(*read.value);
        return true;
    }

    // A size chosen from the selection menu, which lists only sizes that carry the guide
    // frequency; the recalculation that follows has no entry pending.
    bool ChooseSize() {
        Engine& e = outcome_->engine;
        const int index = *request_.catalogue_index;
        const WaveguideSize& size = kWaveguideCatalogue[static_cast<std::size_t>(index)];
        const float freq_mhz = ValueOnRow(e, row::kGuideFrequency);
        if (freq_mhz < size.lowest_mhz || freq_mhz > size.highest_mhz) {
            Refusal& r = outcome_->refusal.emplace();
            r.option = "wr";
            r.label = "Waveguide size";
            r.text = std::to_string(size.wr_number);
            r.limits = Trimmed(FormatToFit(size.lowest_mhz, FormatMode::kLowerLimit).text) + " " +
                       Trimmed(FormatToFit(size.highest_mhz, FormatMode::kMhz).text);
            r.problem =
                "does not carry the guide frequency " + WithUnit(freq_mhz, "MHz") + "; its band is";
            const std::string suitable = SuitableSizes(freq_mhz);
            r.context = suitable.empty()
                            ? "no standard size carries it"
                            : "sizes for " + WithUnit(freq_mhz, "MHz") + ": " + suitable;
            return false;
        }
        ChooseWaveguideSize(e, index);
        for (int row = row::kGuideA; row <= row::kWallThickness; ++row)
            Intended(row) = ValueOnRow(e, row);
        Recalculate(e, surface_);
        return true;
    }

    void NoteChanges() {
        const Engine& e = outcome_->engine;
        const LineType type = e.edit.line_type;
        std::string derived;  // the waveguide rows that a derived user size changed
        for (int row = kFirstRow; row <= LastRow(type); ++row) {
            const bool computed =
                IsWaveguide(type) ? row >= row::kGuideH : row == row::kZo || row == e.solved_row;
            const float now = ValueOnRow(e, row);
            const float wanted = Intended(row);
            if (computed || now == wanted) continue;
            const std::string_view unit = InputKeyOf(type, row).unit;
            const std::string change =
                Label(type, row) + " " + WithUnit(wanted, unit) + " -> " + WithUnit(now, unit);
            if (IsWaveguide(type) && row <= row::kGuideB) {
                derived += (derived.empty() ? "" : ", ") + change;
                continue;
            }
            const bool raised = now > wanted;
            outcome_->notes.push_back(Label(type, row) + " " + WithUnit(wanted, unit) +
                                      (raised ? " raised to " : " lowered to ") +
                                      WithUnit(now, unit) + ": " + ChangeReason(type, row, raised));
        }
        if (derived.empty()) return;
        outcome_->notes.push_back(
            "a user size was derived, as the frequency lay outside the band of the guide or A/B "
            "outside " +
            Factor(kGuideNarrowestAspect) + " to " + Factor(kGuideWidestAspect) + ": " + derived);
        const std::string suitable = SuitableSizes(ValueOnRow(e, row::kGuideFrequency));
        if (e.catalogue_index == kUserEntry && !suitable.empty()) {
            outcome_->notes.push_back("standard sizes for " +
                                      WithUnit(ValueOnRow(e, row::kGuideFrequency), "MHz") + ": " +
                                      suitable + " (choose one with --wr)");
        }
    }

    const Request& request_;
    const Entries* entries_;
    const ReadEntries* shared_readings_ = nullptr;
    const EntryNumbers* numbers_ = nullptr;
    Outcome* outcome_;
    CommandSurface surface_;
    std::array<float, 7> intended_{};  // by row - 18: the value given, or the default
};

// The orders in which the inputs are entered. Er and the loss tangent come first; the
// dimensions come before the test frequency, whose upper limit follows them on the coaxial
// types; Zo comes last, so that its entry designs with everything else in place. The two
// dimensions of the TEM lines and of the waveguide bound each other, so both orders are tried.
std::vector<Plan> Plans(const Request& r, const Entries& entries) {
    std::vector<Plan> orders;
    const LineType type = r.line_type;
    if (IsTemLine(type)) {
        using namespace row;
        orders = {{kPermittivity, kLossTangent, kDimensionA, kDimensionB, kTestFrequency, kZo},
                  {kPermittivity, kLossTangent, kDimensionB, kDimensionA, kTestFrequency, kZo}};
    } else if (IsPlanar(type)) {
        using namespace row;
        orders = {{kPermittivity, kLossTangent, kTestFrequency, kDimensionB, kDimensionA,
                   kThickness, kZo}};
    } else {
        using namespace row;
        orders = {{kGuideA, kGuideB, kGuideFrequency, kSizeStep, kWallThickness, kWavelengths},
                  {kGuideB, kGuideA, kGuideFrequency, kSizeStep, kWallThickness, kWavelengths}};
    }
    const bool both =
        EntryAt(entries, DimensionARow(type)) && EntryAt(entries, DimensionBRow(type));
    if (!both && orders.size() > 1) orders.pop_back();

    std::vector<Plan> plans;
    for (const Plan& order : orders) {
        Plan plan;
        for (const int step : order) {
            const bool wanted = step == kSizeStep ? r.catalogue_index.has_value()
                                                  : EntryAt(entries, step).has_value();
            if (wanted) plan.push_back(step);
        }
        plans.push_back(plan);
    }
    return plans;
}

// Er and the loss tangent of the chosen insulator at the test frequency as given, or the
// line's default one, into the entries, as texts of their own in place of any `numbers` of
// those rows (the frequency's number, where given, is its text); the note that says which
// figures were taken.
std::string TakeInsulator(const Request& request, Entries& entries,
                          EntryNumbers* numbers = nullptr) {
    if (!request.insulator_index) return {};
    const LineType type = request.line_type;
    const auto number_of = [numbers](int row) -> std::optional<double>& {
        return (*numbers)[static_cast<std::size_t>(row - kFirstRow)];
    };
    if (numbers && number_of(row::kTestFrequency))
        EntryAt(entries, row::kTestFrequency) = NumberText(*number_of(row::kTestFrequency));
    const std::optional<std::string>& freq_text = EntryAt(entries, row::kTestFrequency);
    float freq_mhz =
        kDefaultSlots[static_cast<std::size_t>(ParameterSlot(type, row::kTestFrequency))];
    std::string ignored;
    if (freq_text) {
        if (const auto value = NumberWithUnit(*freq_text, Quantity::kFrequency, ignored))
            freq_mhz = static_cast<float>(*value);
    }
    const InsulatorFigures figures = FiguresAt(*request.insulator_index, freq_mhz);
    EntryAt(entries, row::kPermittivity) = figures.er;
    if (numbers) number_of(row::kPermittivity).reset();
    if (figures.loss_tangent) {
        EntryAt(entries, row::kLossTangent) = *figures.loss_tangent;
        if (numbers) number_of(row::kLossTangent).reset();
    }
    return FiguresNote(*request.insulator_index, figures, freq_mhz);
}

}  // namespace

namespace {

// Of the outcomes of the orders of entry, outcome_of(0), outcome_of(1), ...: the first that
// was accepted and changed nothing that was given, else the first accepted, else the first.
template <typename OutcomeOf>
Outcome Chosen(std::size_t orders, OutcomeOf outcome_of) {
    // One order is chosen whatever its outcome, and taken as it is made.
    if (orders == 1) return outcome_of(0);
    std::optional<Outcome> first;
    std::optional<Outcome> accepted;
    for (std::size_t i = 0; i < orders; ++i) {
        Outcome outcome = outcome_of(i);
        // The common case, taken without a copy.
        if (!outcome.refusal && outcome.notes.empty()) return outcome;
        if (!outcome.refusal && !accepted) accepted = outcome;
        if (!first) first = std::move(outcome);
    }
    return accepted ? std::move(*accepted) : std::move(*first);
}

// The insulator's note and the field solution of an accepted outcome.
void Complete(const Request& request, Outcome& outcome, const std::string& insulator_note) {
    if (!outcome.refusal && !insulator_note.empty()) outcome.notes.push_back(insulator_note);
    if (!outcome.refusal && request.field && !IsWaveguide(outcome.engine.edit.line_type)) {
        outcome.field = SolveField(outcome.engine, request.field_tolerance_percent);
        // A cross-section the solver cannot resolve refuses the calculation, as a refused
        // input does.
        if (!outcome.field->solved) {
            Refusal refusal;
            refusal.option = "field";
            refusal.label = "Field solution";
            refusal.problem = outcome.field->error;
            outcome.refusal = refusal;
        }
    }
}

}  // namespace

// Per order of entry: the run after the steps that every calculation shares, and the
// readings of the shared rows that come after them.
struct SharedCalculation::Start {
    Start(const Plan& order, std::size_t shared, const Request& request, const Entries& entries)
        : plan(order), shared_steps(shared), run(request, entries, outcome) {}

    Plan plan;
    std::size_t shared_steps = 0;
    bool refused = false;  // a shared step was refused: so is every calculation in this order
    Outcome outcome;       // of the shared steps
    PlanRun run;
    ReadEntries readings;
};

SharedCalculation::SharedCalculation(const Request& request, const Entries& given,
                                     const std::vector<int>& varying_rows)
    : request_(request), shared_(given) {
    std::vector<int> varying = varying_rows;
    // The insulator's figures follow the test frequency.
    const auto varies = [&varying](int row) {
        return std::find(varying.begin(), varying.end(), row) != varying.end();
    };
    if (request_.insulator_index && varies(row::kTestFrequency)) {
        varying.push_back(row::kPermittivity);
        varying.push_back(row::kLossTangent);
    }
    insulator_note_ = TakeInsulator(request_, shared_);
    const std::vector<Plan> plans = Plans(request_, shared_);
    starts_.reserve(plans.size());
    for (const Plan& plan : plans) {
        std::size_t shared_steps = 0;
        while (shared_steps < plan.size() && !varies(plan[shared_steps]))
            ++shared_steps;
        // Reserved: the run of a start makes the outcome beside it.
        Start& start = starts_.emplace_back(plan, shared_steps, request_, shared_);
        // The open is the last shared step where there is none: it forms everything then.
        start.run.Open(shared_steps == 0 ? Forming::kEverything : Forming::kLimitsOnly);
        start.refused = !start.run.Steps(plan, 0, shared_steps);
        for (std::size_t i = shared_steps; i < plan.size(); ++i) {
            const int row = plan[i];
            if (row == kSizeStep || varies(row)) continue;
            start.readings[static_cast<std::size_t>(row - kFirstRow)] =
                Read(*EntryAt(shared_, row), request_.line_type, row);
        }
    }
}

SharedCalculation::~SharedCalculation() = default;

Outcome SharedCalculation::Calculate(const Entries& given, const EntryNumbers* numbers) const {
    // The insulator's figures go into a copy of the entries; without one the entries are read
    // as they are. Its figures are texts of their own, of no given number.
    Entries with_insulator;
    EntryNumbers with_insulator_numbers;
    std::string insulator_note = insulator_note_;
    if (request_.insulator_index) {
        with_insulator = given;
        if (numbers) {
            with_insulator_numbers = *numbers;
            numbers = &with_insulator_numbers;
        }
        insulator_note =
            TakeInsulator(request_, with_insulator, numbers ? &with_insulator_numbers : nullptr);
    }
    const Entries& entries = request_.insulator_index ? with_insulator : given;
    Outcome outcome = Chosen(starts_.size(), [&](std::size_t i) {
        const Start& start = starts_[i];
        // The copies of the shared steps' run and outcome go on in place: the outcome is
        // made where it is returned.
        Outcome made = start.outcome;
        PlanRun run = start.run;
        run.Drive(made);
        run.Use(entries, &start.readings, numbers);
        if (!start.refused && run.Steps(start.plan, start.shared_steps, start.plan.size()))
            run.Finish();
        return made;
    });
    Complete(request_, outcome, insulator_note);
    return outcome;
}

// One calculation runs each order from the start, with nothing to keep for others.
Outcome Calculate(const Request& request, const Entries& given, const EntryNumbers* numbers) {
    Entries entries = given;
    EntryNumbers own_numbers;
    if (numbers) own_numbers = *numbers;
    const std::string insulator_note =
        TakeInsulator(request, entries, numbers ? &own_numbers : nullptr);
    const std::vector<Plan> plans = Plans(request, entries);
    Outcome outcome = Chosen(plans.size(), [&](std::size_t i) {
        Outcome made;
        PlanRun run(request, entries, made);
        run.Use(entries, nullptr, numbers ? &own_numbers : nullptr);
        run.Open(plans[i].empty() ? Forming::kEverything : Forming::kLimitsOnly);
        if (run.Steps(plans[i], 0, plans[i].size())) run.Finish();
        return made;
    });
    Complete(request, outcome, insulator_note);
    return outcome;
}

std::string NumberText(double value) {
    char buffer[64];
    const std::to_chars_result done = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, done.ptr);
}

}  // namespace quarven::calc
