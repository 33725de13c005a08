// The entry sequence of one calculation: open the line type, enter each given input on its
// row against the limits shown at that moment, choose a standard waveguide size as the
// selection menu does, and report what the recalculations changed on their own.
#include "calculation.h"

#include <array>
#include <cstdio>

#include "format.h"
#include "line_keys.h"
#include "materials.h"
#include "parameters.h"
#include "units.h"
#include "waveguide_catalogue.h"

namespace quarven::calc {
namespace {

// The line screen as the calculator sees it: the entry field holds the option's text, and
// what a recalculation would draw is recorded instead.
class CommandSurface final : public EditorSurface {
  public:
    std::string entry;
    std::string caption;
    int error_marks = 0;

    std::string EntryText() const override { return entry; }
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

std::string Number(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", static_cast<double>(value));
    return buffer;
}

std::string WithUnit(float value, std::string_view unit) {
    return unit.empty() ? Number(value) : Number(value) + " " + std::string(unit);
}

std::string Label(int line_type, int row) {
    return Trimmed(kLabelTable[static_cast<std::size_t>(row + LabelOffset(line_type))]);
}

float Slot(const Engine& e, int row) {
    return Input(e.parameters, e.edit.line_type, row);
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
    const int type = e.edit.line_type;
    const bool planar = type == kStripline || type == kMicrostrip;
    if (type <= 2 && row == 20 && e.limits.upper[20] < 10000.0f) {
        return "the upper limit is the cut-off of the first higher mode of Dimension A = " +
               WithUnit(Slot(e, 22), "mm") + " and B = " + WithUnit(Slot(e, 23), "mm");
    }
    if (type <= 5 && row == 21) {
        const int held = e.last_dimension_row[static_cast<std::size_t>(type)];
        return "the limits of Zo follow Er and Dimension " + std::string(held == 23 ? "B" : "A") +
               " = " + WithUnit(Slot(e, held), "mm") + ", which is held";
    }
    if (type <= 5 && row == 22)
        return "the limits of Dimension A follow Dimension B = " + WithUnit(Slot(e, 23), "mm");
    if (type <= 5 && row == 23)
        return "the limits of Dimension B follow Dimension A = " + WithUnit(Slot(e, 22), "mm");
    if (planar && row == 21) {
        return "the limits of Zo are those of the track widths that Dimension B = " +
               WithUnit(Slot(e, 23), "mm") + " allows";
    }
    if (planar && row == 22)
        return "the limits of the track width follow Dimension B = " + WithUnit(Slot(e, 23), "mm");
    if (planar && row == 24) {
        return "the lower limit is 1.5 skin depths of " +
               Trimmed(kMetalTable[static_cast<std::size_t>(e.metal_index)].name) + " at " +
               WithUnit(Slot(e, 20), "MHz") + ", the upper " +
               (type == kStripline ? "0.75 x Dimension B" : "the track width");
    }
    return {};
}

// Why a recalculation moved an input away from what was given (or from its default).
std::string ChangeReason(int type, int row, bool raised) {
    if ((type == kStripline || type == kMicrostrip) && row == 24) {
        if (raised) return "a track is at least 1.5 skin depths thick at the test frequency";
        return type == kStripline ? "a track is at most 0.75 x Dimension B thick"
                                  : "a track is at most as thick as it is wide";
    }
    if (type <= 2 && row == 20 && !raised) {
        return "the test frequency is held at the cut-off of the first higher mode";
    }
    return raised ? "held at its lower limit" : "held at its upper limit";
}

class PlanRun {
  public:
    PlanRun(const Request& request, const Entries& entries)
        : request_(request), entries_(entries) {}

    Outcome Run(const Plan& plan) {
        Engine& e = outcome_.engine;
        const int type = request_.line_type;
        if (request_.metal_index) {
            e.metal_index = *request_.metal_index;
            e.parameters.slot[kMetalSlot] = static_cast<float>(*request_.metal_index);
        }
        for (int row = kFirstRow; row <= LastRow(type); ++row)
            Intended(row) = Input(e.parameters, type, row);

        // Opening the line screen: a recalculation with the cursor on row 18.
        e.edit.line_type = type;
        e.edit.menu_row = 18;
        e.edit.entry_pending = false;
        Recalculate(e, surface_);
        // The dimension entered last is held; --solve names the other one.
        if (request_.solve_row && type <= 5) {
            e.last_dimension_row[static_cast<std::size_t>(type)] =
                static_cast<std::uint8_t>(*request_.solve_row == 22 ? 23 : 22);
        }
        for (const int step : plan) {
            const bool done = step == kSizeStep ? ChooseSize() : Enter(step);
            if (!done) return std::move(outcome_);
        }
        outcome_.caption = surface_.caption;
        NoteChanges();
        return std::move(outcome_);
    }

