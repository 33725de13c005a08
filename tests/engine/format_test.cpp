// Value formatting: decimals at the decade boundaries, the nine-character cut of the
// file form, the suffixes, and the value that a shown text reads back as.
#include "format.h"

#include <gtest/gtest.h>

namespace quarven {
namespace {

struct FormatCase {
    float value;
    int mode;
    const char* text;
};

TEST(FormatValue, DecimalsFollowTheMagnitude) {
    const FormatCase cases[] = {
        {0.0f, 1, " 0.000    "},
        {1e-9f, 1, " 0.000    "},
        {4.8f, 1, " 4.800    "},
        {9.9994f, 1, " 9.999    "},
        {9.9996f, 1, " 10.00    "},
        {9.999503f, 1, "10.000    "},  // still three decimals just below 9.999504...
        {9.999505f, 1, " 10.00    "},
        {99.99504f, 1, "100.00    "},  // ...99.99505...
        {99.99506f, 1, " 100.0    "},
        {999.94f, 1, " 999.9    "},
        {999.96f, 1, "  1000    "},
        {999.9504f, 1, "1000.0    "},  // ...and 999.9505
        {999.9507f, 1, "  1000    "},
        {470.0f, 3, " 470.0 MHz"},
        {90000.0f, 3, " 90000 MHz"},
        {50.0f, 4, " 50.00 \xEA  "},
        {0.1f, 12, " 0.100 to"},
        {2.09f, 11, " 2.090 \xE6m "},
        {19.29f, 10, " 19.29 Ghz"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(FormatValue(c.value, c.mode).text, c.text) << c.value << " mode " << c.mode;
    }
}

TEST(FormatValue, FileFormIsSixDecimalsCutToNineCharacters) {
    const FormatCase cases[] = {
        {1.0f, 2, " 1.000000"},     {0.000001f, 2, " 0.000001"}, {50.0f, 2, "50.000000"},
        {470.0f, 2, "470.00000"},   {1000.0f, 2, "1000.0000"},   {10000.0f, 2, "10000.000"},
        {90000.0f, 2, "90000.000"}, {22.86f, 2, "22.860001"},    {15.0f, 2, "15.000000"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(FormatValue(c.value, c.mode).text, c.text) << c.value;
    }
}

TEST(FormatValue, DisplayedValueIsWhatTheTextReadsAs) {
    EXPECT_EQ(FormatValue(0.0999999f, 1).displayed_value, 0.1f);
    EXPECT_EQ(FormatValue(999.96f, 3).displayed_value, 1000.0f);
    EXPECT_EQ(FormatValue(348.4951f, 4).displayed_value, 348.5f);
    EXPECT_EQ(FormatValue(1000.0f, 2).displayed_value, 1000.0f);
}

}  // namespace
}  // namespace quarven
