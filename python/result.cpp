// quarven._core.Result: the fields of the calculator's JSON as floats or read-only arrays,
// made from the Calculations of one call on first use.
#include "python/result.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <string>

#include "calc/json_writer.h"

namespace py = pybind11;

namespace quarven::python {

const NumpyNames& Numpy() {
    static const NumpyNames names = [] {
        const py::module_ numpy = py::module_::import("numpy");
        const auto kept = [&numpy](const char* name) {
            return py::object(numpy.attr(name)).release();
        };
        return NumpyNames{kept("number"), kept("bool_"), kept("asarray"), kept("array"),
                          kept("empty")};
    }();
    return names;
}

py::tuple ShapeTuple(const Shape& shape) {
    py::tuple tuple(shape.size());
    for (std::size_t i = 0; i < shape.size(); ++i)
        tuple[i] = shape[i];
    return tuple;
}

namespace {

// A single as Python's float of its shortest decimal, the number quarven-calc --json writes:
// it reads back to the same single, and equals the JSON's value once parsed.
py::float_ SingleAsFloat(float value) {
    const std::string text = calc::ShortestText(value);
    if (text.empty()) return py::float_(static_cast<double>(value));  // NaN or infinite
    double shortest = 0;
    std::from_chars(text.data(), text.data() + text.size(), shortest);
    return py::float_(shortest);
}

py::array ReadOnly(py::array array) {
    array.attr("setflags")(py::arg("write") = false);
    return array;
}

// What calculate() gives back: for each key of the calculator's JSON a float, or an array of
// the broadcast shape (float32, the single each result is stored as; NaN where refused).
class Result {
  public:
    Result(Calculations calculations, bool scalar) : c_(std::move(calculations)), scalar_(scalar) {}

    bool Has(const std::string& key) const {
        for (const FieldColumn& field : c_.fields) {
            if (field.key == key) return true;
        }
        return false;
    }

    py::object Field(const std::string& key) {
        for (std::size_t i = 0; i < c_.fields.size(); ++i) {
            if (c_.fields[i].key != key) continue;
            const float* values = FieldValues(c_, i);
            if (scalar_) return SingleAsFloat(values[0]);
            // Made on the first array asked for: a result of one calculation has none.
            if (!arrays_) arrays_ = py::dict();
            const auto arrays = py::reinterpret_borrow<py::dict>(arrays_);
            if (!arrays.contains(key.c_str())) {
                py::array_t<float> array(c_.shape);
                std::copy(values, values + c_.refused.size(), array.mutable_data());
                arrays[key.c_str()] = ReadOnly(array);
            }
            return arrays[key.c_str()];
        }
        throw py::attribute_error("Result of " + c_.type + " has no field " + key);
    }

    py::object Refused() const {
        if (scalar_) return py::bool_(c_.refused[0] != 0);
        py::array_t<bool> array(c_.shape);
        std::copy(c_.refused.begin(), c_.refused.end(), array.mutable_data());
        return ReadOnly(array);
    }

    // A text of each element, pick(element): a str, or an array of them.
    template <typename Pick>
    py::object Text(Pick pick) const {
        if (scalar_) return py::str(pick(0));
        py::list list;
        for (std::size_t i = 0; i < c_.refused.size(); ++i)
            list.append(py::str(pick(i)));
        return ReadOnly(Numpy().array(list).attr("reshape")(ShapeTuple(c_.shape)));
    }

    // One of the texts of each element (ElementText::caption, ::message).
    py::object TextMember(std::string ElementText::*member) const {
        return Text([this, member](std::size_t i) { return TextOf(c_, i).*member; });
    }

    py::object Metal() const {
        return Text([this](std::size_t i) { return MetalName(c_, i); });
    }

    py::object Notes() const {
        auto notes = [this](std::size_t element) {
            py::list list;
            for (const std::string& note : TextOf(c_, element).notes)
                list.append(note);
            return list;
        };
        if (scalar_) return notes(0);
        py::array array = Numpy().empty(c_.refused.size(), py::arg("dtype") = "object");
        for (std::size_t i = 0; i < c_.refused.size(); ++i)
            array[py::int_(i)] = notes(i);
        return ReadOnly(array.attr("reshape")(ShapeTuple(c_.shape)));
    }

    py::object Insulator() const {
        if (scalar_ && c_.insulator[0] < 0) return py::none();
        return Text([this](std::size_t i) { return InsulatorName(c_, i); });
    }

