// The columns of an array call's results, and the cells of its elements in them.
#include "python/columns.h"

#include <array>
#include <limits>

namespace quarven::python {
namespace {

// The cells of a sheet where they are, in the order in which AllCells lists them, without
// copying them into one list.
struct SheetCells {
    const calc::Sheet& sheet;
    std::array<const std::vector<calc::Cell>*, 4> parts{&sheet.inputs, &sheet.data, &sheet.length,
                                                        &sheet.field};

    std::size_t size() const {
        std::size_t count = 0;
        for (const std::vector<calc::Cell>* part : parts)
            count += part->size();
        return count;
    }
    template <typename Visit>
    void ForEach(Visit visit) const {
        std::size_t c = 0;
        for (const std::vector<calc::Cell>* part : parts) {
            for (const calc::Cell& cell : *part)
                visit(cell, c++);
        }
    }
};

void MakeColumns(const SheetCells& cells, Values start, Calculations& out) {
    out.fields.clear();
    out.fields.reserve(cells.size());
    cells.ForEach([&out](const calc::Cell& cell, std::size_t) {
        out.fields.push_back({std::string(cell.key), std::string(cell.unit)});
    });
    SizeValues(start, out);
}

}  // namespace

void SizeValues(Values start, Calculations& out) {
    const std::size_t size = out.fields.size() * out.refused.size();
    if (start == Values::kNaN) {
        out.values.assign(size, std::numeric_limits<float>::quiet_NaN());
    } else {
        out.values.clear();
        out.values.resize(size);
    }
}

void ClearValues(std::size_t element, Calculations& out) {
    const std::size_t count = out.refused.size();
    for (std::size_t f = 0; f < out.fields.size(); ++f)
        out.values[f * count + element] = std::numeric_limits<float>::quiet_NaN();
}

bool GatherValue(std::size_t c, std::string_view key, float value, std::size_t element,
                 Calculations& out) {
    // The cells of one request come in one order; look a key up only where they do not.
    const std::vector<FieldColumn>& fields = out.fields;
    std::size_t f = c < fields.size() && fields[c].key == key ? c : fields.size();
    for (std::size_t k = 0; f == fields.size() && k < fields.size(); ++k) {
        if (fields[k].key == key) f = k;
    }
    if (f < fields.size()) out.values[f * out.refused.size() + element] = value;
    return f == c;
}

void Gather(const calc::Sheet& sheet, std::size_t element, Calculations& out) {
    const SheetCells cells{sheet};
    if (out.fields.empty()) MakeColumns(cells, Values::kNaN, out);
    ClearValues(element, out);
    cells.ForEach([&](const calc::Cell& cell, std::size_t c) {
        GatherValue(c, cell.key, cell.value, element, out);
    });
}

}  // namespace quarven::python
