// Entry point of quarven-calc, the command-line front end of the calculation engine. Only
// hands the arguments and the standard streams to RunCommand.
#include <iostream>
#include <string>
#include <vector>

#include "command.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return quarven::calc::RunCommand(args, std::cin, std::cout, std::cerr);
}
