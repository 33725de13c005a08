// Edits whose last shown digit depends on where the formulas round to single precision.
// Each expected text comes from the formula evaluated here (reference_formulas.h), never
// from the program: a value is a single where it is stored or where the formula holds it
// as one, and extended everywhere else.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "session_harness.h"
#include "support/reference_formulas.h"

namespace quarven {
namespace {

namespace ref = quarven::reference;
using test_support::ScriptedRun;

// A value as the screen shows it with `decimals` digits after the point, six characters.
std::string Shown(float value, int decimals) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%6.*f", decimals, static_cast<double>(value));
    return buffer;
}

// Balanced line at Er = 1 (ZoScale 60): 85.825 ohm designs A = B / cosh(Zo / 120) for
// B = 18.4; a refused A entry then analyses Zo = 120 acosh(B / A). The cosh takes and gives
// a single and keeps e^x in extended precision.
TEST(Precision, BalancedDesignThenRefusedWidth) {
    const float ratio = ref::Cosh(ref::Single(static_cast<ref::Ext>(85.825f) / 120.0L));
    const float a = ref::Single(static_cast<ref::Ext>(18.4f) / ratio);
    EXPECT_NEAR(a, 14.5241966, 1e-6);
    const float zo =
        ref::Single(120.0L * ref::Acosh(ref::Single(static_cast<ref::Ext>(18.4f) / a)));

    ScriptedRun s;
    s.Run("4<Down><Down><Home>958.99<Enter><Down><Home>85.825<Enter><Down><Home>43.433<Enter>");
    EXPECT_EQ(s.At(22, 28, 6), " 14.52");
    EXPECT_EQ(s.At(21, 28, 6), Shown(zo, 2));
    EXPECT_EQ(Shown(zo, 2), " 85.83");
}

// Stripline, Er 4.8, t 0.035: a Zo of 2.7625 ohm designed on b = 0.3804 (W := W Z(W) / Zo
// from W = b until the stop test holds), then F3 on the Zo row analyses the width found.
TEST(Precision, StriplineDesignThenMetalChange) {
    const float root_er = ref::Single(std::sqrt(static_cast<ref::Ext>(4.8f)));
    const float b = 0.3804f;
    const float t = 0.035f;
    const float zo = 2.7625f;
    float w = b;
    while (true) {
        const float z = ref::Stripline(w, b, t, root_er, 0.0f).zo;
        const ref::Ext r = static_cast<ref::Ext>(zo) / z;
        w = ref::Single(w / r);
        if (ref::Converged(r)) break;
    }
    const float analysed = ref::Stripline(w, b, t, root_er, 0.0f).zo;

    ScriptedRun s;
    s.Run(
        "7<Down><Down><Down><Down><Home>0.7753<Enter><F3><Home>1.2.3 <Enter><Home>0.7123<Enter>"
        "<Up><Up><Home>739.99<Enter><Down><Down><Home>0.8536<Enter><Down><Home>85.166<Enter>"
        "<Home>0.3804<Enter><Up><Home>. .   <Enter><Up><Home>2.7625<Enter><F3>");
    EXPECT_EQ(s.At(18, 57, 9), "Aluminium");
    EXPECT_EQ(s.At(22, 28, 6), Shown(w, 3));
    EXPECT_EQ(s.At(21, 28, 6), Shown(analysed, 3));
    EXPECT_EQ(Shown(analysed, 3), " 2.763");
}

// Stripline W 1.141, b 1.3354: the capacitance (10000 / 3) RootEr / Zo.
TEST(Precision, StriplineCapacitance) {
    const float root_er = ref::Single(std::sqrt(static_cast<ref::Ext>(4.8f)));
    const float zo = ref::Stripline(1.141f, 1.3354f, 0.035f, root_er, 0.0f).zo;
    const float capacitance = ref::CapacitancePfPerM(root_er, zo);

    ScriptedRun s;
    s.Run("7<Down><Down><Down><Down><Home>1.141 <Enter><Down><Home>1.3354<Enter>");
    EXPECT_EQ(s.At(21, 28, 6), Shown(zo, 2));
    EXPECT_EQ(s.At(21, 56, 6), Shown(capacitance, 1));
    EXPECT_EQ(Shown(capacitance, 1), " 232.1");
}

// Microstrip W 19.902, H 1.5, t 0.5217, Er 4.8 at 20.406 MHz (gold): the capacitance with
// RootEr = sqrt(EffectiveEr) and the dispersive Zo.
TEST(Precision, MicrostripCapacitance) {
    const float rs = ref::SurfaceResistance(20.406f, 41000000.0f);
    const ref::MicrostripResult m =
        ref::MicrostripAnalysis(19.902f, 1.5f, 0.5217f, 4.8f, 20.406f, rs);
    const float capacitance = ref::CapacitancePfPerM(m.root_er, m.zo);

    ScriptedRun s;
    s.Run(
        "8<Down><Down><Down><Down><Home>19.902<Enter><Up><Up><Home>. .   <Enter><Home>1551.3"
        "<Enter><Down><Down><Down><Down><Home>19.9  <Enter><Home>0.5217<Enter><F3><Up><Up><Up>"
        "<Up><Home>20.406<Enter>");
    EXPECT_EQ(s.At(21, 28, 6), Shown(m.zo, 2));
    EXPECT_EQ(s.At(21, 56, 6), Shown(capacitance, 1));
    EXPECT_EQ(Shown(capacitance, 1), " 627.7");
}

}  // namespace
}  // namespace quarven
