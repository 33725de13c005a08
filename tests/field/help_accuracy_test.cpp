// Every accuracy figure that the help text states about the formulas, held against the field
// solution, so that the help text and the program cannot drift apart. Each case quotes the
// help text (which must still say it) and checks the figure on the lines it speaks of.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calc/calculation.h"
#include "calc/field_solution.h"
#include "field/lines.h"
#include "field/solver.h"
#include "ui/helptext.h"

namespace quarven {
namespace {

std::string HelpWords() {
    std::string all;
    for (std::string_view line : kHelpLines) {
        std::string_view l = line;
        while (!l.empty() && l.back() == ' ')
            l.remove_suffix(1);
        all += std::string(l) + ' ';
    }
    return all;
}

std::string Text(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", v);
    return buffer;
}

calc::Outcome Formula(LineType type, double a, double b, double t, double er) {
    calc::Request request;
    request.line_type = type;
    calc::EntryAt(request.entries, row::kPermittivity) = Text(er);
    calc::EntryAt(request.entries, row::kDimensionA) = Text(a);
    calc::EntryAt(request.entries, row::kDimensionB) = Text(b);
    if (t > 0) calc::EntryAt(request.entries, row::kThickness) = Text(t);
    calc::Outcome outcome = calc::Calculate(request, request.entries);
    EXPECT_FALSE(outcome.refusal.has_value()) << a << " " << b;
    return outcome;
}

enum class Figure { kZo, kLoss };

struct Claim {
    std::string quote;  // as the help text words it
    LineType type;
    double a, b, t, er;
    Figure figure;
    // The formula's difference from the field solution must lie in [low, high] per cent: the
    // stated figure to the precision it is stated in ("within X" is -X to X).
    double low, high;
};

// Each quoted figure with the lines it speaks of (A in mm; B/A as the help text gives it).
const Claim kClaims[] = {
    {"which makes Zo 0.07 % high", LineType::kCoaxial, 3, 6.903, 0, 1, Figure::kZo, 0.065, 0.075},
    {"which makes Zo 0.07 % high", LineType::kBalanced, 3, 18.4, 0, 1, Figure::kZo, 0.065, 0.075},
    {"coaxial loss is then exact", LineType::kCoaxial, 3, 6.903, 0, 1, Figure::kLoss, -0.1, 0.1},
    {"square coaxial within 1 % from B/A = 5 up", LineType::kSquareCoaxial, 1, 5, 0, 1, Figure::kZo,
     -1, 1},
    {"square coaxial within 1 % from B/A = 5 up", LineType::kSquareCoaxial, 0.4, 296, 0, 1,
     Figure::kZo, -1, 1},
    {"2 % low near 50 ohms", LineType::kSquareCoaxial, 3, 6.517, 0, 1, Figure::kZo, -2.5, -1.5},
    {"5 % low near 28 ohms", LineType::kSquareCoaxial, 3, 4.5, 0, 1, Figure::kZo, -5.5, -4.5},
    {"up to 29 % low as A nearly fills the square", LineType::kSquareCoaxial, 3, 3.2, 0, 1,
     Figure::kZo, -29.5, -28.5},
    {"wire over plane 0.4 % at B/A = 3", LineType::kWireOne, 1, 3, 0, 1, Figure::kZo, 0.35, 0.45},
    {"2.4 % high at its lowest Zo", LineType::kWireOne, 2, 2.6474, 0, 1, Figure::kZo, 2.35, 2.45},
    {"wire between planes 0.7 % from B/A = 1 up", LineType::kWireTwo, 1, 1, 0, 1, Figure::kZo,
     -0.75, 0.75},
    {"wire between planes 0.7 % from B/A = 1 up", LineType::kWireTwo, 1, 4, 0, 1, Figure::kZo,
     -0.75, 0.75},
    {"2 % high at 0.8", LineType::kWireTwo, 1, 0.8, 0, 1, Figure::kZo, 1.5, 2.5},
    {"6 % at its lowest Zo", LineType::kWireTwo, 3, 2.001, 0, 1, Figure::kZo, 5.5, 6.5},
    {"Static Zo is within 0.2 % of field solutions", LineType::kMicrostrip, 0.1, 1.5, 0.035, 4.8,
     Figure::kZo, -0.2, 0.2},
    {"Static Zo is within 0.2 % of field solutions", LineType::kMicrostrip, 0.75, 1.5, 0.035, 4.8,
     Figure::kZo, -0.2, 0.2},
    {"Static Zo is within 0.2 % of field solutions", LineType::kMicrostrip, 2.6474, 1.5, 0.035, 4.8,
     Figure::kZo, -0.2, 0.2},
    {"Static Zo is within 0.2 % of field solutions", LineType::kMicrostrip, 30, 1.5, 0.035, 4.8,
     Figure::kZo, -0.2, 0.2},
    {"Static Zo is within 0.2 % of field solutions", LineType::kMicrostrip, 1.5, 1.5, 0.035, 2.2,
     Figure::kZo, -0.2, 0.2},
    {"within 0.4 % for thin tracks up to A = 3B", LineType::kStripline, 0.15, 3, 0.035, 4.8,
     Figure::kZo, -0.4, 0.4},
    {"within 0.4 % for thin tracks up to A = 3B", LineType::kStripline, 9, 3, 0.035, 4.8,
     Figure::kZo, -0.4, 0.4},
    {"and wide thick ones", LineType::kStripline, 3, 3, 1.5, 4.8, Figure::kZo, -0.4, 0.4},
    {"1 % high at A = 20B", LineType::kStripline, 60, 3, 0.035, 4.8, Figure::kZo, 0.5, 1.5},
    {"Wheeler's form is about 1 % low", LineType::kStripline, 1.2, 3, 1.1399, 4.8, Figure::kZo,
     -1.5, -0.5},
    {"Cohn's form is about 1 % low on narrow thick tracks", LineType::kStripline, 0.3, 3, 1.2, 4.8,
     Figure::kZo, -1.5, -0.5},
    {"3 % low at B/A = 4", LineType::kBalanced, 1, 4, 0, 1, Figure::kLoss, -3.5, -2.5},
    {"13 % at 2", LineType::kBalanced, 1, 2, 0, 1, Figure::kLoss, -13.5, -12.5},
    {"45 % at 1.2", LineType::kBalanced, 1, 1.2, 0, 1, Figure::kLoss, -45.5, -44.5},
    {"41 % and 26 % high at the default sizes", LineType::kWireOne, 2, 6.091, 0, 1, Figure::kLoss,
     40.5, 41.5},
    {"41 % and 26 % high at the default sizes", LineType::kWireTwo, 2, 9.568, 0, 1, Figure::kLoss,
     25.5, 26.5},
};

TEST(HelpAccuracy, EveryStatedFigureHoldsAgainstTheFieldSolution) {
    const std::string help = HelpWords();
    for (const Claim& c : kClaims) {
        SCOPED_TRACE(c.quote + " / " + std::to_string(c.a) + " " + std::to_string(c.b));
        EXPECT_NE(help.find(c.quote), std::string::npos) << "the help text no longer says it";
        const calc::Outcome outcome = Formula(c.type, c.a, c.b, c.t, c.er);
        const calc::FieldFigures f = calc::SolveField(outcome.engine, 0.1);
        ASSERT_TRUE(f.solved) << f.error;
        const double diff = c.figure == Figure::kZo ? f.zo_diff_percent : f.loss_diff_percent;
        EXPECT_GE(diff, c.low);
        EXPECT_LE(diff, c.high);
    }
}

// The trough's figures are for side walls far above the conductor, as the help text says the
// formula assumes: walls four times B high (the solution no longer moves with their height),
// and walls B high for the 0.7 % (the field's Zo above the formula's).
TEST(HelpAccuracy, TroughFiguresWithTheWallsTheyAssume) {
    const std::string help = HelpWords();
    struct Case {
        std::string quote;
        double b_over_a;
        double wall_height_over_b;
        double low, high;  // the formula's difference from the field solution, per cent
    };
    const Case cases[] = {
        {"trough within 0.5 % from B/A = 2.5 up", 2.5, 4, -0.5, 0.5},
        {"trough within 0.5 % from B/A = 2.5 up", 20, 4, -0.5, 0.5},
        {"1 % high at 50 ohms", 1.97, 4, 0.5, 1.5},
        {"walls B high give 0.7 % more", 8.967 / 3, 1, -0.75, -0.65},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quote);
        EXPECT_NE(help.find(c.quote), std::string::npos) << "the help text no longer says it";
        const double a = 3.0;
        const double b = a * c.b_over_a;
        const calc::Outcome outcome = Formula(LineType::kTrough, a, b, 0, 1);
        const field::FieldResult r =
            field::Solve(field::TroughCrossSection({a, b, 0, 1}, c.wall_height_over_b * b));
        ASSERT_TRUE(r.ok) << r.error;
        const double formula = Input(outcome.engine.parameters, LineType::kTrough, row::kZo);
        const double diff = 100.0 * (formula / r.solution.zo_ohm - 1.0);
        EXPECT_GE(diff, c.low);
        EXPECT_LE(diff, c.high);
    }
}

}  // namespace
}  // namespace quarven
