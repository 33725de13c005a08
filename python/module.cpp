// The extension module quarven._core: calculate() over python/calculations, the Result it
// gives back, and the functions of python/tables. Python values are turned into inputs here
// and nowhere else; the calculations run without the interpreter's lock.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string>
#include <vector>

#include "calc/calculation.h"
#include "calc/json_writer.h"
#include "calc/line_keys.h"
#include "calc/option_names.h"
#include "engine/parameters.h"
#include "python/calculations.h"
#include "python/tables.h"
#include "quarven_version.h"

namespace py = pybind11;

namespace quarven::python {
namespace {

// The keywords of calculate() itself, beside the calculator's options: what a refused
// element does, and how many threads share an array.
constexpr const char* kErrorsKeyword = "errors";
constexpr const char* kJobsKeyword = "jobs";
constexpr const char* kTypeKeyword = "type";

// What the module takes from numpy, looked up once. The handles are kept for the life of
// the process on purpose: released at exit, they would outlive the interpreter.
struct NumpyNames {
    py::handle number, bool_, asarray, array, empty;
};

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

bool IsNumber(py::handle value) {
    return PyFloat_Check(value.ptr()) || PyLong_Check(value.ptr()) ||
           py::isinstance(value, Numpy().number);
}

// A keyword's value as an input: a number, a text with or without a unit suffix, True for a
// switch, or anything numpy reads as an array of numbers or texts. None and False leave the
// input out (false). `input` holds the option's name; `is_array` is set where the value was an
// array, even of no axes.
bool ToInput(py::handle value, InputArray& input, bool& is_array) {
    if (value.is_none()) return false;
    // A Python float or int (not a bool, which is an int too) first: the common case, and
    // one that needs no look at numpy's types.
    if (PyFloat_CheckExact(value.ptr()) || PyLong_CheckExact(value.ptr())) {
        input.numbers.push_back(value.cast<double>());
        return true;
    }
    if (PyBool_Check(value.ptr()) || py::isinstance(value, Numpy().bool_)) {
        if (!value.cast<bool>()) return false;
        input.is_switch = true;
        return true;
    }
    if (py::isinstance<py::str>(value)) {
        input.texts.push_back(value.cast<std::string>());
        return true;
    }
    if (IsNumber(value)) {
        input.numbers.push_back(value.cast<double>());
        return true;
    }
    const py::array array = Numpy().asarray(value);
    is_array = true;
    for (py::ssize_t axis = 0; axis < array.ndim(); ++axis)
        input.shape.push_back(static_cast<std::size_t>(array.shape(axis)));
    const char kind = array.dtype().kind();
    if (kind == 'f' || kind == 'i' || kind == 'u') {
        const auto numbers =
            py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(array);
        input.numbers.assign(numbers.data(), numbers.data() + numbers.size());
        return true;
    }
    if (kind == 'U' || kind == 'S' || kind == 'O') {
        for (const py::handle item : array.attr("ravel")().attr("tolist")()) {
            if (py::isinstance<py::bytes>(item)) {
                input.texts.push_back(item.cast<std::string>());
            } else if (IsNumber(item)) {
                input.texts.push_back(calc::NumberText(item.cast<double>()));
            } else {
                input.texts.push_back(py::str(item).cast<std::string>());
            }
        }
        return true;
    }
    throw py::type_error(input.name + "= takes numbers or texts, not an array of dtype " +
                         py::str(array.dtype()).cast<std::string>());
}

// The calculator's option that a keyword names: its own name, or where the table has no
// such name, the name with hyphens for its underscores (field_tolerance= for
// --field-tolerance), as a keyword cannot hold a hyphen.
std::string OptionName(std::string keyword) {
    if (calc::FindOption(keyword) != nullptr) return keyword;
    std::string hyphenated = keyword;
    std::replace(hyphenated.begin(), hyphenated.end(), '_', '-');
    return calc::FindOption(hyphenated) != nullptr ? hyphenated : keyword;
}

py::tuple ShapeTuple(const Shape& shape) {
    py::tuple tuple(shape.size());
    for (std::size_t i = 0; i < shape.size(); ++i)
        tuple[i] = shape[i];
    return tuple;
}

std::string IndexText(const Shape& shape, std::size_t flat) {
    std::vector<std::size_t> index(shape.size());
    for (std::size_t axis = shape.size(); axis-- > 0;) {
        index[axis] = flat % shape[axis];
        flat /= shape[axis];
    }
    std::string text = "(";
    for (std::size_t i = 0; i < index.size(); ++i)
        text += (i ? ", " : "") + std::to_string(index[i]);
    return text + (index.size() == 1 ? ",)" : ")");
}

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

