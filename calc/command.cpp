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
#include "calc/line_family.h"
#include "calc/lines_command.h"
#include "calc/lines_output.h"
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

// The nine screen types: each point a calculation of its own, from a freshly opened line
// screen.
LineFamily<SweepPoint> ScreenFamily(const Request& request) {
    LineFamily<SweepPoint> family;
    family.calculate = [&request](std::optional<std::size_t> i) {
        if (!i) return SweepPoint{"", Calculate(request, request.entries)};
        const std::string& text = request.sweep->point_texts[*i];
        Entries entries = request.entries;
        EntryAt(entries, request.sweep->row) = text;
        return SweepPoint{text, Calculate(request, entries)};
    };
    family.refusal = [&request](const SweepPoint& p) -> std::optional<std::string> {
        if (!p.outcome.refusal) return std::nullopt;
        return RefusalMessage(*p.outcome.refusal, request.ascii);
    };
    family.notes = [](const SweepPoint& p) -> const std::vector<std::string>& {
        return p.outcome.notes;
    };
    family.write = [&request](std::ostream& out, const std::vector<SweepPoint>& points,
                              bool sweep) {
        const Writers writers = WritersOf(request.format);
        if (sweep) {
            writers.sweep(out, request, points);
        } else {
            writers.one(out, request, points.front().outcome);
        }
    };
    family.plot = [&request](const std::vector<SweepPoint>& points) {
        return ScreenSweepPlot(request, points);
    };
    return family;
}

// One calculation, or one per point of the sweep, of either family: a refused calculation
// says why on `err` and writes nothing; a sweep writes a row for each refused point.
template <typename Point>
int RunCalculations(const LineFamily<Point>& family, const Request& request, std::ostream& out,
                    std::ostream& err) {
    if (!request.sweep) {
        const Point point = family.calculate(std::nullopt);
        if (const std::optional<std::string> refusal = family.refusal(point)) {
            err << "quarven-calc: refused: " << *refusal << '\n';
            return kExitRefused;
        }
        for (const std::string& note : family.notes(point))
            err << "quarven-calc: note: " << note << '\n';
        family.write(out, {point}, false);
        return kExitDone;
    }
    // The points are calculated at once on --jobs threads and kept in their order.
    const std::vector<Point> points = ParallelMap<Point>(
        request.sweep->point_texts.size(), request.jobs,
        [&](std::size_t i) { return family.calculate(i); }, TerminalProgress(err));
    bool any_refused = false;
    for (const Point& p : points)
        any_refused = any_refused || family.refusal(p).has_value();
    std::string svg;
    if (request.plot) {
        std::string error;
        svg = PlotSweep(request, family.plot(points), error);
        if (!error.empty()) {
            err << "quarven-calc: " << error << "\nTry 'quarven-calc --help'.\n";
            return kExitUsage;
        }
    }
    family.write(out, points, true);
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
    if (request.batch) return RunBatch(request, args, in, out, err, TerminalProgress(err));
    if (request.board) {
        const LinesRequest lines = LinesRequestOf(request);
        return RunCalculations(BoardFamily(lines), request, out, err);
    }
    return RunCalculations(ScreenFamily(request), request, out, err);
}

}  // namespace quarven::calc
