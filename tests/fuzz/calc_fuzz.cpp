// Fuzz target: the command line of quarven-calc, one argument per line of the input.
// Invariants: the exit status is 0, 1 or 2; a refusal (1 or 2) writes a message and nothing
// on standard output (a sweep shows the points it accepted); a result writes something; every value
// the calculation leaves (each sweep point's too) is finite and not negative, and none shows NaN,
// infinity or a minus; with --field, a field solution that is not refused is finite, its Zo
// positive and its effective permittivity between 1 and Er.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "calc/calculation.h"
#include "calc/command.h"
#include "calc/request.h"
#include "calc/sheet.h"
#include "fuzz_check.h"

namespace quarven::calc {
namespace {

// Each point of a sweep is a whole calculation; longer sweeps only repeat the same work.
constexpr std::size_t kMaxPoints = 40;

// A shown value: no NaN, no infinity, no minus sign.
bool Clean(const std::string& text) {
    std::string lowered = text;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered.find("nan") == std::string::npos && lowered.find("inf") == std::string::npos &&
           lowered.find('-') == std::string::npos;
}

void CheckValues(const Request& request, const Outcome& outcome) {
    const Engine& e = outcome.engine;
    const LineType type = e.edit.line_type;
    for (int row = kFirstRow; row <= LastRow(type); ++row) {
        const float v = Input(e.parameters, type, row);
        FUZZ_CHECK(fuzz::FiniteAndNonNegative(v), "type %d: input of row %d is %g",
                   static_cast<int>(Index(type)), row, static_cast<double>(v));
    }
    for (std::size_t entry = 0; entry < ResultCount(type); ++entry) {
        const float v = e.electrical_data.entries[entry];
        FUZZ_CHECK(fuzz::FiniteAndNonNegative(v), "type %d: result %d is %g",
                   static_cast<int>(Index(type)), static_cast<int>(entry), static_cast<double>(v));
    }
    FUZZ_CHECK(e.work.design_rounds < kMaxDesignRounds, "the design loop did not end");
    const Sheet sheet = MakeSheet(request, outcome);
    if (request.field && !IsWaveguide(type)) {
        // --field: a solution that was not refused is finite and physical.
        FUZZ_CHECK(outcome.field && outcome.field->solved, "no field solution and no refusal");
        const field::FieldSolution& s = outcome.field->solution;
        FUZZ_CHECK(std::isfinite(s.zo_ohm) && s.zo_ohm > 0, "field Zo %g", s.zo_ohm);
        FUZZ_CHECK(s.effective_er >= 1.0 - 1e-6 &&
                       s.effective_er <= Input(e.parameters, type, row::kPermittivity) * (1 + 1e-6),
                   "field effective Er %g", s.effective_er);
        FUZZ_CHECK(
            !s.has_loss || (std::isfinite(s.loss_np_per_m_per_ohm) && s.loss_np_per_m_per_ohm > 0),
            "field loss %g", s.loss_np_per_m_per_ohm);
        for (const Cell& cell : sheet.field) {
            const bool loss = cell.key.find("loss") != std::string_view::npos;
            FUZZ_CHECK(std::isfinite(cell.value) || (loss && !s.has_loss), "%s is %g",
                       std::string(cell.key).c_str(), static_cast<double>(cell.value));
        }
    }
    for (const std::vector<Cell>* cells : {&sheet.inputs, &sheet.data}) {
        for (const Cell& cell : *cells) {
            FUZZ_CHECK(Clean(cell.shown) && Clean(cell.number), "%s shows '%s' ('%s')",
                       std::string(cell.key).c_str(), cell.shown.c_str(), cell.number.c_str());
        }
    }
}

}  // namespace
}  // namespace quarven::calc

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarven::calc;
    std::vector<std::string> args;
    std::string arg;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            args.push_back(arg);
            arg.clear();
        } else {
            arg += static_cast<char>(data[i]);
        }
    }
    if (!arg.empty()) args.push_back(arg);

    const ParsedArguments parsed = ParseArguments(args);
    if (parsed.request.sweep && parsed.request.sweep->point_texts.size() > kMaxPoints) return 0;
    // --plot writes a file and --batch reads one: the fuzzer must not touch the disc.
    if (parsed.request.plot || parsed.request.batch) return 0;

    std::ostringstream out;
    std::ostringstream err;
    const int status = RunCommand(args, out, err);
    FUZZ_CHECK(status == kExitDone || status == kExitUsage || status == kExitRefused,
               "exit status %d", status);
    if (status != kExitDone) {
        // A sweep shows its accepted points and exits 2 when any point was refused.
        const bool sweep_with_refusals = status == kExitRefused && parsed.request.sweep;
        FUZZ_CHECK(sweep_with_refusals || out.str().empty(), "a refusal wrote '%s'",
                   out.str().c_str());
        // A refused sweep point says why in its own row of the output.
        FUZZ_CHECK(sweep_with_refusals || err.str().rfind("quarven-calc: ", 0) == 0,
                   "a refusal without a message: '%s'", err.str().c_str());
        if (sweep_with_refusals) {
            FUZZ_CHECK(out.str().find("refused") != std::string::npos,
                       "a sweep exited 2 without a refused point: '%s'", out.str().c_str());
        }
        FUZZ_CHECK((status == kExitUsage) == !parsed.error.empty(),
                   "exit status %d for the usage message '%s'", status, parsed.error.c_str());
        return 0;
    }
    FUZZ_CHECK(!out.str().empty(), "a result wrote nothing");
    // The board lines have no entries of a line screen to calculate again here.
    if (parsed.request.help || parsed.request.board) return 0;
    const Request& request = parsed.request;
    if (!request.sweep) {
        const Outcome outcome = Calculate(request, request.entries);
        FUZZ_CHECK(!outcome.refusal, "exit status 0 for a refused calculation");
        CheckValues(request, outcome);
        return 0;
    }
    for (const std::string& text : request.sweep->point_texts) {
        Entries entries = request.entries;
        EntryAt(entries, request.sweep->row) = text;
        const Outcome outcome = Calculate(request, entries);
        if (!outcome.refusal) CheckValues(request, outcome);
    }
    return 0;
}