    // A text of each element: a str, or an array of them.
    template <typename Pick>
    py::object Text(Pick pick) const {
        if (scalar_) return py::str(pick(c_.texts[0]));
        py::list list;
        for (const ElementText& text : c_.texts)
            list.append(py::str(pick(text)));
        return ReadOnly(Numpy().array(list).attr("reshape")(ShapeTuple(c_.shape)));
    }

    py::object Notes() const {
        auto notes = [](const ElementText& text) {
            py::list list;
            for (const std::string& note : text.notes)
                list.append(note);
            return list;
        };
        if (scalar_) return notes(c_.texts[0]);
        py::array array = Numpy().empty(c_.texts.size(), py::arg("dtype") = "object");
        for (std::size_t i = 0; i < c_.texts.size(); ++i)
            array[py::int_(i)] = notes(c_.texts[i]);
        return ReadOnly(array.attr("reshape")(ShapeTuple(c_.shape)));
    }

    py::object Insulator() const {
        if (scalar_ && c_.texts[0].insulator < 0) return py::none();
        return Text([](const ElementText& t) { return InsulatorName(t); });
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
            text += ", refused: " + c_.texts[0].message;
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

// A keyword's name: a str, whose UTF-8 Python keeps with it.
std::string_view KeywordName(PyObject* name) {
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(name, &size);
    if (utf8 == nullptr) throw py::error_already_set();
    return {utf8, static_cast<std::size_t>(size)};
}

// calculate(type, **keywords), its keywords as Python's vectorcall hands them over: their
// values in `values`, their names in the tuple `names` (nullptr where none). The type may be
// given as the keyword type= instead.
Result Calculate(PyObject* type, PyObject* const* values, PyObject* names) {
    std::string errors;
    unsigned jobs = 0;
    std::vector<InputArray> inputs;
    const Py_ssize_t count = names == nullptr ? 0 : PyTuple_GET_SIZE(names);
    inputs.reserve(static_cast<std::size_t>(count));
    bool scalar = true;
    for (Py_ssize_t k = 0; k < count; ++k) {
        const std::string_view name = KeywordName(PyTuple_GET_ITEM(names, k));
        const py::handle value(values[k]);
        if (name == kTypeKeyword) {
            if (type != nullptr)
                throw py::type_error("calculate() got multiple values for argument 'type'");
            type = value.ptr();
            continue;
        }
        if (name == kErrorsKeyword) {
            if (!value.is_none()) errors = value.cast<std::string>();
            continue;
        }
        if (name == kJobsKeyword) {
            if (!value.is_none()) {
                const long count = value.cast<long>();
                if (count < 1) throw py::value_error("jobs= takes a count of threads from 1");
                jobs = static_cast<unsigned>(count);
            }
            continue;
        }
        bool is_array = false;
        InputArray& input = inputs.emplace_back();
        input.name = OptionName(std::string(name));
        if (!ToInput(value, input, is_array)) {
            inputs.pop_back();
            continue;
        }
        if (is_array) scalar = false;
    }
    if (!errors.empty() && errors != "raise" && errors != "nan")
        throw py::value_error("errors= takes \"raise\" or \"nan\", not \"" + errors + "\"");
    // One calculation raises on a refusal unless told otherwise; arrays give NaN.
    const bool raise = errors.empty() ? scalar : errors == "raise";
    if (type == nullptr) throw py::type_error("calculate() missing required argument 'type'");
    const py::handle type_handle(type);
    const std::string type_text = py::isinstance<py::str>(type_handle)
                                      ? type_handle.cast<std::string>()
                                      : py::str(type_handle).cast<std::string>();

    CalculationRun run;
    {
        py::gil_scoped_release unlocked;
        run = CalculateAll(type_text, inputs, raise, jobs);
    }
    if (!run.usage_error.empty()) throw py::value_error(run.usage_error);
    const Calculations& c = run.result;
    if (raise && c.first_refused) {
        const std::string& message = c.texts[*c.first_refused].message;
        throw py::value_error(
            scalar ? message : "element " + IndexText(c.shape, *c.first_refused) + ": " + message);
    }
    return Result(std::move(run.result), scalar);
}

// calculate() as a METH_FASTCALL | METH_KEYWORDS function of the C API. A pybind11 function
// would have Python build a dict of the keywords for every call, and then dispatch on it:
// about a third of a scalar call's cost beyond the calculation itself.
PyObject* CalculateCall(PyObject* /*module*/, PyObject* const* args, Py_ssize_t count,
                        PyObject* names) {
    try {
        const Py_ssize_t positional = PyVectorcall_NARGS(count);
        if (positional > 1)
            throw py::type_error("calculate() takes 1 positional argument but " +
                                 std::to_string(positional) + " were given");
        Result result = Calculate(positional == 1 ? args[0] : nullptr, args + positional, names);
        return py::cast(std::move(result)).release().ptr();
    } catch (...) {
        py::detail::translate_exception(std::current_exception());
        return nullptr;
    }
}

constexpr const char* kCalculateDoc = R"(calculate(type, *, errors=None, jobs=None, **inputs)
--

Calculates one line, or one line per element of the broadcast input arrays, exactly as
quarven-calc does.

type: the line type as quarven-calc names it (quarven.types() lists them), or its menu digit:
{types}
inputs: the options of quarven-calc without "--" (a hyphen in a name is an underscore in
    the keyword):
{options}
    A number is in the screen's unit (mm, MHz, ohm); a text may carry a unit suffix
    ("62mil", "2.4GHz", "1oz"). zo= designs (zdiff= and zcomm= on a pair), as on the
    command line; field=True adds the field solution of the same cross-section. Any input
    may be an array (or anything numpy reads as one): the inputs broadcast together, and
    every field of the result is then a float32 array of the broadcast shape. True gives a
    switch; None leaves an input out.
errors: "raise" raises ValueError with the calculator's message at the first refused
    input; "nan" gives NaN in the refused elements and marks them in r.refused. The
    default is "raise" for one calculation and "nan" for arrays.
jobs: how many threads share the elements of arrays (at most one per element, and 64); by
    default one per 512 elements, at most one per processor. The work runs
    without the interpreter's lock, the calling thread taking one share; the other threads
    are kept for later calls.

The result's fields carry the keys of quarven-calc --json: r.zo_ohm, r.a_mm,
r.loss_db_per_m, ... (r.keys lists them, r.units gives their units, r.to_dict() all of
them). For one calculation each is a float, the shortest decimal of the single that the
calculator stores (the number its JSON writes). Beside them: r.type, r.line, r.mode,
r.metal, r.caption, r.insulator, r.notes, r.refused and r.message.

Example:
    >>> import quarven
    >>> r = quarven.calculate("microstrip", er=4.8, b="62mil", zo=50)
    >>> r.a_mm
    2.7811835
    >>> import numpy as np
    >>> s = quarven.calculate("microstrip", a=np.linspace(0.5, 5, 10), b=1.5)
    >>> s.zo_ohm.shape
    (10,)
)";

// Names joined by ", " in lines of at most 92 columns, each indented by four blanks.
std::string IndentedList(const std::vector<std::string>& names) {
    constexpr std::size_t kWidth = 92;
    std::string text;
    std::string line = "   ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string item(1, ' ');
        item += names[i];
        if (i + 1 < names.size()) item += ',';
        if (line.size() + item.size() > kWidth) {
            text += line + "\n";
            line = "   ";
        }
        line += item;
    }
    return text + line;
}

// The docstring of calculate() with the calculator's own lists of types and options: those
// that a row of a batch may give, the options of one calculation.
std::string CalculateDoc() {
    std::vector<std::string> types;
    for (const std::string& key : TypeKeyList())
        types.push_back('"' + key + '"');
    std::vector<std::string> options;
    for (const calc::Option& option : calc::kOptions) {
        if (option.batch_column == 0 || option.kind == calc::OptionKind::kTypeWord) continue;
        options.emplace_back(option.name);
    }
    std::string doc = kCalculateDoc;
    doc.replace(doc.find("{types}"), 7, IndentedList(types));
    doc.replace(doc.find("{options}"), 9, IndentedList(options));
    return doc;
}

}  // namespace
}  // namespace quarven::python

