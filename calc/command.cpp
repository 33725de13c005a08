// Runs a parsed request: one calculation, one per sweep point, or one per batch row, and
// hands the outcomes to the writer of the chosen output form.
#include "calc/command.h"

#include <unistd.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include "calc/batch.h"
#include "calc/calculation.h"
#include "calc/csv_output.h"
#include "calc/help.h"
#include "calc/insulator_lookup.h"
#include "calc/json_output.h"
#include "calc/lines_command.h"
#include "calc/parallel.h"
#include "calc/plot.h"
#include "calc/request.h"
#include "calc/text_output.h"

namespace quarven::calc {
namespace {

// Progress of a sweep or batch, on standard error when it is a terminal: the line is
// rewritten in place and ended when the run is over.
Progress TerminalProgress(const std::ostream& err) {
    Progress progress;
    if (&err != &std::cerr || isatty(STDERR_FILENO) == 0) return progress;
    progress.report = [](std::size_t done, std::size_t total) {
        std::cerr << "\rquarven-calc: " << done << " of " << total << " calculated"
                  << (done == total ? "\n" : "") << std::flush;
    };
    return progress;
}

// The writers of an output form: for one calculation, and for the points of a sweep.
struct Writers {
    void (*one)(std::ostream&, const Request&, const Outcome&);
    void (*sweep)(std::ostream&, const Request&, const std::vector<SweepPoint>&);
};

Writers WritersOf(OutputFormat format) {
    switch (format) {
        case OutputFormat::kJson:
            return {WriteJson, WriteSweepJson};
        case OutputFormat::kCsv:
            // One calculation is a table of one row.
            return {[](std::ostream& out, const Request& request, const Outcome& outcome) {
                        WriteCsv(out, request, {{"", outcome}});
                    },
                    WriteCsv};
        case OutputFormat::kText:
            break;
    }
    return {WriteText, WriteSweepText};
}

int RunOne(const Request& request, std::ostream& out, std::ostream& err) {
    const Outcome outcome = Calculate(request, request.entries);
    if (outcome.refusal) {
        err << "quarven-calc: refused: " << RefusalMessage(*outcome.refusal, request.ascii) << '\n';
        return kExitRefused;
    }
    for (const std::string& note : outcome.notes)
        err << "quarven-calc: note: " << note << '\n';
    WritersOf(request.format).one(out, request, outcome);
    return kExitDone;
}

// Each point is a calculation of its own, from a freshly opened line screen.
int RunSweep(const Request& request, std::ostream& out, std::ostream& err) {
    const std::vector<std::string>& texts = request.sweep->point_texts;
    // The points are calculated at once on --jobs threads and kept in their order.
    const std::vector<SweepPoint> points = ParallelMap<SweepPoint>(
        texts.size(), request.jobs,
        [&](std::size_t i) {
            Entries entries = request.entries;
            EntryAt(entries, request.sweep->row) = texts[i];
            return SweepPoint{texts[i], Calculate(request, entries)};
        },
        TerminalProgress(err));
    bool any_refused = false;
    for (const SweepPoint& p : points)
        any_refused = any_refused || p.outcome.refusal.has_value();
    std::string svg;
    if (request.plot) {
        std::string error;
        const std::vector<std::string> fields =
            PlotFields(request, LayoutOf(request, points), error);
        if (!error.empty()) {
            err << "quarven-calc: " << error << "\nTry 'quarven-calc --help'.\n";
            return kExitUsage;
        }
        svg = PlotSvg(request, points, fields);
    }
    WritersOf(request.format).sweep(out, request, points);
    if (request.plot && !WritePlotFile(*request.plot, svg, err)) return kExitUsage;
    return any_refused ? kExitRefused : kExitDone;
}

}  // namespace

int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::istringstream nothing;
    return RunCommand(args, nothing, out, err);
}

int RunCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err) {
    const ParsedArguments parsed = ParseArguments(args);
    if (!parsed.error.empty()) {
        err << "quarven-calc: " << parsed.error << "\nTry 'quarven-calc --help'.\n";
        return kExitUsage;
    }
    const Request& request = parsed.request;
    if (request.help) {
        out << HelpText();
        return kExitDone;
    }
    if (request.list_insulators) {
        out << InsulatorList();
        return kExitDone;
    }
    if (request.board) {
        const LinesRequest lines = LinesRequestOf(request);
        if (request.batch) {
            std::string ignored;  // none: the command line has been read once already
            return RunLinesBatch(lines, OptionsOfArguments(args, ignored), in, out, err,
                                 TerminalProgress(err));
        }
        return RunLines(lines, out, err, TerminalProgress(err));
    }
    if (request.batch) return RunBatch(request, args, in, out, err, TerminalProgress(err));
    if (request.sweep) return RunSweep(request, out, err);
    return RunOne(request, out, err);
}

}  // namespace quarven::calc
