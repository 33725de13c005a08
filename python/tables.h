// The program's tables as Python lists of dicts, for the module quarven._core: the line
// types' keys, the metals, the insulators and the standard waveguide sizes. Read from the
// tables of engine/ and calc/, never copied.
#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <vector>

namespace quarven::python {

// The TYPE words of quarven-calc: the nine of the menu, then the four PCB lines.
std::vector<std::string> TypeKeyList();
pybind11::list TypeKeys();
pybind11::list Insulators();
pybind11::list Metals();
pybind11::list WaveguideSizes();

}  // namespace quarven::python
