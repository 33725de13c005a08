// Runs a parsed request: one calculation, or one per sweep point, and hands the outcomes to
// the writer of the chosen output form.
#include "command.h"

#include "calculation.h"
#include "report.h"
#include "request.h"

namespace quarven::calc {

int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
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

    if (!request.sweep) {
        const Outcome outcome = Calculate(request, request.entries);
        if (outcome.refusal) {
            err << "quarven-calc: refused: " << RefusalMessage(*outcome.refusal, request.ascii)
                << '\n';
            return kExitRefused;
        }
        for (const std::string& note : outcome.notes)
            err << "quarven-calc: note: " << note << '\n';
        switch (request.format) {
            case OutputFormat::kText:
                WriteText(out, MakeSheet(outcome), request.ascii);
                break;
            case OutputFormat::kJson:
                WriteJson(out, request, outcome);
                break;
            case OutputFormat::kCsv:
                WriteCsv(out, request, {{"", outcome}});
                break;
        }
        return kExitDone;
    }

    // Each point is a calculation of its own, from a freshly opened line screen.
    std::vector<SweepPoint> points;
    for (const std::string& text : request.sweep->point_texts) {
        Entries entries = request.entries;
        EntryAt(entries, request.sweep->row) = text;
        points.push_back({text, Calculate(request, entries)});
    }
    switch (request.format) {
        case OutputFormat::kText:
            WriteSweepText(out, request, points);
            break;
        case OutputFormat::kJson:
            WriteSweepJson(out, request, points);
            break;
        case OutputFormat::kCsv:
            WriteCsv(out, request, points);
            break;
    }
    return kExitDone;
}

}  // namespace quarven::calc
