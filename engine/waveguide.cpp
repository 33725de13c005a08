// Rectangular waveguide in its fundamental TE10 mode: the entry step that keeps
// the guide frequency within a usable band and the data step with all guide results.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/line_steps.h"

namespace quarven {
namespace {

// The waveguide's input on menu row `row`.
float& GuideInput(Engine& e, int row) {
    return Input(e.parameters, LineType::kWaveguide, row);
}

// The sizes the program derives, against the TE10 cut-off c / (2A) = 149896.5 / A MHz of a
// guide A mm wide. The standard WR bands run from about 1.25 to 1.9 times the cut-off (WR 90:
// 8200 to 12400 MHz over 6557 MHz).
// A width derived for a frequency puts it at 220000 / 149896.5 = 1.47 times the cut-off, the
// middle of such a band.
constexpr Real kDerivedWidthMhzMm = 220000.0L;
// From a height: the frequency 110000 / B and the width 2.1 B, so the frequency is
// 231000 / A, 1.54 times the cut-off, and the ratio A / B lies within the 1.8 to 2.5 that
// the band test accepts, near the 2 to 2.25 of the standard sizes.
constexpr Real kDerivedHeightMhzMm = 110000.0L;
constexpr Real kDerivedWidthToHeight = 2.1L;
// The User band starts at 180000 / A, 1.2 times the cut-off, a little below where the
// standard bands start: closer to the cut-off the loss and the dispersion rise steeply.
constexpr Real kUserLowestMhzMm = 180000.0L;

// Derives a usable size when the frequency, or a dimension just entered, leaves the band.
void DeriveUserSize(Engine& e, int row) {
    float& f = GuideInput(e, row::kGuideFrequency);
    float& a = GuideInput(e, row::kGuideA);
    float& b = GuideInput(e, row::kGuideB);
    e.catalogue_index = kUserEntry;
    if (row == row::kGuideFrequency) {
        a = Store(kDerivedWidthMhzMm / f);
    } else if (row == row::kGuideA) {
        f = Store(kDerivedWidthMhzMm / a);
    } else {
        f = Store(kDerivedHeightMhzMm / b);
        a = Store(kDerivedWidthToHeight * b);
    }
    b = Store(a / kDerivedWidthToHeight);
}

// The guide carries the frequency only above the cut-off of its fundamental mode, where
// half a free-space wavelength fits across A. Tested on the two wavelengths exactly as the
// data step stores them, so that a frequency a hair above the cut-off cannot round onto it.
bool AtOrBelowCutOff(float f, float a) {
    return Store(kLightSpeed / f) >= Store(2.0L * a);
}

// The next mode above TE10: TE01, cut off at 299793 / (2B), or TE20 at 299793 / A when
// the guide is more than twice as wide as it is high. A > 2B decides exactly which of the
// two quotients is the lower, so only that one is formed.
float NextModeMhz(Real a, Real b) {
    return Store(a > 2.0L * b ? kLightSpeed / a : kLightSpeed / (2.0L * b));
}

// The User band ends at 0.954 of the next mode's cut-off: 143000 / B below TE01, or
// 286000 / A below TE20 when that comes first.
float UserHighestMhz(Real a, Real b) {
    return Store(a > 2.0L * b ? 286000.0L / a : 143000.0L / b);
}

}  // namespace

void ChooseWaveguideSize(Engine& e, int index) {
    e.catalogue_index = index;
    if (index == kUserEntry) return;
    const WaveguideSize& size = kWaveguideCatalogue[static_cast<std::size_t>(index)];
    GuideInput(e, row::kGuideA) = size.width_mm;
    GuideInput(e, row::kGuideB) = size.height_mm;
    GuideInput(e, row::kWallThickness) = WallThickness(index);
}

void WaveguideEntryStep(Engine& e, EditorSurface& surface) {
    const int row = e.edit.menu_row;
    if ((row == row::kGuideA || row == row::kGuideB) && e.work.entry_converted)
        e.catalogue_index = kUserEntry;

    const float f = GuideInput(e, row::kGuideFrequency);
    const float a = GuideInput(e, row::kGuideA);
    const float b = GuideInput(e, row::kGuideB);
    const int i = e.catalogue_index;
    // For the User entry the band is that of the dimensions before this entry, so a new
    // dimension can leave the frequency at or below its own cut-off even though the band
    // test passes; such a size cannot carry the guide frequency and counts as out of range.
    const bool out_of_range = f < CatalogueLowest(e, i) || f > CatalogueHighest(e, i) ||
                              kGuideWidestAspect * b < a || kGuideNarrowestAspect * b > a ||
                              AtOrBelowCutOff(f, a);
    if (!out_of_range) return;

    DeriveUserSize(e, row);
    if (row == row::kGuideFrequency && surface.LastKey() != 'W') surface.QueueKey('W', 0);
}

void WaveguideDataStep(Engine& e, EditorSurface& surface) {
    // A loaded configuration can hold a frequency that its dimensions cannot carry; treat it
    // like a frequency entry out of range so that every result is defined.
    if (AtOrBelowCutOff(GuideInput(e, row::kGuideFrequency), GuideInput(e, row::kGuideA)))
        DeriveUserSize(e, row::kGuideFrequency);

    const Real f = GuideInput(e, row::kGuideFrequency);
    const Real a = GuideInput(e, row::kGuideA);
    const Real b = GuideInput(e, row::kGuideB);
    const Real wall = GuideInput(e, row::kWallThickness);
    const Real wavelengths = GuideInput(e, row::kWavelengths);
    const Real sigma = kMetalTable[static_cast<std::size_t>(e.metal_index)].conductivity_s_per_m;

    // "USER", or "WR " and the WR number in decimal, at most 7 characters.
    std::array<char, 8> caption{'W', 'R', ' '};
    std::string_view text = "USER";
    if (e.catalogue_index != kUserEntry) {
        const int wr = kWaveguideCatalogue[static_cast<std::size_t>(e.catalogue_index)].wr_number;
        const std::to_chars_result end = std::to_chars(caption.data() + 3, caption.data() + 8, wr);
        text = std::string_view(caption.data(), static_cast<std::size_t>(end.ptr - caption.data()));
    }
    surface.ShowCaption(text);

    // The User band always belongs to the present dimensions, and reaches no further than the
    // guide frequency may be entered (a guide narrower than 1.59 mm would go past 90000 MHz).
    const float lowest_entry = LowerLimit(e.limits, LineType::kWaveguide, row::kGuideFrequency);
    const float highest_entry = UpperLimit(e.limits, LineType::kWaveguide, row::kGuideFrequency);
    e.user_lowest_mhz = std::max(Store(kUserLowestMhzMm / a), lowest_entry);
    e.user_highest_mhz = std::min(UserHighestMhz(a, b), highest_entry);

    GuideInput(e, row::kGuideH) = Store(a + 2.0L * wall);  // outside width H
    GuideInput(e, row::kGuideE) = Store(b + 2.0L * wall);  // outside height E

    // The two wavelengths and k are no stored values and stay in extended precision; the
    // guide wavelength enters the physical length and Zo as stored.
    const Real lambda0 = kLightSpeed / f;
    const Real lambda_c = 2.0L * a;
    auto& data = e.electrical_data;
    data[WaveguideResult::kCutOffMhz] = Store(kLightSpeed / (2.0L * a));
    data[WaveguideResult::kNextModeMhz] = NextModeMhz(a, b);
    const Real inv0 = 1.0L / lambda0;
    const Real invc = 1.0L / lambda_c;
    const float lambda_g = Store(1.0L / std::sqrt(inv0 * inv0 - invc * invc));
    data[WaveguideResult::kGuideLambdaMm] = lambda_g;
    data[WaveguideResult::kPhysicalLengthMm] = Store(lambda_g * wavelengths);
    data[WaveguideResult::kZo] = Store((b / a) * kFreeSpaceImpedance * lambda_g / lambda0);
    // pi x 20 / ln 10 as a single: dB per mm of an evanescent guide far below cut-off.
    data[WaveguideResult::kLossBelowCutOffDb] = Store(static_cast<Real>(27.287525f) / a);

    // TE10 wall loss, with 9800 / sqrt(sigma) calibrated for the MHz and mm units.
    const Real ratio = lambda0 / lambda_c;
    const Real k = std::sqrt(kLightSpeed / lambda0) / std::sqrt(1.0L - ratio * ratio);
    data[WaveguideResult::kLoss] = Store((static_cast<Real>(9800.0f) / std::sqrt(sigma)) * k / a *
                                         (a / (2.0L * b) + ratio * ratio));
}

}  // namespace quarven