    py::dict ToDict() {
        py::dict dict;
        for (const FieldColumn& field : c_.fields)
            dict[field.key.c_str()] = Field(field.key);
        return dict;
    }

    py::tuple Keys() const {
        py::tuple keys(c_.fields.size());
        for (std::size_t i = 0; i < c_.fields.size(); ++i)
            keys[i] = c_.fields[i].key;
        return keys;
    }

    py::dict Units() const {
        py::dict units;
        for (const FieldColumn& field : c_.fields)
            units[field.key.c_str()] = field.unit;
        return units;
    }

    py::list Dir() const {
        py::list names;
        for (const FieldColumn& field : c_.fields)
            names.append(field.key);
        for (const char* name : {"type", "line", "mode", "metal", "caption", "insulator", "refused",
                                 "message", "notes", "shape", "keys", "units", "to_dict"})
            names.append(name);
        return names;
    }

    std::string Repr() {
        std::string text = "quarven.Result(" + c_.type;
        if (!scalar_) {
            std::size_t refused = 0;
            for (const std::uint8_t r : c_.refused)
                refused += r;
            text += ", shape=" + py::repr(ShapeTuple(c_.shape)).cast<std::string>() + ", " +
                    std::to_string(refused) + " refused";
        } else if (c_.refused[0]) {
            text += ", refused: " + TextOf(c_, 0).message;
        } else {
            for (std::size_t i = 0; i < c_.fields.size(); ++i)
                text += ", " + c_.fields[i].key + "=" +
                        py::repr(SingleAsFloat(FieldValues(c_, i)[0])).cast<std::string>();
        }
        return text + ")";
    }

    const Calculations& calculations() const { return c_; }
    bool scalar() const { return scalar_; }

  private:
    Calculations c_;
    bool scalar_;
    py::object arrays_;  // a dict of the arrays made, by key; none until one is
};

}  // namespace

void BindResult(py::module_& m) {
    py::class_<Result>(m, "Result", R"(The outcome of quarven.calculate().

Each key of quarven-calc --json is an attribute: a float for one calculation, a read-only
float32 array of the broadcast shape for arrays, NaN where an element was refused.)")
        .def("__getattr__", &Result::Field, py::arg("key"))
        .def(
            "__getitem__",
            [](Result& r, const std::string& key) {
                if (!r.Has(key)) throw py::key_error(key);
                return r.Field(key);
            },
            py::arg("key"))
        .def("__contains__", &Result::Has, py::arg("key"))
        .def("__dir__", &Result::Dir)
        .def("__repr__", &Result::Repr)
        .def("to_dict", &Result::ToDict, "Every field by its key, in the calculator's order.")
        .def_property_readonly("keys", &Result::Keys,
                               "The keys of the fields, in the order of quarven-calc --json.")
        .def_property_readonly("units", &Result::Units, "The plain unit of each field.")
        .def_property_readonly(
            "shape", [](const Result& r) { return ShapeTuple(r.calculations().shape); },
            "The broadcast shape; () for one calculation.")
        .def_property_readonly(
            "type", [](const Result& r) { return r.calculations().type; },
            "The line type's key (\"microstrip\").")
        .def_property_readonly(
            "line", [](const Result& r) { return r.calculations().line; },
            "The line type's name as its screen shows it (\"Microstrip\").")
        .def_property_readonly(
            "mode", [](const Result& r) { return r.calculations().mode; },
            "\"design\" where Zo was given, else \"analysis\".")
        .def_property_readonly("metal", &Result::Metal,
                               "The conductor metal (empty where refused).")
        .def_property_readonly(
            "caption", [](const Result& r) { return r.TextMember(&ElementText::caption); },
            "The waveguide's size (\"WR 90\", \"USER\"); empty on other lines.")
        .def_property_readonly("insulator", &Result::Insulator,
                               "The insulator chosen with insulator=, or None.")
        .def_property_readonly("refused", &Result::Refused,
                               "True where the calculator refused an input.")
        .def_property_readonly(
            "message", [](const Result& r) { return r.TextMember(&ElementText::message); },
            "The calculator's refusal message; empty where accepted.")
        .def_property_readonly("notes", &Result::Notes,
                               "The calculator's notes: values it changed, and why.");
}

py::object MakeResult(Calculations calculations, bool scalar) {
    // Made in place and handed over whole: the Calculations are moved once.
    return py::cast(std::make_unique<Result>(std::move(calculations), scalar));
}

}  // namespace quarven::python
