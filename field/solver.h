// The quasi-static (TEM) field solution of a 2-D cross-section: capacitance per metre with and
// without the dielectric, so Zo, the effective permittivity, L and C, and the conductor loss of
// smooth conductors by Wheeler's incremental-inductance rule. Includes the standard library and
// field/ only; no other part of the program.
#pragma once

#include <string>
#include <vector>

#include "field/cross_section.h"

namespace quarven::field {

struct SolveOptions {
    // The target: refinement stops when Zo and the effective permittivity move by less than
    // this (in per cent) between two solutions of about N and 2N panels.
    double tolerance_percent = 0.1;
    // Refinement stops short of the target rather than exceed this many panels (memory and
    // time stay bounded: 3000 panels take about 72 MB).
    int max_panels = 3000;
    // Tests: refine up to exactly this level (0 the coarsest, each level about twice the
    // panels of the one before) instead of stopping at the tolerance.
    int fixed_level = -1;
};

struct FieldSolution {
    // Of the excitation (the potentials of the cross-section), per signal conductor 1: the
    // charge of net 1 over its potential, so for a single line the line's own values, for a
    // symmetric pair driven (1, 1) or (1, -1) the even or odd mode's per-line values.
    double capacitance_pf_per_m = 0.0;      // with the dielectric
    double capacitance_air_pf_per_m = 0.0;  // the same with every permittivity 1
    double inductance_nh_per_m = 0.0;
    double zo_ohm = 0.0;
    double effective_er = 1.0;
    // Conductor loss per ohm of surface resistance (Np/m per ohm); multiply by Rs. Not
    // available when a conductor has zero thickness (its edge loss is unbounded).
    bool has_loss = false;
    double loss_np_per_m_per_ohm = 0.0;
    // The solver's own error estimates, in per cent: the change between the last two
    // refinements (of Zo and the effective permittivity, whichever is larger; of the loss).
    double error_estimate_percent = 0.0;
    double loss_error_estimate_percent = 0.0;
    bool converged = false;
    int panels = 0;
    int level = 0;
    // Maxwell capacitance matrices of the signal nets (row-major, nets 1..N), in pF/m.
    std::vector<double> capacitance_matrix;
    std::vector<double> capacitance_matrix_air;
};

struct FieldResult {
    bool ok = false;
    std::string error;  // why the cross-section was refused, naming what is wrong
    FieldSolution solution;
};

// Checks the cross-section and solves it (never throws for a bad cross-section: it is refused
// with a message).
FieldResult Solve(const CrossSection& section, const SolveOptions& options = {});

// The reasons a cross-section cannot be solved, empty when it can be.
std::string CheckCrossSection(const CrossSection& section);

// Np/m of conductor loss for a surface resistance Rs in ohms.
inline double ConductorLossNpPerM(const FieldSolution& s, double rs_ohm) {
    return s.loss_np_per_m_per_ohm * rs_ohm;
}

}  // namespace quarven::field