  private:
    float& Intended(int row) { return intended_[static_cast<std::size_t>(row - kFirstRow)]; }

    // An entry exactly as the line screen makes it: the cursor on the row, the limits line
    // shown, the text in the field, and Enter.
    bool Enter(int row) {
        Engine& e = outcome_.engine;
        const std::string& given = *EntryAt(entries_, row);
        const Key& key = InputKey(e.edit.line_type, row);
        const UnitReading reading = ReadWithUnit(given, QuantityOf(key.name, key.unit));
        if (!reading.error.empty()) {
            Refusal& r = outcome_.refusal.emplace();
            r.option = key.name;
            r.label = Label(e.edit.line_type, row);
            r.text = given;
            r.problem = reading.error;
            return false;
        }
        e.edit.menu_row = row;
        const LimitsLine limits = DisplayedLimits(e);
        surface_.entry = reading.entry;
        const int marks = surface_.error_marks;
        e.edit.entry_pending = true;
        Recalculate(e, surface_);
        if (surface_.error_marks != marks) {
            Refusal& r = outcome_.refusal.emplace();
            r.option = key.name;
            r.label = Label(e.edit.line_type, row);
            r.text = given;
            if (reading.converted) {
                char converted[64];
                std::snprintf(converted, sizeof converted, " (%.6Lg %s)", reading.value,
                              std::string(key.unit).c_str());
                r.text += converted;
            }
            r.limits = Trimmed(limits.lower_text) + " " + Trimmed(limits.upper_text);
            r.problem = e.work.entry_converted ? "is outside the limits"
                                               : "is not a number; the limits are";
            r.context = LimitContext(e, row);
            return false;
        }
        Intended(row) = static_cast<float>(*ConvertEntry(Trimmed(reading.entry)));
        return true;
    }

    // A size chosen from the selection menu, which lists only sizes that carry the guide
    // frequency; the recalculation that follows has no entry pending.
    bool ChooseSize() {
        Engine& e = outcome_.engine;
        const int index = *request_.catalogue_index;
        const WaveguideSize& size = kWaveguideCatalogue[static_cast<std::size_t>(index)];
        const float freq_mhz = Slot(e, 18);
        if (freq_mhz < size.lowest_mhz || freq_mhz > size.highest_mhz) {
            Refusal& r = outcome_.refusal.emplace();
            r.option = "wr";
            r.label = "Waveguide size";
            r.text = std::to_string(size.wr_number);
            r.limits = Trimmed(FormatValue(size.lowest_mhz, 12).text) + " " +
                       Trimmed(FormatValue(size.highest_mhz, 3).text);
            r.problem =
                "does not carry the guide frequency " + WithUnit(freq_mhz, "MHz") + "; its band is";
            const std::string suitable = SuitableSizes(freq_mhz);
            r.context = suitable.empty()
                            ? "no standard size carries it"
                            : "sizes for " + WithUnit(freq_mhz, "MHz") + ": " + suitable;
            return false;
        }
        e.catalogue_index = index;
        Input(e.parameters, kWaveguide, 19) = size.width_mm;
        Input(e.parameters, kWaveguide, 20) = size.height_mm;
        Input(e.parameters, kWaveguide, 21) = WallThickness(index);
        for (int row = 19; row <= 21; ++row)
            Intended(row) = Slot(e, row);
        e.edit.entry_pending = false;
        Recalculate(e, surface_);
        return true;
    }

