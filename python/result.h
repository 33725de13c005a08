// The Result that quarven.calculate() gives back, and the names of numpy that the module
// uses; the binding of python/module.cpp makes a Result of each call's Calculations.
#pragma once

#include <pybind11/pybind11.h>

#include "python/calculations.h"

namespace quarven::python {

// What the module takes from numpy, looked up once. The handles are kept for the life of
// the process on purpose: released at exit, they would outlive the interpreter.
struct NumpyNames {
    pybind11::handle number, bool_, asarray, array, empty;
};
const NumpyNames& Numpy();

pybind11::tuple ShapeTuple(const Shape& shape);

// Registers quarven._core.Result in `module`.
void BindResult(pybind11::module_& module);

// The Result of a call: for one calculation (`scalar`) each field is a float, else an array
// of the broadcast shape.
pybind11::object MakeResult(Calculations calculations, bool scalar);

}  // namespace quarven::python
