// The extension module quarven._core: calculate() over python/calculations, the Result it
// gives back, and the functions of python/tables. Python values are turned into inputs here
// and nowhere else; the calculations run without the interpreter's lock.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "calc/calculation.h"
#include "calc/line_keys.h"
#include "calc/option_names.h"
#include "engine/parameters.h"
#include "python/calculations.h"
#include "python/result.h"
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

// A keyword's name: a str, whose UTF-8 Python keeps with it.
std::string_view KeywordName(PyObject* name) {
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(name, &size);
    if (utf8 == nullptr) throw py::error_already_set();
    return {utf8, static_cast<std::size_t>(size)};
}

// A call of calculate(): its type, inputs and keywords read.
struct Call {
    std::string type;
    std::vector<InputArray> inputs;
    bool scalar = true;  // no input was an array
    bool raise = true;   // a refusal raises
    unsigned jobs = 0;
};

// The arguments of `function`(type, **keywords) as Python's vectorcall hands them over:
// `positional` values first, then the keywords' values, whose names are in the tuple `names`
// (nullptr where none). The type is the first positional value, or the keyword type=.
Call ReadCall(const char* function, PyObject* const* args, Py_ssize_t positional, PyObject* names) {
    Call call;
    PyObject* type = positional > 0 ? args[0] : nullptr;
    std::string errors;
    const Py_ssize_t count = names == nullptr ? 0 : PyTuple_GET_SIZE(names);
    call.inputs.reserve(static_cast<std::size_t>(count));
    for (Py_ssize_t k = 0; k < count; ++k) {
        const std::string_view name = KeywordName(PyTuple_GET_ITEM(names, k));
        const py::handle value(args[positional + k]);
        if (name == kTypeKeyword) {
            if (type != nullptr)
                throw py::type_error(std::string(function) +
                                     "() got multiple values for argument 'type'");
            type = value.ptr();
            continue;
        }
        if (name == kErrorsKeyword) {
            if (!value.is_none()) errors = value.cast<std::string>();
            continue;
        }
        if (name == kJobsKeyword) {
            if (!value.is_none()) {
                const long jobs = value.cast<long>();
                if (jobs < 1) throw py::value_error("jobs= takes a count of threads from 1");
                call.jobs = static_cast<unsigned>(jobs);
            }
            continue;
        }
        bool is_array = false;
        InputArray& input = call.inputs.emplace_back();
        input.name = OptionName(std::string(name));
        if (!ToInput(value, input, is_array)) {
            call.inputs.pop_back();
            continue;
        }
        if (is_array) call.scalar = false;
    }
    if (!errors.empty() && errors != "raise" && errors != "nan")
        throw py::value_error("errors= takes \"raise\" or \"nan\", not \"" + errors + "\"");
    // One calculation raises on a refusal unless told otherwise; arrays give NaN.
    call.raise = errors.empty() ? call.scalar : errors == "raise";
    if (type == nullptr)
        throw py::type_error(std::string(function) + "() missing required argument 'type'");
    const py::handle type_handle(type);
    call.type = py::isinstance<py::str>(type_handle) ? type_handle.cast<std::string>()
                                                     : py::str(type_handle).cast<std::string>();
    return call;
}

// The positional arguments of a vectorcall, at most `most` of them.
Py_ssize_t Positional(const char* function, Py_ssize_t count, Py_ssize_t most) {
    const Py_ssize_t positional = PyVectorcall_NARGS(count);
    if (positional > most)
        throw py::type_error(std::string(function) + "() takes " + std::to_string(most) +
                             " positional argument" + (most == 1 ? "" : "s") + " but " +
                             std::to_string(positional) + " were given");
    return positional;
}

// calculate() as a METH_FASTCALL | METH_KEYWORDS function of the C API. A pybind11 function
// would have Python build a dict of the keywords for every call, and then dispatch on it:
// 3.4k of the 12.4k instructions that a scalar microstrip call took beyond its calculation.
PyObject* CalculateCall(PyObject* /*module*/, PyObject* const* args, Py_ssize_t count,
                        PyObject* names) {
    try {
        Call call = ReadCall("calculate", args, Positional("calculate", count, 1), names);
        CalculationRun run;
        {
            py::gil_scoped_release unlocked;
            run = CalculateAll(call.type, call.inputs, call.raise, call.jobs);
        }
        if (!run.usage_error.empty()) throw py::value_error(run.usage_error);
        const Calculations& c = run.result;
        if (call.raise && c.first_refused) {
            const std::string& message = TextOf(c, *c.first_refused).message;
            throw py::value_error(call.scalar ? message
                                              : "element " + IndexText(c.shape, *c.first_refused) +
                                                    ": " + message);
        }
        return MakeResult(std::move(run.result), call.scalar).release().ptr();
    } catch (...) {
        py::detail::translate_exception(std::current_exception());
        return nullptr;
    }
}

// _calculation_seconds(type, calls, **inputs): the seconds of one calculation in C++ alone,
// the mean of `calls` made one after another without the interpreter's lock, of the inputs
// read as calculate() reads them. bench/python_bench.py takes it from a scalar call's time,
// in turns with timing the calls, so that both see the same load of the machine.
PyObject* CalculationSecondsCall(PyObject* /*module*/, PyObject* const* args, Py_ssize_t count,
                                 PyObject* names) {
    try {
        constexpr const char* kName = "_calculation_seconds";
        if (Positional(kName, count, 2) != 2)
            throw py::type_error(std::string(kName) + "() takes the type and a count of calls");
        const long calls = py::handle(args[1]).cast<long>();
        if (calls < 1) throw py::value_error("calls takes a count from 1");
        // The count is no keyword of the call: the inputs follow the two positional values.
        const Call call = ReadCall(kName, args, 2, names);
        std::chrono::steady_clock::duration spent{};
        std::string error;
        {
            py::gil_scoped_release unlocked;
            const auto start = std::chrono::steady_clock::now();
            for (long i = 0; i < calls && error.empty(); ++i) {
                const CalculationRun run = CalculateAll(call.type, call.inputs, true, call.jobs);
                if (!run.usage_error.empty()) error = run.usage_error;
                if (const auto& r = run.result; r.first_refused)
                    error = TextOf(r, *r.first_refused).message;
            }
            spent = std::chrono::steady_clock::now() - start;
        }
        if (!error.empty()) throw py::value_error(error);
        const double seconds = std::chrono::duration<double>(spent).count();
        return py::float_(seconds / static_cast<double>(calls)).release().ptr();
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

    BindResult(m);

    // pybind11 keeps the pointer: the text must live as long as the module.
    static const std::string calculate_doc = CalculateDoc();
    // The C API keeps a METH_FASTCALL function as a PyCFunction; void (*)() is the cast that
    // compilers accept between function types. The definitions must live as long as the module.
    static PyMethodDef fast_calls[] = {
        {"calculate", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&CalculateCall)),
         METH_FASTCALL | METH_KEYWORDS, calculate_doc.c_str()},
        {"_calculation_seconds",
         reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&CalculationSecondsCall)),
         METH_FASTCALL | METH_KEYWORDS,
         "_calculation_seconds(type, calls, **inputs)\n--\n\nThe seconds of one calculation "
         "of these inputs in C++ alone, the mean of `calls` of them (for bench/python_bench.py)."},
    };
    for (PyMethodDef& method : fast_calls) {
        PyObject* function = PyCFunction_NewEx(&method, m.ptr(), m.attr("__name__").ptr());
        if (function == nullptr) throw py::error_already_set();
        m.add_object(method.ml_name, py::reinterpret_steal<py::object>(function));
    }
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
