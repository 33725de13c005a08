// The program's tables as Python lists: each row a dict whose keys are those of the
// calculator's options and JSON where it has them.
#include "python/tables.h"

#include <pybind11/stl.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "calc/calculation.h"
#include "calc/line_keys.h"
#include "calc/lines/line_types.h"
#include "engine/insulators.h"
#include "engine/parameters.h"
#include "engine/waveguide_catalogue.h"

namespace py = pybind11;

namespace quarven::python {
namespace {

py::object FigureOrNone(std::string_view text) {
    const std::string figure(text);
    char* end = nullptr;
    const double value = std::strtod(figure.c_str(), &end);
    if (figure.empty() || *end != '\0') return py::none();
    return py::float_(value);
}

}  // namespace

py::list Insulators() {
    py::list list;
    for (const Insulator& insulator : kInsulators) {
        py::dict row;
        row["name"] = std::string(insulator.name);
        py::list er, loss_tangent;
        for (std::size_t i = 0; i < kInsulatorFreqsMhz.size(); ++i) {
            er.append(FigureOrNone(insulator.er[i]));
            loss_tangent.append(FigureOrNone(insulator.loss_tangent[i]));
        }
        row["freq_mhz"] = py::cast(kInsulatorFreqsMhz);
        row["er"] = er;
        row["tand"] = loss_tangent;
        row["softening_c"] = FigureOrNone(insulator.softening_c);
        list.append(row);
    }
    return list;
}

py::list Metals() {
    py::list list;
    for (const Metal& metal : kMetalTable) {
        py::dict row;
        row["name"] = calc::Trimmed(metal.name);
        row["conductivity_s_per_m"] = metal.conductivity_s_per_m;
        list.append(row);
    }
    return list;
}

py::list WaveguideSizes() {
    const auto key = [](int row) {
        return std::string(calc::InputKeyOf(LineType::kWaveguide, row).field);
    };
    py::list list;
    for (int i = 1; i < kUserEntry; ++i) {
        const WaveguideSize& size = kWaveguideCatalogue[static_cast<std::size_t>(i)];
        py::dict row;
        row["wr"] = size.wr_number;
        row["lowest_mhz"] = size.lowest_mhz;
        row["highest_mhz"] = size.highest_mhz;
        row[key(row::kGuideA).c_str()] = size.width_mm;
        row[key(row::kGuideB).c_str()] = size.height_mm;
        row[key(row::kWallThickness).c_str()] = WallThickness(i);
        list.append(row);
    }
    return list;
}

std::vector<std::string> TypeKeyList() {
    std::vector<std::string> keys(calc::kTypeKeys.begin(), calc::kTypeKeys.end());
    for (const std::string_view key : lines::kLineKindNames)
        keys.emplace_back(key);
    return keys;
}

py::list TypeKeys() {
    py::list list;
    for (const std::string& key : TypeKeyList())
        list.append(key);
    return list;
}

}  // namespace quarven::python
