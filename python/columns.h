// The columns of an array call's results: one per key of the calculator's JSON, in the order
// of its JSON and CSV (AllCells is the one list of what a sheet, or a PCB line's outcome,
// holds: inputs, results, the length and what later parts add), and how the cells of each
// element go into them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "calc/sheet.h"
#include "python/calculations.h"

namespace quarven::python {

// How the values of columns just made start: NaN, or unwritten where the elements' threads
// write every one of them (WriteValues, ClearValues).
enum class Values { kNaN, kUnwritten };

// Sizes the values for the columns and elements of `out`.
void SizeValues(Values start, Calculations& out);

// The columns of `cells`, each of a key and a unit.
template <typename Cells>
void MakeColumns(const Cells& cells, Values start, Calculations& out) {
    out.fields.clear();
    out.fields.reserve(cells.size());
    for (const auto& cell : cells)
        out.fields.push_back({std::string(cell.key), std::string(cell.unit)});
    SizeValues(start, out);
}

// NaN in every column of an element: a refused one, or one whose cells go by key.
void ClearValues(std::size_t element, Calculations& out);

// The value of cell `c` of an element, of key `key`, into its column; true when that is
// column `c`.
bool GatherValue(std::size_t c, std::string_view key, float value, std::size_t element,
                 Calculations& out);

// The cells of an accepted element into the columns by key, NaN in the others; the columns
// are made from the first.
template <typename Cell>
void Gather(const std::vector<Cell>& cells, std::size_t element, Calculations& out) {
    if (out.fields.empty()) MakeColumns(cells, Values::kNaN, out);
    ClearValues(element, out);
    for (std::size_t c = 0; c < cells.size(); ++c)
        GatherValue(c, cells[c].key, cells[c].value, element, out);
}

// The same of a sheet, whose cells stay in its parts.
void Gather(const calc::Sheet& sheet, std::size_t element, Calculations& out);

}  // namespace quarven::python
