// quarven-calc's text output: one calculation as the line screen shows it, or a table of
// a sweep with one line per point. Engine tables only: never include anything of screen/
// or ui/.
#pragma once

#include <ostream>
#include <vector>

#include "calc/calculation.h"
#include "calc/request.h"
#include "calc/sheet.h"

namespace quarven::calc {

// One calculation without refusal, as the line screen shows it.
void WriteText(std::ostream& out, const Request& request, const Outcome& outcome);

// A sweep: the keys and units, then one line per point; a refused point says why.
void WriteSweepText(std::ostream& out, const Request& request,
                    const std::vector<SweepPoint>& points);

}  // namespace quarven::calc