PYBIND11_MODULE(_core, m) {
    using namespace quarven::python;
    m.doc() = "The calculation engine of Quarven, as quarven-calc drives it.";
    // Each function's docstring opens with its own signature, which Python's help() and
    // inspect read (pybind11's would show calculate(type, **kwargs)).
    py::options options;
    options.disable_function_signatures();
    m.attr("__version__") = std::string(quarven::kVersionNumber);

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
        .def_property_readonly(
            "metal",
            [](const Result& r) {
                return r.Text([](const ElementText& t) { return MetalName(t); });
            },
            "The conductor metal (empty where refused).")
        .def_property_readonly(
            "caption",
            [](const Result& r) { return r.Text([](const ElementText& t) { return t.caption; }); },
            "The waveguide's size (\"WR 90\", \"USER\"); empty on other lines.")
        .def_property_readonly("insulator", &Result::Insulator,
                               "The insulator chosen with insulator=, or None.")
        .def_property_readonly("refused", &Result::Refused,
                               "True where the calculator refused an input.")
        .def_property_readonly(
            "message",
            [](const Result& r) { return r.Text([](const ElementText& t) { return t.message; }); },
            "The calculator's refusal message; empty where accepted.")
        .def_property_readonly("notes", &Result::Notes,
                               "The calculator's notes: values it changed, and why.");

    // pybind11 keeps the pointer: the text must live as long as the module.
    static const std::string calculate_doc = CalculateDoc();
    // The C API keeps a METH_FASTCALL function as a PyCFunction; void (*)() is the cast that
    // compilers accept between function types.
    static PyMethodDef calculate_method{
        "calculate", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&CalculateCall)),
        METH_FASTCALL | METH_KEYWORDS, calculate_doc.c_str()};
    PyObject* calculate = PyCFunction_NewEx(&calculate_method, m.ptr(), m.attr("__name__").ptr());
    if (calculate == nullptr) throw py::error_already_set();
    m.add_object("calculate", py::reinterpret_steal<py::object>(calculate));
    m.def("types", &TypeKeys,
          "types()\n--\n\nThe line types' keys: the nine of the menu in its order, then the PCB "
          "lines.");
    m.def("insulators", &Insulators, R"(insulators()
--

The insulators of the help text's table.

Each is a dict: name, freq_mhz (the three frequencies of the figures), er and tand (the
permittivity and loss tangent at those frequencies, None where the table has no figure) and
softening_c (the softening or melting point, deg C, or None). The name is what insulator=
takes.)");
    m.def("metals", &Metals, R"(metals()
--

The conductor metals: dicts of name (what metal= takes) and conductivity_s_per_m.)");
    m.def("waveguide_sizes", &WaveguideSizes, R"(waveguide_sizes()
--

The standard rectangular waveguides: dicts of wr (what wr= takes), lowest_mhz and
highest_mhz (the usable band), a_mm and b_mm (the inside width and height) and wall_mm
(the default wall thickness).)");
}
