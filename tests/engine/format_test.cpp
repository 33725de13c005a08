// Value formatting: decimals at the decade boundaries, the nine-character cut of the
// file form, the suffixes, and the value that a shown text reads back as.
#include "engine/format.h"

#include <gtest/gtest.h>

namespace quarven {
namespace {

struct FormatCase {
    float value;
    FormatMode mode;
    const char* text;
};

TEST(FormatValue, DecimalsFollowTheMagnitude) {
    const FormatCase cases[] = {
        {0.0f, FormatMode::kPlain, " 0.000    "},
        {1e-9f, FormatMode::kPlain, " 0.000    "},
        {4.8f, FormatMode::kPlain, " 4.800    "},
        {9.9994f, FormatMode::kPlain, " 9.999    "},
        {9.9996f, FormatMode::kPlain, " 10.00    "},
        {9.999503f, FormatMode::kPlain,
         "10.000    "},  // still three decimals just below 9.999504...
        {9.999505f, FormatMode::kPlain, " 10.00    "},
        {99.99504f, FormatMode::kPlain, "100.00    "},  // ...99.99505...
        {99.99506f, FormatMode::kPlain, " 100.0    "},
        {999.94f, FormatMode::kPlain, " 999.9    "},
        {999.96f, FormatMode::kPlain, "  1000    "},
        {999.9504f, FormatMode::kPlain, "1000.0    "},  // ...and 999.9505
        {999.9507f, FormatMode::kPlain, "  1000    "},
        {470.0f, FormatMode::kMhz, " 470.0 MHz"},
        {90000.0f, FormatMode::kMhz, " 90000 MHz"},
        {50.0f, FormatMode::kOhm, " 50.00 \xEA  "},
        {0.1f, FormatMode::kLowerLimit, " 0.100 to"},
        {2.09f, FormatMode::kMicrometre, " 2.090 \xE6m "},
        {19.29f, FormatMode::kGhz, " 19.29 Ghz"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(FormatValue(c.value, c.mode).text, c.text)
            << c.value << " mode " << Index(c.mode);
    }
}

TEST(FormatValue, FileFormIsSixDecimalsCutToNineCharacters) {
    const FormatCase cases[] = {
        {1.0f, FormatMode::kSixDecimals, " 1.000000"},
        {0.000001f, FormatMode::kSixDecimals, " 0.000001"},
        {50.0f, FormatMode::kSixDecimals, "50.000000"},
        {470.0f, FormatMode::kSixDecimals, "470.00000"},
        {1000.0f, FormatMode::kSixDecimals, "1000.0000"},
        {10000.0f, FormatMode::kSixDecimals, "10000.000"},
        {90000.0f, FormatMode::kSixDecimals, "90000.000"},
        {22.86f, FormatMode::kSixDecimals, "22.860001"},
        {15.0f, FormatMode::kSixDecimals, "15.000000"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(FormatValue(c.value, c.mode).text, c.text) << c.value;
    }
}

TEST(FormatValue, DisplayedValueIsWhatTheTextReadsAs) {
    EXPECT_EQ(FormatValue(0.0999999f, FormatMode::kPlain).displayed_value, 0.1f);
    EXPECT_EQ(FormatValue(999.96f, FormatMode::kMhz).displayed_value, 1000.0f);
    EXPECT_EQ(FormatValue(348.4951f, FormatMode::kOhm).displayed_value, 348.5f);
    EXPECT_EQ(FormatValue(1000.0f, FormatMode::kSixDecimals).displayed_value, 1000.0f);
}

}  // namespace
}  // namespace quarven
