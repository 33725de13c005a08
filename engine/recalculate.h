// The recalculation that follows every edit: entry acceptance against the shown limits,
// the run-time limits, analysis or synthesis of the current line type, and the electrical
// data. Standard library only; the line screen is reached through EditorSurface.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/bounded.h"
#include "engine/line_terms.h"
#include "engine/parameters.h"
#include "engine/results.h"
#include "engine/waveguide_catalogue.h"

namespace quarven {

// What a recalculation needs from the line screen. The engine never draws by itself.
class EditorSurface {
  public:
    // Text of the entry field of the cursor row, columns 28..FieldEnd, as shown.
    virtual std::string EntryText() const = 0;
    // Writes " Error   " at column 28 of the cursor row and parks the cursor at column 29.
    virtual void ShowErrorMark() = 0;
    // Writes the nine-character metal name at column 57 of row 18.
    virtual void ShowMetalName(std::string_view name) = 0;
    // Writes the waveguide size caption on row 5, centred near column 39.
    virtual void ShowCaption(std::string_view caption) = 0;
    // Sounds the error tone (if enabled) and waits out its pause.
    virtual void ErrorBeep() = 0;
    // Queues a key for the editor's next key read, as if it had been typed.
    virtual void QueueKey(std::uint8_t code, std::uint8_t scan) = 0;
    // Character code of the key the editor read last. The waveguide's frequency entry asks
    // it: a frequency out of the guide's band queues W, to open the selection menu, unless
    // the entry was confirmed by W itself (the menu is then opening already).
    virtual std::uint8_t LastKey() const = 0;

