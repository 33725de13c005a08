// Entry point of quarven-calc, the command-line front end of the calculation engine. Answers
// --version; hands everything else, with the standard streams, to RunCommand.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "calc/command.h"
#include "quarven_version.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (std::find(args.begin(), args.end(), "--version") != args.end()) {
        std::cout << "quarven-calc " << quarven::kVersionNumber << '\n';
        return 0;
    }
    return quarven::calc::RunCommand(args, std::cin, std::cout, std::cerr);
}