    void NoteChanges() {
        const Engine& e = outcome_.engine;
        const int type = e.edit.line_type;
        std::string derived;  // the waveguide rows that a derived user size changed
        for (int row = kFirstRow; row <= LastRow(type); ++row) {
            const bool computed =
                type == kWaveguide ? row >= 23 : row == 21 || row == 21 + e.computed_row;
            const float now = Slot(e, row);
            const float wanted = Intended(row);
            if (computed || now == wanted) continue;
            const std::string_view unit = InputKey(type, row).unit;
            const std::string change =
                Label(type, row) + " " + WithUnit(wanted, unit) + " -> " + WithUnit(now, unit);
            if (type == kWaveguide && row <= 20) {
                derived += (derived.empty() ? "" : ", ") + change;
                continue;
            }
            const bool raised = now > wanted;
            outcome_.notes.push_back(Label(type, row) + " " + WithUnit(wanted, unit) +
                                     (raised ? " raised to " : " lowered to ") +
                                     WithUnit(now, unit) + ": " + ChangeReason(type, row, raised));
        }
        if (derived.empty()) return;
        outcome_.notes.push_back(
            "a user size was derived, as the frequency lay outside the band of the guide or A/B "
            "outside 1.8 to 2.5: " +
            derived);
        const std::string suitable = SuitableSizes(Slot(e, 18));
        if (e.catalogue_index == kUserEntry && !suitable.empty()) {
            outcome_.notes.push_back("standard sizes for " + WithUnit(Slot(e, 18), "MHz") + ": " +
                                     suitable + " (choose one with --wr)");
        }
    }

    const Request& request_;
    const Entries& entries_;
    Outcome outcome_;
    CommandSurface surface_;
    std::array<float, 7> intended_{};  // by row - 18: the value given, or the default
};

// The orders in which the inputs are entered. Er and the loss tangent come first; the
// dimensions come before the test frequency, whose upper limit follows them on the coaxial
// types; Zo comes last, so that its entry designs with everything else in place. The two
// dimensions of types 0..5 and of the waveguide bound each other, so both orders are tried.
std::vector<Plan> Plans(const Request& r, const Entries& entries) {
    std::vector<Plan> orders;
    const int type = r.line_type;
    if (type <= 5) {
        orders = {{18, 19, 22, 23, 20, 21}, {18, 19, 23, 22, 20, 21}};
    } else if (type == kStripline || type == kMicrostrip) {
        orders = {{18, 19, 20, 23, 22, 24, 21}};
    } else {
        orders = {{19, 20, 18, kSizeStep, 21, 22}, {20, 19, 18, kSizeStep, 21, 22}};
    }
    const int a_row = type == kWaveguide ? 19 : 22;
    const int b_row = a_row + 1;
    const bool both = EntryAt(entries, a_row) && EntryAt(entries, b_row);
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

}  // namespace

std::string Trimmed(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && text[begin] == ' ')
        ++begin;
    while (end > begin && text[end - 1] == ' ')
        --end;
    return std::string(text.substr(begin, end - begin));
}

Outcome Calculate(const Request& request, const Entries& given) {
    Entries entries = given;
    std::string insulator_note;
    if (request.insulator_index) {
        // The column follows the test frequency as given, or the line's default one.
        const int type = request.line_type;
        const std::optional<std::string>& freq_text = EntryAt(entries, 20);
        float freq_mhz = kDefaultSlots[static_cast<std::size_t>(ParameterSlot(type, 20))];
        std::string ignored;
        if (freq_text) {
            if (const auto value = NumberWithUnit(*freq_text, Quantity::kFrequency, ignored))
                freq_mhz = static_cast<float>(*value);
        }
        const InsulatorFigures figures = FiguresAt(*request.insulator_index, freq_mhz);
        EntryAt(entries, 18) = figures.er;
        if (figures.loss_tangent) EntryAt(entries, 19) = *figures.loss_tangent;
        insulator_note = FiguresNote(*request.insulator_index, figures, freq_mhz);
    }

    std::optional<Outcome> first;
    std::optional<Outcome> accepted;
    for (const Plan& plan : Plans(request, entries)) {
        Outcome outcome = PlanRun(request, entries).Run(plan);
        if (!outcome.refusal && outcome.notes.empty()) {
            accepted = std::move(outcome);
            break;
        }
        if (!outcome.refusal && !accepted) accepted = outcome;
        if (!first) first = std::move(outcome);
    }
    Outcome outcome = accepted ? std::move(*accepted) : std::move(*first);
    if (!outcome.refusal && !insulator_note.empty()) outcome.notes.push_back(insulator_note);
    return outcome;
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
    std::string message = "--" + r.option + " (" + r.label + ") = " + r.text + " " + r.problem;
    if (!r.limits.empty()) message += " " + TerminalText(r.limits, ascii);
    if (!r.context.empty()) message += "; " + r.context;
    return message;
}

}  // namespace quarven::calc
