// The text, JSON and CSV of a board line's outcome (cpw, gcpw, coupled-microstrip,
// coupled-stripline), for one calculation, the points of a sweep and the rows of a batch, and
// the family of these lines that the one driver of a calculation or sweep runs.
// Never include anything of engine/, screen/ or ui/ beyond the tables.
#pragma once

#include <ostream>
#include <string_view>
#include <vector>

#include "calc/csv_output.h"
#include "calc/json_writer.h"
#include "calc/line_family.h"
#include "calc/lines_outcome.h"

namespace quarven::calc {

// The line's title, inputs, electrical data, piece of line and field solution as text.
void WriteLineText(std::ostream& out, const LinesRequest& request, const LineOutcome& o);
// The members of the outcome in a JSON object that the caller opened and closes.
void WriteLineJson(JsonWriter& json, const LinesRequest& request, const LineOutcome& o);

// The CSV columns of the cells of `layout`.
CsvColumns LineColumnsOf(const LinesRequest& request, const LineOutcome& layout);
// One CSV row: each column's value where the outcome has that cell, or the refusal.
void WriteLineCsvRow(std::ostream& out, const CsvColumns& columns, const LinesRequest& request,
                     const LineOutcome& o, std::string_view lead);

// One calculation (a row of its own) or the points of a sweep: CSV with its header, a JSON
// document (an object, or an array of the points with `sweep`), or text with each point's
// notes.
void WriteLineCsv(std::ostream& out, const LinesRequest& request,
                  const std::vector<LineOutcome>& rows);
void WriteLineJsonDocument(std::ostream& out, const LinesRequest& request,
                           const std::vector<LineOutcome>& rows, bool sweep);
void WriteLineSweepText(std::ostream& out, const LinesRequest& request,
                        const std::vector<LineOutcome>& rows);

// The board lines as a family for the one driver of a calculation or sweep; `request` must
// outlive it.
LineFamily<LineOutcome> BoardFamily(const LinesRequest& request);

}  // namespace quarven::calc
