// The whole of quarven-calc behind main(): arguments in, text out, exit status back. Tests
// and fuzz targets call it in-process. Never include anything of screen/ or ui/.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace quarven::calc {

inline constexpr int kExitDone = 0;
inline constexpr int kExitUsage = 1;
inline constexpr int kExitRefused = 2;

// `args` are the arguments after the program name. Results go to `out`; notes, refused
// inputs and usage errors to `err`. A refused input writes nothing to `out`; a sweep or a
// batch writes a row for each refused point and exits with kExitRefused. `in` is read only
// by "--batch -". The files named by --batch and --plot are read and written.
int RunCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err);

// The same with nothing on standard input.
int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quarven::calc
