// The whole of quarven-calc behind main(): arguments in, text out, exit status back. Tests
// call it in-process. Never include anything of screen/ or ui/.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quarven::calc {

inline constexpr int kExitDone = 0;
inline constexpr int kExitUsage = 1;
inline constexpr int kExitRefused = 2;

// `args` are the arguments after the program name. Results go to `out`; notes, refused
// inputs and usage errors to `err`. A refused input writes nothing to `out`.
int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quarven::calc
