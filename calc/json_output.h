// quarven-calc's JSON output: one document for a calculation or a sweep, and the members
// of a calculation for a line of a batch. Every value is the shortest decimal that reads
// back to the same single. Engine tables only: never include anything of screen/ or ui/.
#pragma once

#include <ostream>
#include <vector>

#include "calc/calculation.h"
#include "calc/json_writer.h"
#include "calc/request.h"
#include "calc/sheet.h"

namespace quarven::calc {

void WriteJson(std::ostream& out, const Request& request, const Outcome& outcome);
void WriteSweepJson(std::ostream& out, const Request& request,
                    const std::vector<SweepPoint>& points);

// The members of a calculation in a JSON object that the caller opened and closes.
void WriteJsonCalculation(JsonWriter& json, const Request& request, const Outcome& outcome);

}  // namespace quarven::calc