  protected:
    ~EditorSurface() = default;
};

// Working values of one recalculation, overwritten by the next.
struct WorkingValues {
    float root_er = 1.0f;
    float zo_scale = 60.0f;           // ohm
    float surface_resistance = 0.0f;  // ohm
    float skin_depth = 0.0f;          // mm
    float dim_a = 0.0f;               // mm, copy taken by UpdateLimits before clamping
    float dim_b = 0.0f;               // mm
    float exp_ratio = 1.0f;
    float dim_ratio = 1.0f;
    float conductor_loss = 0.0f;       // nepers per mm
    float loss_diameter = 0.0f;        // mm
    float static_zo = 0.0f;            // microstrip, ohm
    float static_effective_er = 1.0f;  // microstrip
    float effective_er = 1.0f;         // microstrip
    bool entry_converted = false;      // the last entry text read as a number
    // By line type: its last recalculation left the results out (Forming::kLimitsOnly).
    std::array<bool, kLineTypeCount> results_left_out{};
    int design_rounds = 0;  // rounds of the last synthesis iteration (diagnostics)
};

// A Zo limit row of the stripline or the microstrip, remembered with every input it is a
// function of (the limit width, the other dimensions, the permittivity), so that an analysis
// which leaves those alone does not evaluate the line again for its limits.
struct ZoLimitMemo {
    std::array<float, 4> key{};
    float zo = 0.0f;
    bool valid = false;
};

// The surface resistance and skin depth of a test frequency and a metal.
struct SkinTerms {
    float f = 0.0f;
    int metal_index = -1;
    float surface_resistance = 0.0f;  // ohm
    float skin_depth = 0.0f;          // mm
    bool valid = false;
};

// What the run-time limits left for the inputs in `key` (see UpdateLimits).
struct LimitsMemo {
    std::array<float, 9> key{};
    bool valid = false;
    float surface_resistance = 0.0f;
    float skin_depth = 0.0f;
    float dim_a = 0.0f;
    float dim_b = 0.0f;
    std::array<float, 3> lower{};  // rows Zo, A and B of a TEM line; A, B, t of a planar one
    std::array<float, 3> upper{};
    std::array<float, 3> inputs{};  // rows A, B (and t), as clamped
    float frequency = 0.0f;         // as clamped below a TEM line's cut-off
    float cut_off = 0.0f;           // of a TEM line
    float highest_frequency = 0.0f;
};

// The line editor's state that the recalculation reads and writes.
struct EditState {
    LineType line_type = LineType::kCoaxial;
    int menu_row = kFirstRow;
    bool entry_pending = false;
    bool values_changed = false;
    bool metal_changed = false;
    // The limits that the next entry is checked against: those the limits line showed for the
    // cursor row when the entry was armed (ArmEntryCheck).
    float entry_lowest = 0.0f;
    float entry_highest = 0.0f;
};

// Everything the calculation engine owns. The program holds one; tests make their own.
struct Engine {
    ParameterTable parameters;
    LimitTable limits;
    int metal_index = 1;  // Copper
    int catalogue_index = 15;
    float user_lowest_mhz = 0.0f;  // band of catalogue entry 26 for the present dimensions
    float user_highest_mhz = 0.0f;
    std::array<std::uint8_t, 8> last_dimension_row{23, 23, 23, 23, 23, 23, 23, 23};
    ElectricalData electrical_data;
    // The row whose value the last recalculation solved on a TEM or planar line: Zo after an
    // analysis, the dimension that a design solved. None on the waveguide, whose computed
    // rows are always H and E.
    std::optional<int> solved_row;
    WorkingValues work;
    EditState edit;
    std::array<ZoLimitMemo, 4> zo_limit_memo{};  // stripline upper, lower; microstrip upper, lower
    // Terms of the planar formulas, each kept until an input it depends on changes.
    TermsMemo<StriplineGeometry, 2> stripline_terms;                      // of b and t
    std::array<TermsMemo<StriplineWidthTerms, 3>, 3> stripline_widths;    // upper, lower, result
    TermsMemo<MicrostripFrequencyTerms, 2> microstrip_frequency_terms;    // of H and f
    TermsMemo<MicrostripSubstrate, 3> microstrip_terms;                   // of Er, H and f
    std::array<TermsMemo<MicrostripWidthTerms, 4>, 3> microstrip_widths;  // upper, lower, result
    LimitsMemo limits_memo;
    SkinTerms skin_terms;          // of f and the metal
    EvaluationCounts evaluations;  // diagnostics: double or long double
};

// The input on menu row `row` of the line type open.
inline float& ValueOnRow(Engine& engine, int row) {
    return Input(engine.parameters, engine.edit.line_type, row);
}
inline float ValueOnRow(const Engine& engine, int row) {
    return Input(engine.parameters, engine.edit.line_type, row);
}

// Opens `line_type` as its line screen does: the cursor on the first row, no entry pending.
// The recalculation that follows shows the opened line.
void OpenLineType(EditState& edit, LineType line_type);

// Takes catalogue entry `index` (1..kUserEntry) as the waveguide's size, as its selection
// menu does: a standard size brings its inside width, height and wall thickness; the User
// entry only renames the guide and keeps the dimensions.
void ChooseWaveguideSize(Engine& engine, int index);

// Design loops end at this many rounds even if the stop test never holds.
inline constexpr int kMaxDesignRounds = 1000;

// Recalculates the line type open without an entry: after opening it, a metal change, a
// loaded file or a chosen waveguide size. Drops an entry still pending.
//
// `forming` kLimitsOnly is for a recalculation that another entry follows at once, as where
// a script enters several inputs in turn: it forms the inputs and the limits that the next
// entry is checked against, and leaves the line's results (Zo in analysis, the loss and the
// other electrical data) as they were, for the line's next recalculation to form. The planar lines
// in analysis take it: their step reads no result of a recalculation before it but the Zo
// that a design holds when its own entry was refused, which is then formed first; so the next
// recalculation gives, bit for bit, what it would give after a full one. Every other
// recalculation forms everything.
enum class Forming { kEverything, kLimitsOnly };
void Recalculate(Engine& engine, EditorSurface& surface, Forming forming = Forming::kEverything);

// The limits of `row` of the line type open as the limits line shows them: the two texts,
// and the values they show, within which an entry on that row is accepted. Changes nothing.
struct LimitsLine {
    std::string lower_text;  // with the suffix " to"
    std::string upper_text;  // with the row's unit
    float lowest = 0.0f;
    float highest = 0.0f;
};
LimitsLine ShownLimits(const Engine& engine, int row);

// The limits of `row` and the values the limits line shows for them, found without the
// texts (ShownValue): what an entry on the row is checked against. Changes nothing.
struct EntryRange {
    float lower_limit = 0.0f;
    float upper_limit = 0.0f;
    float lowest = 0.0f;   // as shown
    float highest = 0.0f;  // as shown
};
EntryRange ShownRange(const Engine& engine, int row);
// The limits line of a range of `row` of the line type open, as ShownLimits gives it.
LimitsLine ShownLimits(const Engine& engine, int row, const EntryRange& range);

// Arms the check of the next entry with the values the limits line shows.
void ArmEntryCheck(EditState& edit, const EntryRange& range);

// Enters the text of the surface's entry field on `row`, as the line screen confirms an
// entry: the cursor on the row, the check armed with the limits shown for it, and the
// recalculation, which stores the value if it lies within them and otherwise shows the error
// mark and beeps. Gives the range the entry was checked against.
EntryRange EnterValue(Engine& engine, EditorSurface& surface, int row);
// The same for an entry field whose text was read already: `value` is what ConvertEntry gave
// for it, trailing blanks cut. The surface's text is not read again.
// `forming` as for Recalculate.
EntryRange EnterReadValue(Engine& engine, EditorSurface& surface, int row,
                          std::optional<long double> value, Forming forming = Forming::kEverything);

// The entry field's text read as a number in the grammar of ScanNumber, a lone point as
// zero. nullopt when it does not read.
std::optional<long double> ConvertEntry(std::string_view text);

// Lowest and highest usable frequency of a catalogue entry (26 = the User band).
float CatalogueLowest(const Engine& engine, int index);
float CatalogueHighest(const Engine& engine, int index);

// Both bounds of the synthesis stop test are held in single precision.
inline constexpr float kZoConvergenceLow = 0.99998f;
inline constexpr float kZoConvergenceHigh = 1.00002f;
inline bool ZoConvergence(long double target_over_achieved) {
    return target_over_achieved > kZoConvergenceLow && target_over_achieved < kZoConvergenceHigh;
}

}  // namespace quarven
