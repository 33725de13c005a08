// quarven-calc for the coplanar and coupled lines (cpw, gcpw, coupled-microstrip,
// coupled-stripline), which have no line screen: their part of reading the options of
// kOptions, and their request for the line models of calc/lines. Never include anything of
// engine/, screen/ or ui/ beyond the tables.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/arguments.h"
#include "calc/lines/analysis.h"
#include "calc/request.h"

namespace quarven::calc {

// The line kind a TYPE word names, or none (one of the nine screen types, or no type).
std::optional<lines::LineKind> LineKindOf(std::string_view word);

// The default cross-section of each kind: a 50 ohm coplanar line and 100 ohm pairs on FR-4.
lines::LineInput DefaultLineInput(lines::LineKind kind);

struct LinesSweep {
    lines::Field field = lines::Field::kW;  // or a target, by `target`
    std::optional<lines::DesignTarget> target;
    std::vector<std::string> point_texts;
    bool logarithmic = false;  // START:STOP:xN
};

struct LinesRequest {
    lines::LineKind kind = lines::LineKind::kCpw;
    lines::LineInput input;
    lines::DesignGoal goal;
    std::optional<LinesSweep> sweep;
    std::optional<LengthRequest> length;
    std::optional<PlotRequest> plot;  // --plot of a sweep
    int metal_index = 1;              // copper
    std::optional<int> insulator_index;
    std::optional<std::string> batch;               // --batch FILE, "-" for standard input
    std::optional<double> field_tolerance_percent;  // --field, with its --field-tolerance
    OutputFormat format = OutputFormat::kText;
    bool ascii = false;
    int jobs = 0;  // --jobs; 0: one per core
};

// The board line's part of reading the options (calc/request.cpp reads the common ones):
// its inputs, its choices (--solve), the input or target that --sweep NAME steps with the
// quantity its bounds read as, and the checks of its design once everything is read. Each
// returns the usage error, or nothing.
std::string ReadBoardInputs(const Arguments& a, Request& r);
std::string ReadBoardChoices(const Arguments& a, Request& r);
std::string ReadBoardSweep(const std::string& name, const Arguments& a, Request& r,
                           Quantity& quantity);
std::string CheckBoardLine(const Arguments& a, const Request& r);

// Whether the board line solves its dimensions for a target (given or swept).
bool IsBoardDesign(const BoardLine& board);

// The board line's request of a request read by ParseOptions (request.board set).
LinesRequest LinesRequestOf(const Request& request);

// A board line's request with the usage error of its options; empty when usable.
struct ParsedLines {
    LinesRequest request;
    std::string error;
};

}  // namespace quarven::calc
