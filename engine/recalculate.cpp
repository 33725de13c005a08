// The recalculation frame: entry acceptance, the run-time limits (UpdateLimits), the
// dimension solving of the coaxial and wire-type lines and the electrical data common to
// every line but the waveguide. The formulas of each family live in their own files.
#include "engine/recalculate.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include "engine/format.h"
#include "engine/line_steps.h"
#include "engine/number_text.h"

namespace quarven {
namespace {

const LineConstant& Constants(LineType line_type) {
    return kLineConstants[Index(line_type)];
}

float Conductivity(const Engine& e) {
    return kMetalTable[static_cast<std::size_t>(e.metal_index)].conductivity_s_per_m;
}

// Stores the entry field's value, as ConvertEntry read it, when it lies within the shown
// limits; true when it does.
bool AcceptEntry(Engine& e, EditorSurface& surface, const std::optional<long double>& value) {
    e.work.entry_converted = value.has_value();

    // The comparison is made in single precision, the precision in which the value will be
    // stored, so that a shown limit accepts itself.
    bool accepted = false;
    float stored = 0.0f;
    if (value && std::isfinite(*value) && std::fabs(*value) <= 3.0e38L) {
        stored = Store(*value);
        if (stored == 0.0f) stored = 0.0f;  // "-0" is zero; with its sign it shows as -0.000
        accepted = !(stored < e.edit.entry_lowest) && !(stored > e.edit.entry_highest);
    }
    if (accepted) {
        Input(e.parameters, e.edit.line_type, e.edit.menu_row) = stored;
    } else {
        surface.ShowErrorMark();
        surface.ErrorBeep();
    }
    if (e.edit.menu_row > row::kZo && !IsWaveguide(e.edit.line_type)) {
        e.last_dimension_row[Index(e.edit.line_type)] = static_cast<std::uint8_t>(e.edit.menu_row);
    }
    return accepted;
}

// The Zo and dimension limits of a TEM line (IsTemLine), and the cut-off of the wire lines,
// which CoaxialCutOff replaces for the coaxial family.
void TemLimits(Engine& e) {
    const LineType type = e.edit.line_type;
    const WorkingValues& w = e.work;
    const LineConstant& c = Constants(type);
    e.electrical_data[TemResult::kCutOffGhz] =
        Store(kLightSpeed / (static_cast<Real>(w.dim_b) * 100000.0L));
    Lower(e, row::kZo) = Store(static_cast<Real>(c.min_zo_at_er1) / w.root_er);

    // The dimension entered last is held; the other is taken at its extreme.
    const bool b_last = e.last_dimension_row[Index(type)] == row::kDimensionB;
    if (type == LineType::kBalanced) {
        // The balanced line caps the inverse hyperbolic cosine, a single.
        const float ratio = b_last ? Store(w.dim_b / 0.1L) : Store(1000.0L / w.dim_a);
        float g = Evaluate(e.evaluations, [&](auto& ev) { return Acosh(ev, ratio); });
        if (g > c.max_zo_ratio) g = c.max_zo_ratio;
        Upper(e, row::kZo) = Store(2.0L * w.zo_scale * g);
    } else {
        // The ratio itself is no stored value: it stays in extended precision, and only
        // the square coaxial series takes it as its single argument.
        Real g = b_last ? static_cast<Real>(c.max_zo_factor_b) * w.dim_b / 0.1L
                        : static_cast<Real>(c.max_zo_factor_a) * 1000.0L / w.dim_a;
        if (g > c.max_zo_ratio) g = c.max_zo_ratio;
        if (type == LineType::kSquareCoaxial) {
            const float ratio = Store(g);
            Upper(e, row::kZo) = Evaluate(
                e.evaluations, [&](auto& ev) { return SquareCoaxZo(ev, ratio, w.root_er); });
        } else {
            Upper(e, row::kZo) = Evaluate(e.evaluations, [&](auto& ev) {
                using R = typename std::remove_reference_t<decltype(ev)>::Real;
                return ev.Store(R(w.zo_scale) * Log(R(g)));
            });
        }
    }

    Upper(e, row::kDimensionA) = StoredQuotient(w.dim_b, c.min_ratio_ba);
    Lower(e, row::kDimensionA) = StoredQuotient(w.dim_b, c.max_ratio_ba);
    Upper(e, row::kDimensionB) = StoredProduct(w.dim_a, c.max_ratio_ba);
    Lower(e, row::kDimensionB) = StoredProduct(w.dim_a, c.min_ratio_ba);
    if (Upper(e, row::kDimensionB) > c.max_dimension_b)
        Upper(e, row::kDimensionB) = c.max_dimension_b;
}

// The thickness and dimension limits of a planar line; raises a thickness below its limit.
void PlanarLimits(Engine& e) {
    const LineType type = e.edit.line_type;
    ParameterTable& p = e.parameters;
    const WorkingValues& w = e.work;
    // The track at least 1.5 skin depths (and 1 micrometre) thick.
    Lower(e, row::kThickness) = StoredQuotient(w.skin_depth, kSkinDepthPerThinnestTrack);
    if (Lower(e, row::kThickness) < kThinnestTrackMm) Lower(e, row::kThickness) = kThinnestTrackMm;
    if (Input(p, type, row::kThickness) < Lower(e, row::kThickness))
        Input(p, type, row::kThickness) = Lower(e, row::kThickness);
    Upper(e, row::kThickness) =
        type == LineType::kStripline ? StoredProduct(kStriplineThicknessToB, w.dim_b) : w.dim_a;
    Lower(e, row::kDimensionB) = kPlanarLowestBMm;
    Upper(e, row::kDimensionB) = kPlanarHighestBMm;
    Upper(e, row::kDimensionA) = StoredProduct(w.dim_b, kPlanarWidthToB);
    Lower(e, row::kDimensionA) = StoredQuotient(w.dim_b, kPlanarWidthToB);
    if (Upper(e, row::kDimensionA) > kPlanarWidestTrackMm)
        Upper(e, row::kDimensionA) = kPlanarWidestTrackMm;
}

// Holds the dimensions (and the thickness) within the limits just set.
void ClampDimensions(Engine& e) {
    const LineType type = e.edit.line_type;
    ParameterTable& p = e.parameters;
    for (int row = row::kDimensionA; row <= LastRow(type); ++row) {
        if (Input(p, type, row) > Upper(e, row)) Input(p, type, row) = Upper(e, row);
        // The microstrip's thickness limit is the track width; when the width has just
        // been lowered to its limit, the thickness must follow the new width, not the
        // copy taken before (a track thicker than wide gives a meaningless negative loss).
        if (row == row::kDimensionA && type == LineType::kMicrostrip &&
            Upper(e, row::kThickness) > Input(p, type, row::kDimensionA)) {
            Upper(e, row::kThickness) = Input(p, type, row::kDimensionA);
        }
    }
    if (Lower(e, row::kDimensionA) < kNarrowestWidthMm)
        Lower(e, row::kDimensionA) = kNarrowestWidthMm;
    if (Input(p, type, row::kDimensionA) < Lower(e, row::kDimensionA))
        Input(p, type, row::kDimensionA) = Lower(e, row::kDimensionA);
}

// The coaxial family's cut-off, which also bounds the test frequency.
void CoaxialCutOff(Engine& e) {
    const LineType type = e.edit.line_type;
    ParameterTable& p = e.parameters;
    const WorkingValues& w = e.work;
    // Cut-off of the first higher mode of a coaxial line, 191 / ((D + d) sqrt(Er)) GHz.
    const Real outer = static_cast<Real>(w.dim_b) / Constants(type).outer_factor;
    float& cut_off_ghz = e.electrical_data[TemResult::kCutOffGhz];
    cut_off_ghz = Store(191.0L / ((outer + w.dim_a) * w.root_er));
    const Real cut_off_mhz = static_cast<Real>(cut_off_ghz) * 1000.0L;
    if (cut_off_mhz < Upper(e, row::kTestFrequency))
        Upper(e, row::kTestFrequency) = Store(cut_off_mhz);
    if (Input(p, type, row::kTestFrequency) > Upper(e, row::kTestFrequency))
        Input(p, type, row::kTestFrequency) = Upper(e, row::kTestFrequency);
}

// The inputs that UpdateLimits reads, and what it leaves: a run that finds the inputs of the
// run before leaves the same. The run after the type step of an analysis, which changes no
// input, is such a run, and so is every run of a recalculation that follows one with the
// same inputs. The permittivity enters the limits of the TEM lines only (Zo and the
// coaxial cut-off); the Zo scale that it gives every line is formed on every run.
std::array<float, 9> LimitsKey(const Engine& e) {
    const LineType type = e.edit.line_type;
    const ParameterTable& p = e.parameters;
    const bool tem = IsTemLine(type);
    return {Input(p, type, row::kTestFrequency),
            Input(p, type, row::kDimensionA),
            Input(p, type, row::kDimensionB),
            tem ? 0.0f : Input(p, type, row::kThickness),
            tem ? e.work.root_er : 0.0f,
            tem ? UpperLimit(e.limits, type, row::kTestFrequency) : 0.0f,
            tem ? static_cast<float>(e.last_dimension_row[Index(type)]) : 0.0f,
            static_cast<float>(e.metal_index),
            static_cast<float>(Index(type))};
}

// The rows whose limits UpdateLimits sets: Zo, A and B of a TEM line, A, B and the
// thickness of a planar one.
int FirstLimitRow(LineType type) {
    return IsTemLine(type) ? row::kZo : row::kDimensionA;
}

bool RestoreLimits(Engine& e, const std::array<float, 9>& key) {
    const LimitsMemo& m = e.limits_memo;
    if (!m.valid || !SameBits(m.key, key)) return false;
    const LineType type = e.edit.line_type;
    WorkingValues& w = e.work;
    w.surface_resistance = m.surface_resistance;
    w.skin_depth = m.skin_depth;
    w.dim_a = m.dim_a;
    w.dim_b = m.dim_b;
    for (std::size_t i = 0; i < m.lower.size(); ++i) {
        Lower(e, FirstLimitRow(type) + static_cast<int>(i)) = m.lower[i];
        Upper(e, FirstLimitRow(type) + static_cast<int>(i)) = m.upper[i];
    }
    for (int row = row::kDimensionA; row <= LastRow(type); ++row)
        Input(e.parameters, type, row) = m.inputs[static_cast<std::size_t>(row - row::kDimensionA)];
    if (IsTemLine(type)) {
        e.electrical_data[TemResult::kCutOffGhz] = m.cut_off;
        Upper(e, row::kTestFrequency) = m.highest_frequency;
        Input(e.parameters, type, row::kTestFrequency) = m.frequency;
    }
    return true;
}

void RememberLimits(Engine& e, const std::array<float, 9>& key) {
    LimitsMemo& m = e.limits_memo;
    const LineType type = e.edit.line_type;
    const WorkingValues& w = e.work;
    m.key = key;
    m.surface_resistance = w.surface_resistance;
    m.skin_depth = w.skin_depth;
    m.dim_a = w.dim_a;
    m.dim_b = w.dim_b;
    for (std::size_t i = 0; i < m.lower.size(); ++i) {
        m.lower[i] = Lower(e, FirstLimitRow(type) + static_cast<int>(i));
        m.upper[i] = Upper(e, FirstLimitRow(type) + static_cast<int>(i));
    }
    for (int row = row::kDimensionA; row <= LastRow(type); ++row)
        m.inputs[static_cast<std::size_t>(row - row::kDimensionA)] = Input(e.parameters, type, row);
    m.frequency = Input(e.parameters, type, row::kTestFrequency);
    m.cut_off = e.electrical_data[TemResult::kCutOffGhz];
    m.highest_frequency = Upper(e, row::kTestFrequency);
    m.valid = true;
}

void UpdateLimits(Engine& e);

// UpdateLimits, or what the run before with the same inputs left.
void UpdateLimitsOnce(Engine& e) {
    e.work.zo_scale = StoredQuotient(60.0f, e.work.root_er);
    const std::array<float, 9> key = LimitsKey(e);
    if (RestoreLimits(e, key)) return;
    UpdateLimits(e);
    RememberLimits(e, key);
}

// Skin data and the run-time limits of the current line type, clamping the inputs they
// push out. Run twice per recalculation: before and after the type step.
void UpdateLimits(Engine& e) {
    const LineType type = e.edit.line_type;
    ParameterTable& p = e.parameters;
    WorkingValues& w = e.work;
    const float f = Input(p, type, row::kTestFrequency);

    // Rs = sqrt(pi f mu0 / sigma) with mu0 = 4 pi 1e-7 and f in MHz, and the skin depth:
    // formed once per change of the frequency or the metal.
    SkinTerms& skin = e.skin_terms;
    if (!skin.valid || FloatBits(skin.f) != FloatBits(f) || skin.metal_index != e.metal_index) {
        const Real sigma = Conductivity(e);
        skin.surface_resistance = Store(std::sqrt(kPi * f * 0.4L * kPi / sigma));
        skin.skin_depth = Store(1000.0L / skin.surface_resistance / sigma);
        skin = {f, e.metal_index, skin.surface_resistance, skin.skin_depth, true};
    }
    w.surface_resistance = skin.surface_resistance;
    w.skin_depth = skin.skin_depth;
    w.dim_a = Input(p, type, row::kDimensionA);
    w.dim_b = Input(p, type, row::kDimensionB);

    if (IsTemLine(type)) {
        TemLimits(e);
    } else {
        PlanarLimits(e);
    }
    ClampDimensions(e);
    if (IsCoaxialFamily(type)) CoaxialCutOff(e);
}

// Loss, wavelength, capacitance, inductance and velocity factor of every line but the waveguide.
void CommonElectricalData(Engine& e) {
    const LineType type = e.edit.line_type;
    ParameterTable& p = e.parameters;
    WorkingValues& w = e.work;
    const Real zo = Input(p, type, row::kZo);
    const Real f = Input(p, type, row::kTestFrequency);
    const Real loss_tangent = Input(p, type, row::kLossTangent);

    if (IsTemLine(type)) {
        switch (type) {
            case LineType::kBalanced:
                w.loss_diameter = w.dim_a;
                break;
            case LineType::kWireOne:
                w.loss_diameter = Store(w.dim_b / (2.0L * kPi) + w.dim_a);
                break;
            case LineType::kWireTwo:
                w.loss_diameter = Store(w.dim_b / kPi + w.dim_a);
                break;
            default:
                w.loss_diameter = w.dim_b;
                break;
        }
        const Real outer_factor = Constants(type).outer_factor;
        w.conductor_loss = Store((outer_factor / w.loss_diameter + 1.0L / w.dim_a) *
                                 w.surface_resistance / (2.0L * kPi * zo));
    }
    e.electrical_data[LineResult::kLineLambda] = Store(kLightSpeed / f / w.root_er);
    e.electrical_data[LineResult::kCapacitance] = Store((10000.0L / 3.0L) * w.root_er / zo);
    e.electrical_data[LineResult::kInductance] = Store((10.0L / 3.0L) * w.root_er * zo);
    e.electrical_data[LineResult::kVelocityFactor] = StoredQuotient(100.0f, w.root_er);
    if (type == LineType::kMicrostrip) {
        // The dielectric loss of a partly filled line sees a filling factor, not the full Er.
        const Real ratio = static_cast<Real>(w.effective_er) / w.static_effective_er;
        w.root_er = Store(w.root_er - (ratio * ratio - 1.0L));
    }
    // 8685.8896484375 = 20 / ln 10 x 1000 in single precision: nepers per mm to dB per m.
    const Real per_length = IsTemLine(type) ? 100.0L : 1.0L;
    const Real dielectric = kPi * w.root_er * loss_tangent / (kLightSpeed / f);
    e.electrical_data[LineResult::kLoss] =
        Store((dielectric + w.conductor_loss) * 8685.8896484375L * per_length);
}

// Solves the dimension that was not entered last from the ratio of the type step.
void SolveDimension(Engine& e) {
    const LineType type = e.edit.line_type;
    WorkingValues& w = e.work;
    if (e.last_dimension_row[Index(type)] == row::kDimensionB) {
        Input(e.parameters, type, row::kDimensionA) =
            Store(static_cast<Real>(w.dim_b) / w.dim_ratio);
        e.solved_row = row::kDimensionA;
    } else {
        Input(e.parameters, type, row::kDimensionB) =
            Store(static_cast<Real>(w.dim_ratio) * w.dim_a);
        e.solved_row = row::kDimensionB;
    }
}

}  // namespace

void HoldZoWithinShownLimits(Engine& e) {
    float& zo = Input(e.parameters, e.edit.line_type, row::kZo);
    const float lowest = ShownValue(Lower(e, row::kZo), FormatMode::kLowerLimit);
    const float highest = ShownValue(Upper(e, row::kZo), kUpperLimitModes[row::kZo]);
    if (zo < lowest) zo = lowest;
    if (zo > highest) zo = highest;
}

std::optional<long double> ConvertEntry(std::string_view text) {
    const std::optional<ScannedNumber> number = ScanNumber(text, LonePoint::kReadsAsZero);
    if (!number) return std::nullopt;
    // A lone point (with or without sign) reads as zero.
    if (!number->has_digits) return 0.0L;
    const std::string digits(text.substr(number->start));
    return std::strtold(digits.c_str(), nullptr);
}

void OpenLineType(EditState& edit, LineType line_type) {
    edit.line_type = line_type;
    edit.menu_row = kFirstRow;
    edit.entry_pending = false;
}

EntryRange ShownRange(const Engine& e, int row) {
    const LineType type = e.edit.line_type;
    EntryRange range;
    range.lower_limit = LowerLimit(e.limits, type, row);
    range.upper_limit = UpperLimit(e.limits, type, row);
    range.lowest = ShownValue(range.lower_limit, FormatMode::kLowerLimit);
    range.highest = ShownValue(range.upper_limit, kUpperLimitModes[InputIndex(type, row)]);
    return range;
}

LimitsLine ShownLimits(const Engine& e, int row, const EntryRange& range) {
    const LineType type = e.edit.line_type;
    const FormattedValue lower = FormatToFit(range.lower_limit, FormatMode::kLowerLimit);
    const FormattedValue upper =
        FormatToFit(range.upper_limit, kUpperLimitModes[InputIndex(type, row)]);
    return {lower.text, upper.text, lower.displayed_value, upper.displayed_value};
}

LimitsLine ShownLimits(const Engine& e, int row) {
    const LineType type = e.edit.line_type;
    return ShownLimits(e, row, {LowerLimit(e.limits, type, row), UpperLimit(e.limits, type, row)});
}

void ArmEntryCheck(EditState& edit, const EntryRange& range) {
    edit.entry_lowest = range.lowest;
    edit.entry_highest = range.highest;
}

float CatalogueLowest(const Engine& engine, int index) {
    return index == kUserEntry ? engine.user_lowest_mhz
                               : kWaveguideCatalogue[static_cast<std::size_t>(index)].lowest_mhz;
}

float CatalogueHighest(const Engine& engine, int index) {
    return index == kUserEntry ? engine.user_highest_mhz
                               : kWaveguideCatalogue[static_cast<std::size_t>(index)].highest_mhz;
}

namespace {

// The Zo of an analysis of the present inputs, which a recalculation of the planar line that
// formed only the limits (Forming::kLimitsOnly) left out: from the analysis step itself, on
// the inputs, the limits and the working values that the recalculation has formed so far,
// which are those of that one. The working values are put back; of the rest that the step
// writes, the design that follows reads only the Zo row before writing it all again.
void FormLeftOutZo(Engine& e) {
    const WorkingValues kept = e.work;
    if (e.edit.line_type == LineType::kStripline) {
        StriplineStep(e, false, Forming::kEverything);
    } else {
        MicrostripStep(e, false, Forming::kEverything);
    }
    e.work = kept;
}

// The recalculation, with the entry on the cursor row taken first when `entry` is given:
// the entry field's value as ConvertEntry read it.
void RecalculateWith(Engine& e, EditorSurface& surface, const std::optional<long double>* entry,
                     Forming forming) {
    const LineType type = e.edit.line_type;
    e.work.entry_converted = false;
    const bool accepted = entry && AcceptEntry(e, surface, *entry);

    surface.ShowMetalName(kMetalTable[static_cast<std::size_t>(e.metal_index)].name);
    e.work.root_er = StoredRoot(Input(e.parameters, type, row::kPermittivity));
    e.solved_row = IsWaveguide(type) ? std::nullopt : std::optional<int>(row::kZo);

    const bool design = e.edit.menu_row == row::kZo;
    const Forming taken = IsPlanar(type) && !design ? forming : Forming::kEverything;
    if (IsWaveguide(type)) {
        if (entry && e.edit.menu_row <= row::kGuideB) WaveguideEntryStep(e, surface);
        WaveguideDataStep(e, surface);
    } else {
        // The coaxial cut-off lowers this limit; each recalculation starts from the highest.
        Upper(e, row::kTestFrequency) = kHighestTestFrequencyMhz;
        UpdateLimitsOnce(e);
        if (design && IsTemLine(type)) HoldZoWithinShownLimits(e);
        // A design on the Zo held (its entry refused, or none) reads a result: where the
        // recalculation before left the results out, that Zo is formed first, as it would
        // have formed it.
        if (design && !accepted && e.work.results_left_out[Index(type)]) FormLeftOutZo(e);
        if (IsCoaxialFamily(type)) {
            CoaxialStep(e, design);
        } else if (IsTemLine(type)) {
            WireLineStep(e, design);
        } else if (type == LineType::kStripline) {
            StriplineStep(e, design, taken);
        } else {
            MicrostripStep(e, design, taken);
        }
        if (design && IsTemLine(type)) SolveDimension(e);
        UpdateLimitsOnce(e);
        if (taken == Forming::kEverything) CommonElectricalData(e);
    }
    e.work.results_left_out[Index(type)] = taken == Forming::kLimitsOnly;
    e.edit.values_changed = true;
    e.edit.entry_pending = false;
}

}  // namespace

void Recalculate(Engine& e, EditorSurface& surface, Forming forming) {
    RecalculateWith(e, surface, nullptr, forming);
}

EntryRange EnterValue(Engine& e, EditorSurface& surface, int row) {
    std::string text = surface.EntryText();
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return EnterReadValue(e, surface, row, ConvertEntry(text));
}

EntryRange EnterReadValue(Engine& e, EditorSurface& surface, int row,
                          std::optional<long double> value, Forming forming) {
    e.edit.menu_row = row;
    const EntryRange range = ShownRange(e, row);
    ArmEntryCheck(e.edit, range);
    RecalculateWith(e, surface, &value, forming);
    return range;
}

}  // namespace quarven
