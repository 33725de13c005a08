// The double evaluation with its error bound: the rounding test at the midpoints between
// singles, bounds that hold against long double, and the fallback where double cannot
// vouch for a single, on formulas and on lines whose results lie within the bound of a
// midpoint (inputs found by a search over consecutive singles, expected values from the
// formulas of reference_formulas.h in long double).
#include "engine/bounded.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <type_traits>
#include <vector>

#include "engine/line_steps.h"
#include "support/fake_surface.h"
#include "support/reference_formulas.h"

namespace quarven {
namespace {

namespace ref = quarven::reference;
using test_support::FakeSurface;
using test_support::Open;

constexpr double kUlpOf1 = 0x1p-23;  // spacing of the singles in [1, 2)

struct RoundingCase {
    const char* name;
    double value;
    double distance;
    bool alike;
};

TEST(RoundsAlike, DecidesOnlyAwayFromTheMidpoints) {
    const double mid_above_1 = 1.0 + kUlpOf1 / 2;  // between 1 and its successor
    const double least_subnormal = 0x1p-149;
    const RoundingCase cases[] = {
        {"a single, a small bound", 1.5, 1e-20, true},
        {"a single, exact", 1.5, 0.0, true},
        {"a midpoint, exact: ties to even alike", mid_above_1, 0.0, true},
        {"a midpoint, any bound", mid_above_1, 1e-30, false},
        {"below a midpoint, bound short of it", mid_above_1 - 3e-16, 1e-16, true},
        {"below a midpoint, bound across it", mid_above_1 - 3e-16, 4e-16, false},
        {"above a midpoint, bound short of it", mid_above_1 + 3e-16, 1e-16, true},
        {"above a midpoint, bound across it", mid_above_1 + 3e-16, 4e-16, false},
        // 1 - 2^-26 rounds to 1; the midpoint below 1 is 1 - 2^-25, not 1 - 2^-24.
        {"below 1, the near midpoint short", 1.0 - 0x1p-26, 0x1p-27, true},
        {"below 1, across the near midpoint", 1.0 - 0x1p-26, 0.75 * 0x1p-25, false},
        {"negative, as positive", -(mid_above_1 - 3e-16), 1e-16, true},
        {"negative across a midpoint", -(mid_above_1 - 3e-16), 4e-16, false},
        {"a tiny positive value rounding to zero", 1e-50, 1e-51, true},
        {"a zero whose sign is open", 1e-50, 2e-50, false},
        {"a subnormal", 1.25 * least_subnormal, 1e-60, true},
        {"a subnormal midpoint", 1.5 * least_subnormal, 1e-60, false},
        {"near the overflow", 3.3e38, 1.0, false},
        {"an unbounded error", 1.5, kUnbounded, false},
        {"not a number", std::nan(""), 0.0, false},
    };
    for (const RoundingCase& c : cases) {
        EXPECT_EQ(RoundsAlike(c.value, c.distance, static_cast<float>(c.value)), c.alike) << c.name;
    }
}

// Expressions with cancellation and steep slopes, as the formulas have them: the bound must
// cover the distance to the long double evaluation of the same steps.
template <class R>
R Expression(int which, R x) {
    switch (which) {
        case 0:
            return 1.0L - Exp(-(x * x * x * x * x * x * x * x) * 1e-6L);  // 1 - e^-small
        case 1:
            return x * x / (x * x - 1.0L);  // coth^2 near x = 1
        case 2:
            return Log(1.0L + 10.873127L / (x * 0.01L));  // the thickness logarithm
        case 3:
            return Exp(0.7528L * Log(30.666L / x));  // a power
        case 4:
            return Sqrt(x * x - 1.0L) / (x - 0.999L);  // a steep root
        default:
            return 60.0L * Log(x / 3.0L + Sqrt(1.0L + (2.0L / x) * (2.0L / x)));
    }
}

// One quotient, product or square root of singles, evaluated in double, is stored as the
// single that the long double result gives: singles drawn from every binade, subnormals and
// the largest included, and the neighbours of 1 and of the exact halfway products.
TEST(StoredOperation, GivesTheSingleOfLongDouble) {
    std::mt19937 random(20261221);
    std::uniform_int_distribution<std::uint32_t> bits(1, 0x7f7fffffu);
    const auto single = [&] {
        const std::uint32_t b = bits(random);
        float x = 0.0f;
        std::memcpy(&x, &b, sizeof x);
        return x;
    };
    std::vector<std::pair<float, float>> cases = {
        {1.0f, 3.0f},
        {std::nextafter(1.0f, 2.0f), std::nextafter(1.0f, 0.0f)},
        {0x1p-149f, 0x1p-149f},
        {0x1.fffffep127f, 0x1p-149f},
        {60.0f, 2.1908902f},
        // (1 + 2^-12)^2 = 1 + 2^-11 + 2^-24: halfway between two singles before rounding.
        {1.0f + 0x1p-12f, 1.0f + 0x1p-12f}};
    for (int i = 0; i < 300000; ++i)
        cases.emplace_back(single(), single());
    for (const auto& [a, b] : cases) {
        const long double la = a;
        const long double lb = b;
        ASSERT_EQ(FloatBits(StoredQuotient(a, b)), FloatBits(Store(la / lb))) << a << " / " << b;
        ASSERT_EQ(FloatBits(StoredProduct(a, b)), FloatBits(Store(la * lb))) << a << " * " << b;
        ASSERT_EQ(FloatBits(StoredRoot(a)), FloatBits(Store(std::sqrt(la)))) << a;
    }
}

TEST(Bounded, BoundsHoldAgainstLongDouble) {
    std::mt19937 random(26);
    std::uniform_real_distribution<float> spread(1.0001f, 40.0f);
    for (int which = 0; which < 6; ++which) {
        for (int i = 0; i < 2000; ++i) {
            const float x = spread(random);
            const Bounded d = Expression<Bounded>(which, Bounded(x));
            const long double ld = Expression<long double>(which, static_cast<long double>(x));
            ASSERT_LE(std::fabs(static_cast<long double>(d.value) - ld),
                      static_cast<long double>(d.error))
                << "expression " << which << " at " << x;
            // Not so loose that every rounding would go to long double.
            ASSERT_LT(d.error, 1e-9 * std::fabs(d.value) + 1e-15) << which << " at " << x;
        }
    }
}

// 60 ln(B / 3) for B = 0x1.d59556p+15: the double evaluation rounds to 594.315796, long
// double to 594.315857, the next single up (found among all singles above 6.903).
TEST(Evaluate, TakesLongDoubleWhereDoubleRoundsOtherwise) {
    const float b = 0x1.d59556p+15f;
    auto coaxial = [&](auto& ev) {
        using R = typename std::remove_reference_t<decltype(ev)>::Real;
        return ev.Store(R(60.0f) * Log(R(1.0f) * R(b) / R(3.0f)));
    };
    const float in_double = static_cast<float>(60.0 * std::log(1.0 * b / 3.0));
    const float in_long_double = static_cast<float>(60.0L * std::log(1.0L * b / 3.0L));
    ASSERT_NE(in_double, in_long_double) << "the case no longer tells the two apart";
    EvaluationCounts counts;
    EXPECT_EQ(Evaluate(counts, coaxial), in_long_double);
    EXPECT_EQ(counts.in_long_double, 1u);
    EXPECT_EQ(counts.in_double, 0u);
}

// A fault in double sends the formula to long double, with the flags as they were before:
// 1 / (x - 1) at x = 1 then raises the division by zero in long double, as it always did.
TEST(Evaluate, FaultsOfTheDoubleEvaluationGiveWayToLongDouble) {
    EvaluationCounts counts;
    volatile float one = 1.0f;
    const float x = one;
    std::feclearexcept(FE_ALL_EXCEPT);
    const float r = Evaluate(counts, [&](auto& ev) {
        using R = typename std::remove_reference_t<decltype(ev)>::Real;
        return ev.Store(R(1.0f) / (R(x) - 1.0L));
    });
    EXPECT_TRUE(std::isinf(r));
    EXPECT_EQ(counts.in_long_double, 1u);
    EXPECT_TRUE(std::fetestexcept(FE_DIVBYZERO));
    std::feclearexcept(FE_ALL_EXCEPT);
}

// Evaluations that leave the fault flags to one reading around their step: a step with no
// fault runs once; a fault that the double evaluation alone raised (a division by zero
// beside a formula whose value it does not touch) puts the flags back, forgets, and runs the
// step again with a reading per evaluation, which sends that formula to long double.
TEST(Evaluate, OneFaultReadingRunsTheStepAgainOnAFault) {
    for (const bool fault : {false, true}) {
        EvaluationCounts counts;
        std::vector<bool> passes;
        int forgotten = 0;
        float in_long_double_only = 0.0f;
        float plain = 0.0f;
        std::feclearexcept(FE_ALL_EXCEPT);
        WithOneFaultReading(
            counts,
            [&](bool own_flags) {
                passes.push_back(own_flags);
                plain = Evaluate(counts, own_flags, [&](auto& ev) {
                    using R = typename std::remove_reference_t<decltype(ev)>::Real;
                    return ev.Store(R(3.0f) * R(0.5f));
                });
                in_long_double_only = Evaluate(counts, own_flags, [&](auto& ev) {
                    using R = typename std::remove_reference_t<decltype(ev)>::Real;
                    if constexpr (std::is_same_v<R, Bounded>) {
                        volatile double zero = fault ? 0.0 : 1.0;
                        volatile double quotient = 1.0 / zero;
                        static_cast<void>(quotient);
                        return ev.Store(R(2.0f));
                    } else {
                        return ev.Store(R(-2.0f));  // tells the evaluations apart
                    }
                });
            },
            [&] { ++forgotten; });
        EXPECT_EQ(plain, 1.5f);
        if (!fault) {
            EXPECT_EQ(passes, std::vector<bool>{false});
            EXPECT_EQ(forgotten, 0);
            EXPECT_EQ(in_long_double_only, 2.0f);
            EXPECT_EQ(counts.in_double, 2u);
            EXPECT_EQ(counts.in_long_double, 0u);
        } else {
            EXPECT_EQ(passes, (std::vector<bool>{false, true}));
            EXPECT_EQ(forgotten, 1);
            EXPECT_EQ(in_long_double_only, -2.0f);
            EXPECT_EQ(counts.in_double, 1u);
            EXPECT_EQ(counts.in_long_double, 1u);
        }
        EXPECT_FALSE(std::fetestexcept(FE_DIVBYZERO)) << fault;
    }
    std::feclearexcept(FE_ALL_EXCEPT);
}

constexpr float kCopper = 58000000.0f;

float RootEr(float er) {
    return ref::Single(std::sqrt(static_cast<ref::Ext>(er)));
}

// Analyses whose results lie within the bound of a midpoint between two singles: the
// recalculation must fall back and give the long double singles of the formulas.
struct BoundaryCase {
    LineType type;
    int row;      // the dimension set to `value`, the other inputs at their defaults
    float value;  // found by stepping the row over consecutive singles
};

TEST(Evaluate, LinesAtAMidpointGiveTheLongDoubleSingles) {
    const BoundaryCase cases[] = {
        {LineType::kStripline, row::kDimensionA, 0x1.96c144p+0f},
        {LineType::kStripline, row::kDimensionA, 0x1.274886p+1f},
        {LineType::kStripline, row::kDimensionA, 0x1.dfbb5p+1f},
        {LineType::kMicrostrip, row::kDimensionA, 0x1.2bd162p+2f},
        {LineType::kMicrostrip, row::kDimensionA, 0x1.b7eaf4p+2f},
        {LineType::kMicrostrip, row::kDimensionA, 0x1.c6601ap+2f},
        {LineType::kCoaxial, row::kDimensionB, 0x1.9a6e54p+3f},
        {LineType::kCoaxial, row::kDimensionB, 0x1.ba6b3ep+3f},
    };
    for (const BoundaryCase& c : cases) {
        Engine engine;
        FakeSurface surface;
        Open(engine, surface, c.type);
        Input(engine.parameters, c.type, c.row) = c.value;
        const EvaluationCounts before = engine.evaluations;
        Recalculate(engine, surface);
        EXPECT_GT(engine.evaluations.in_long_double, before.in_long_double) << c.value;

        const float a = ValueOnRow(engine, row::kDimensionA);
        const float b = ValueOnRow(engine, row::kDimensionB);
        const float t = IsTemLine(c.type) ? 0.0f : ValueOnRow(engine, row::kThickness);
        const float er = ValueOnRow(engine, row::kPermittivity);
        const float f = ValueOnRow(engine, row::kTestFrequency);
        const float rs = ref::SurfaceResistance(f, kCopper);
        if (c.type == LineType::kStripline) {
            const ref::StriplineResult line = ref::Stripline(a, b, t, RootEr(er), rs);
            EXPECT_EQ(ValueOnRow(engine, row::kZo), line.zo) << c.value;
            EXPECT_EQ(engine.work.conductor_loss, line.loss_np_per_mm) << c.value;
        } else if (c.type == LineType::kMicrostrip) {
            const ref::MicrostripResult line = ref::MicrostripAnalysis(a, b, t, er, f, rs);
            EXPECT_EQ(ValueOnRow(engine, row::kZo), line.zo) << c.value;
            EXPECT_EQ(engine.work.static_zo, line.static_zo) << c.value;
            EXPECT_EQ(engine.work.effective_er, line.effective_er) << c.value;
        } else {
            const float zo_scale = ref::Single(60.0L / RootEr(er));
            EXPECT_EQ(ValueOnRow(engine, row::kZo), ref::Single(zo_scale * std::log(1.0L * b / a)))
                << c.value;
        }
    }
}

// The trial widths of the stripline design, evaluated in double with the bound of the whole
// formula: every single as long double gives it, over runs of consecutive widths, and the
// fallback at widths whose Zo lies within the bound of a midpoint (found by a search over
// 10 million consecutive widths).
struct TrialGeometry {
    float b;
    float t;
    float er;
};

void SetGeometry(Engine& engine, FakeSurface& surface, const TrialGeometry& g) {
    Open(engine, surface, LineType::kStripline);
    Input(engine.parameters, LineType::kStripline, row::kDimensionB) = g.b;
    Input(engine.parameters, LineType::kStripline, row::kThickness) = g.t;
    Input(engine.parameters, LineType::kStripline, row::kPermittivity) = g.er;
    Recalculate(engine, surface);
}

TEST(Evaluate, StriplineTrialWidthsGiveTheLongDoubleSingles) {
    const TrialGeometry geometries[] = {
        {3.0f, 0.035f, 4.8f}, {1.6f, 0.5f, 2.2f}, {0.5f, 0.18f, 10.0f}};
    for (const TrialGeometry& g : geometries) {
        Engine engine;
        FakeSurface surface;
        SetGeometry(engine, surface, g);
        const EvaluationCounts before = engine.evaluations;
        for (const float start : {0.01f, 1.19f, 40.0f}) {
            float w = start;
            for (int i = 0; i < 1000; ++i, w = std::nextafter(w, 1e9f)) {
                ASSERT_EQ(StriplineTrialZo(engine, w),
                          ref::Stripline(w, g.b, g.t, RootEr(g.er), 1.0f).zo)
                    << g.b << " " << g.t << " " << w;
            }
        }
        EXPECT_EQ(engine.evaluations.in_double - before.in_double, 3000u) << g.b;
    }
}

TEST(Evaluate, StriplineTrialWidthsAtAMidpointFallBack) {
    struct Case {
        TrialGeometry g;
        float width;
        bool falls_back;  // false: a width of an earlier search that the present bound clears
    };
    const Case cases[] = {
        {{3.0f, 0.035f, 4.8f}, 0x1.40eb46p+5f, true},  {{3.0f, 0.035f, 4.8f}, 0x1.4526f2p+5f, true},
        {{1.6f, 0.5f, 2.2f}, 0x1.400abep+2f, true},    {{0.5f, 0.18f, 10.0f}, 0x1.500e8cp-7f, true},
        {{3.0f, 0.035f, 1.0f}, 0x1.3ae9d4p+0f, false}, {{3.0f, 0.035f, 1.0f}, 0x1.c99c34p+0f, true},
        {{3.0f, 0.035f, 1.0f}, 0x1.e936b6p+0f, true},  {{1.6f, 0.5f, 2.2f}, 0x1.af241ep+2f, true},
        {{0.5f, 0.18f, 10.0f}, 0x1.c77448p-7f, true},
    };
    for (const Case& c : cases) {
        Engine engine;
        FakeSurface surface;
        SetGeometry(engine, surface, c.g);
        const EvaluationCounts before = engine.evaluations;
        EXPECT_EQ(StriplineTrialZo(engine, c.width),
                  ref::Stripline(c.width, c.g.b, c.g.t, RootEr(c.g.er), 1.0f).zo)
            << c.width;
        EXPECT_EQ(engine.evaluations.in_long_double - before.in_long_double, c.falls_back ? 1u : 0u)
            << c.width;
    }
}

// The step of the stripline design loop, W Z(W) / Zo, where that lies on a midpoint between
// two singles (W found by a search over consecutive singles from 1; the products of the
// powers of two are ties by construction): long double decides, with its ratio rounded to
// 64 bits first. Away from a midpoint double decides, alike.
TEST(Evaluate, StriplineDesignStepsAtAMidpointFallBack) {
    struct Case {
        float zo;
        float achieved;
        float trial;
        bool falls_back;
    };
    const Case cases[] = {
        {75.0f, 74.123f, 0x1.008p+0f, true},  {75.0f, 74.123f, 0x1.05p+0f, true},
        {1.0f, 1.5f, 1.0f + 0x1p-23f, true},   // 1.5 + 1.5 2^-23, half way to the next
        {2.0f, 0.75f, 4.0f + 0x1p-21f, true},  // 1.5 + 1.5 2^-23 again
        {75.0f, 74.123f, 0x1.004p+0f, false},  // a neighbour of the first
        {50.0f, 50.0005f, 1.3f, false},        // within the stop test
        {50.0f, 49.0f, 2.0f, false},
    };
    for (const Case& c : cases) {
        Engine engine;
        float trial = c.trial;
        const bool stops = StriplineDesignStep(engine, c.zo, c.achieved, trial);
        const long double ratio = static_cast<long double>(c.zo) / c.achieved;
        EXPECT_EQ(trial, static_cast<float>(c.trial / ratio)) << c.trial;
        EXPECT_EQ(stops, ZoConvergence(ratio)) << c.trial;
        EXPECT_EQ(engine.evaluations.in_long_double, c.falls_back ? 1u : 0u) << c.trial;
    }
}

// Whole stripline designs: the stored width and the number of rounds are those of the
// iteration carried out in long double (the ratio and the step rounded to 64 bits, the
// width to a single) on the reference formula, and the loss is the reference loss of the
// width the last round evaluated.
struct ReferenceDesign {
    float width;  // stored
    int rounds;
    float evaluated;  // the width of the last round
    float loss;       // of that width
};

ReferenceDesign DesignReference(const Engine& engine, const TrialGeometry& g, float zo) {
    const float rs = ref::SurfaceResistance(ValueOnRow(engine, row::kTestFrequency), kCopper);
    ReferenceDesign d{g.b, 0, g.b, 0.0f};
    while (true) {
        d.evaluated = d.width;
        const float z = ref::Stripline(d.width, g.b, g.t, RootEr(g.er), 1.0f).zo;
        const long double ratio = static_cast<long double>(zo) / z;
        d.width = static_cast<float>(d.width / ratio);
        ++d.rounds;
        if (ZoConvergence(ratio) || d.rounds >= kMaxDesignRounds) break;
    }
    d.loss = ref::Stripline(d.evaluated, g.b, g.t, RootEr(g.er), rs).loss_np_per_mm;
    return d;
}

TEST(Evaluate, StriplineDesignsGiveTheLongDoubleWidths) {
    const TrialGeometry geometries[] = {
        {3.0f, 0.035f, 4.8f}, {1.6f, 0.5f, 2.2f}, {0.5f, 0.18f, 10.0f}, {3.0f, 0.035f, 1.0f}};
    for (const TrialGeometry& g : geometries) {
        for (const char* entry : {"20", "35", "50", "75", "110"}) {
            Engine engine;
            FakeSurface surface;
            SetGeometry(engine, surface, g);
            test_support::Enter(engine, surface, row::kZo, entry);
            const float zo = Input(engine.parameters, LineType::kStripline, row::kZo);
            const ReferenceDesign d = DesignReference(engine, g, zo);
            EXPECT_EQ(Input(engine.parameters, LineType::kStripline, row::kDimensionA), d.width)
                << g.b << " " << g.t << " " << entry;
            EXPECT_EQ(engine.work.design_rounds, d.rounds) << g.b << " " << entry;
            EXPECT_EQ(engine.work.conductor_loss, d.loss) << g.b << " " << entry;
        }
    }
}

// A design whose loss lies within the bound of a midpoint (b found by a search over 400,000
// consecutive singles): the loss of the last trial is not taken from the trial but formed
// afresh for the width (its terms then held for that width), and it is the reference loss.
TEST(Evaluate, StriplineDesignLossAtAMidpointIsFormedAfresh) {
    const TrialGeometry g{0x1.8be97cp+1f, 0.035f, 4.8f};
    Engine engine;
    FakeSurface surface;
    SetGeometry(engine, surface, g);
    test_support::Enter(engine, surface, row::kZo, "50");
    const ReferenceDesign d =
        DesignReference(engine, g, Input(engine.parameters, LineType::kStripline, row::kZo));
    EXPECT_EQ(Input(engine.parameters, LineType::kStripline, row::kDimensionA), d.width);
    EXPECT_EQ(engine.work.conductor_loss, d.loss);
    const auto& result_terms = engine.stripline_widths[2];
    EXPECT_TRUE(result_terms.valid);
    EXPECT_EQ(result_terms.key[0], d.evaluated);
}

// Microstrip analyses on 1.5 mm of Er 4.8 at 1000 MHz whose static line lies within the
// bound of the whole formula of a midpoint (found by a search over 6.8 million consecutive
// widths): long double decides, and every result is its single.
TEST(Evaluate, MicrostripStaticLinesAtAMidpointFallBack) {
    const float h = 1.5f;
    const float t = 0.035f;
    const float er = 4.8f;
    const float f = 1000.0f;
    for (const float w : {0x1.a48dfp-4f, 0x1.03ec1cp+0f, 0x1.7a414cp+1f, 0x1.41a2bp+4f}) {
        Engine engine;
        FakeSurface surface;
        Open(engine, surface, LineType::kMicrostrip);
        Input(engine.parameters, LineType::kMicrostrip, row::kDimensionB) = h;
        Input(engine.parameters, LineType::kMicrostrip, row::kThickness) = t;
        Input(engine.parameters, LineType::kMicrostrip, row::kPermittivity) = er;
        Input(engine.parameters, LineType::kMicrostrip, row::kTestFrequency) = f;
        Recalculate(engine, surface);
        Input(engine.parameters, LineType::kMicrostrip, row::kDimensionA) = w;
        const EvaluationCounts before = engine.evaluations;
        Recalculate(engine, surface);
        EXPECT_GT(engine.evaluations.in_long_double, before.in_long_double) << w;
        const ref::MicrostripResult line =
            ref::MicrostripAnalysis(w, h, t, er, f, ref::SurfaceResistance(f, kCopper));
        EXPECT_EQ(ValueOnRow(engine, row::kZo), line.zo) << w;
        EXPECT_EQ(engine.work.static_zo, line.static_zo) << w;
        EXPECT_EQ(engine.work.effective_er, line.effective_er) << w;
    }
}

}  // namespace
}  // namespace quarven
