// The program shell: start-up, the front page loop and the one exit path. Runs on any
// platform backend, so tests and the replay harness drive whole sessions in one process.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "quarven_version.h"  // kVersionText, shown by --help and --version
#include "ui/session.h"

namespace quarven {

// A command-line colour: after leading blanks an optional sign, then decimal digits or "$"
// and hexadecimal digits, nothing after, within 32 bits. Gives its low four bits.
std::optional<int> ParseColourArgument(std::string_view text);

// Runs the program from start-up to its end on the given machine and files, with the
// colour arguments of the command line. Returns the exit status: 0 for a normal end, the
// fatal code (2..5) for a fatal one.
// `live`, when given, is pointed at the session while it runs (for the replay harness).
int RunProgram(Platform& platform, FileSystem& files, std::span<const std::string> colour_args,
               Session** live = nullptr);

// The exit path: shows the fatal screen where there is something to report, waits for a
// key there, and gives the exit status.
int ExitHandler(Session& session, const EndProgram& end);

// The front page loop; ends only by EndProgram.
void FrontPage(Session& session);

}  // namespace quarven
