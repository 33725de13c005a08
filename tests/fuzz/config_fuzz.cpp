// Fuzz target: any bytes as QUARVEN.CFG, loaded through the in-memory file system, then every
// line type recalculated as its line screen would: opened (analysis, cursor on row 18) and,
// from the loaded values, F7 pressed on the Zo row (synthesis from the loaded Zo).
// Invariants: every slot finite, the metal and catalogue indexes within their tables, every
// input and result finite and not negative, no arithmetic fault raised, every design loop
// converged, the dimensions within their limits, Zo within its limits and B / A within the
// ratios of the line; and what the program then saves loads back as it shows in the file.
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/recalculate.h"
#include "files/configfile.h"
#include "files/memory_filesystem.h"
#include "fuzz_check.h"
#include "support/fake_surface.h"

namespace quarven {
namespace {

void CheckTables(const Engine& e, const char* when) {
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
        const float v = e.parameters.slot[static_cast<std::size_t>(slot)];
        FUZZ_CHECK(std::isfinite(v), "%s: slot %d is %g", when, slot, static_cast<double>(v));
    }
    FUZZ_CHECK(e.metal_index >= 0 && e.metal_index < static_cast<int>(kMetalTable.size()),
               "%s: metal index %d", when, e.metal_index);
    FUZZ_CHECK(e.catalogue_index >= 1 && e.catalogue_index <= kUserEntry, "%s: catalogue index %d",
               when, e.catalogue_index);
}

void Recalculated(Engine e, LineType line_type, int row) {
    test_support::FakeSurface surface;
    OpenLineType(e.edit, line_type);
    e.edit.menu_row = row;
    e.work.design_rounds = 0;
    std::feclearexcept(FE_ALL_EXCEPT);
    Recalculate(e, surface);
    const int flags = std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
    FUZZ_CHECK(flags == 0, "type %d row %d raised the arithmetic fault flags %#x",
               static_cast<int>(Index(line_type)), row, static_cast<unsigned>(flags));
    CheckTables(e, "after the recalculation");
    FUZZ_CHECK(e.work.design_rounds < kMaxDesignRounds, "type %d: the design loop did not end",
               static_cast<int>(Index(line_type)));
    for (std::size_t entry = 0; entry < ResultCount(line_type); ++entry) {
        const float v = e.electrical_data.entries[entry];
        FUZZ_CHECK(fuzz::FiniteAndNonNegative(v), "type %d row %d: result %d is %g",
                   static_cast<int>(Index(line_type)), row, static_cast<int>(entry),
                   static_cast<double>(v));
    }
    for (int r = kFirstRow; r <= LastRow(line_type); ++r) {
        const float v = Input(e.parameters, line_type, r);
        FUZZ_CHECK(fuzz::FiniteAndNonNegative(v), "type %d row %d: input %d is %g",
                   static_cast<int>(Index(line_type)), row, r, static_cast<double>(v));
    }
    if (IsWaveguide(line_type)) return;
    // The recalculation holds the dimensions below their upper limits and A above its lower
    // one, and a Zo designed or analysed lies within the Zo limits (as shown, rounded to about
    // four digits): a design from a loaded Zo beyond them would give no sensible dimension.
    for (int r = row::kDimensionA; r <= LastRow(line_type); ++r) {
        const float v = Input(e.parameters, line_type, r);
        const float upper = UpperLimit(e.limits, line_type, r);
        FUZZ_CHECK(v <= upper, "type %d row %d: input %d is %g above its limit %g",
                   static_cast<int>(Index(line_type)), row, r, static_cast<double>(v),
                   static_cast<double>(upper));
    }
    const float a = Input(e.parameters, line_type, row::kDimensionA);
    FUZZ_CHECK(a >= LowerLimit(e.limits, line_type, row::kDimensionA),
               "type %d row %d: A %g below its limit %g", static_cast<int>(Index(line_type)), row,
               static_cast<double>(a),
               static_cast<double>(LowerLimit(e.limits, line_type, row::kDimensionA)));
    // The microstrip's Zo limits are static impedances, while its analysis gives the Zo at
    // the test frequency, which dispersion raises above them.
    const float zo = Input(e.parameters, line_type, row::kZo);
    if (line_type != LineType::kMicrostrip || row == row::kZo)
        FUZZ_CHECK(zo >= LowerLimit(e.limits, line_type, row::kZo) * (1.0f - 1e-3f) &&
                       zo <= UpperLimit(e.limits, line_type, row::kZo) * (1.0f + 1e-3f),
                   "type %d row %d: Zo %g outside its limits %g to %g",
                   static_cast<int>(Index(line_type)), row, static_cast<double>(zo),
                   static_cast<double>(LowerLimit(e.limits, line_type, row::kZo)),
                   static_cast<double>(UpperLimit(e.limits, line_type, row::kZo)));
    if (IsTemLine(line_type)) {
        // A round inner conductor inside its outer one, or two wires apart.
        const LineConstant& c = kLineConstants[Index(line_type)];
        const float ratio = Input(e.parameters, line_type, row::kDimensionB) / a;
        FUZZ_CHECK(
            ratio >= c.min_ratio_ba * (1.0f - 1e-4f) && ratio <= c.max_ratio_ba * (1.0f + 1e-4f),
            "type %d row %d: B / A = %g", static_cast<int>(Index(line_type)), row,
            static_cast<double>(ratio));
    }
}

}  // namespace
}  // namespace quarven

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarven;
    MemoryFileSystem files;
    files.files[std::string(kConfigurationFileName)] =
        std::string(reinterpret_cast<const char*>(data), size);
    Engine engine;
    FileStatusState status;
    const LoadResult result = LoadConfiguration(status, files, engine);
    FUZZ_CHECK(result == LoadResult::kLoaded, "an existing file did not load");
    FUZZ_CHECK(status.message_index == kStatusLoaded, "status %d", status.message_index);
    CheckTables(engine, "after loading");

    // The loaded state saved and loaded into a fresh program: every line loads again, as the
    // number it shows. The nine characters drop the digits beyond them, so the value read
    // back may show one unit less in the last digit (100.00039 reads as 100.000389...).
    PrepareForSave(engine);
    const std::string saved = ConfigurationBytes(engine.parameters);
    MemoryFileSystem again;
    again.files[std::string(kConfigurationFileName)] = saved;
    Engine reloaded;
    LoadConfiguration(status, again, reloaded);
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
        // The waveguide's outside H and E are always computed anew from A, B and the wall.
        if (slot == ParameterSlot(LineType::kWaveguide, row::kGuideH) ||
            slot == ParameterSlot(LineType::kWaveguide, row::kGuideE))
            continue;
        const std::string text = saved.substr(
            static_cast<std::size_t>(slot - kFirstSlot) * (kConfigurationLineLength + 2),
            kConfigurationLineLength);
        const std::size_t point = text.find('.');
        const int decimals =
            point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
        const double shown = std::strtod(text.c_str(), nullptr);
        const double back = reloaded.parameters.slot[static_cast<std::size_t>(slot)];
        FUZZ_CHECK(std::fabs(back - shown) <= 1.0001 * std::pow(10.0, -decimals),
                   "slot %d saved as '%s' loads back as %.9g", slot, text.c_str(), back);
    }
    FUZZ_CHECK(reloaded.metal_index == engine.metal_index &&
                   reloaded.catalogue_index == engine.catalogue_index,
               "the metal %d and waveguide size %d load back as %d and %d", engine.metal_index,
               engine.catalogue_index, reloaded.metal_index, reloaded.catalogue_index);

    for (const LineType type : kLineTypes) {
        Recalculated(engine, type, row::kPermittivity);
        Recalculated(engine, type, row::kZo);
    }
    return 0;
}
