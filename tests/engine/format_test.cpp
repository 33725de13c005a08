// Value formatting: decimals at the decade boundaries, the nine-character cut of the
// file form, the suffixes, and the value that a shown text reads back as.
#include "engine/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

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

float FromBits(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// ShownValue must give what the limits line's text (FormatToFit) reads back as, bit for bit.
void ExpectShownAsText(float value, FormatMode mode) {
    const float text_value = FormatToFit(value, mode).displayed_value;
    const float shown = ShownValue(value, mode);
    std::uint32_t a, b;
    std::memcpy(&a, &text_value, sizeof a);
    std::memcpy(&b, &shown, sizeof b);
    EXPECT_EQ(a, b) << value << " mode " << Index(mode) << ": text " << text_value << " shown "
                    << shown;
}

TEST(ShownValue, ReadsAsTheTextOnTiesCutsAndSigns) {
    const FormatCase cases[] = {
        {0.0625f, FormatMode::kPlain, " 0.062    "},      // a tie at three decimals: to even
        {0.1875f, FormatMode::kPlain, " 0.188    "},      // ... and up
        {1000.5f, FormatMode::kMhz, "  1000 MHz"},        // a tie at no decimals: to even
        {1001.5f, FormatMode::kMhz, "  1002 MHz"},        // ... and up
        {-0.0004f, FormatMode::kPlain, "-0.000    "},     // a negative zero keeps its sign
        {-12.3456f, FormatMode::kPlain, "-12.35    "},    // a sign before the digits
        {22.86f, FormatMode::kSixDecimals, "22.860001"},  // the file form, not cut
        {470.0f, FormatMode::kSixDecimals, "470.00000"},  // the file form, cut to nine
        {-470.0f, FormatMode::kSixDecimals, "-470.0000"},
        {1.0e9f, FormatMode::kPlain, "100000000    "},  // ten digits cut to nine
        {123456789.0f, FormatMode::kPlain, "123456792    "},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(FormatValue(c.value, c.mode).text, c.text) << c.value;
        ExpectShownAsText(c.value, c.mode);
    }
}

// Around every decade where the number of decimals changes, and over the whole range of
// the singles at an even spacing of their bit patterns, in every mode of a limit.
TEST(ShownValue, ReadsAsTheTextAcrossTheDecadesAndTheRange) {
    const FormatMode modes[] = {FormatMode::kLowerLimit, FormatMode::kMm, FormatMode::kSixDecimals};
    for (const float decade : {9.9995f, 99.995f, 999.95f}) {
        std::uint32_t bits;
        std::memcpy(&bits, &decade, sizeof bits);
        for (std::uint32_t b = bits - 2048; b < bits + 2048; ++b) {
            for (const FormatMode mode : modes) {
                ExpectShownAsText(FromBits(b), mode);
                ExpectShownAsText(-FromBits(b), mode);
            }
        }
    }
    for (std::uint32_t b = 0; b < 0x7f800000u; b += 0x2b67u) {
        ExpectShownAsText(FromBits(b), FormatMode::kLowerLimit);
        ExpectShownAsText(FromBits(b), FormatMode::kSixDecimals);
    }
}

// A number too long for its field: fewer decimals first, then the next unit up, then a power
// of ten; the number keeps its width and a blank before it. The expected texts are worked by
// hand from the rules: 104928 MHz (the next mode of WR 12 at 77 GHz) is 104.928 GHz, one
// decimal at that magnitude; 299792 mm (a wavelength in air at 1 MHz) is 299.8 m.
TEST(FormatToFit, ALongNumberTakesAFormThatFits) {
    struct FitCase {
        float value;
        FormatMode mode;
        const char* text;
        float displayed;
    };
    const FitCase cases[] = {
        {104928.0f, FormatMode::kMhz, " 104.9 Ghz", 104900.0f},
        {100100.0f, FormatMode::kMhz, " 100.1 Ghz", 100100.0f},
        {99999.6f, FormatMode::kMhz, " 100.0 Ghz", 100000.0f},   // 99.9996 GHz: one decimal
        {99.99504f, FormatMode::kPlain, " 100.0    ", 100.0f},   // "100.00": one decimal fewer
        {999.9504f, FormatMode::kPlain, "  1000    ", 1000.0f},  // "1000.0": none
        {299792.0f, FormatMode::kMm, " 299.8 m  ", 299800.0f},
        {123456.0f, FormatMode::kOhm, " 123.5 k\xEA ", 123500.0f},
        {123456.0f, FormatMode::kGhz, " 123.5 Thz", 123500.0f},
        {123456.0f, FormatMode::kMicrometre, " 123.5 mm ", 123500.0f},
        {250000.0f, FormatMode::kPf, " 250.0 nF ", 250000.0f},
        {250000.0f, FormatMode::kNh, " 250.0 \xE6H ", 250000.0f},
        {150000.0f, FormatMode::kDb, " 1.5e5 dB ", 150000.0f},  // no unit above dB
        {12345678.0f, FormatMode::kPlain, " 1.2e7    ", 12000000.0f},
        {9.96e12f, FormatMode::kDb, "  1e13 dB ", 1e13f},  // 1.0e13 is a cell too long
        {1e8f, FormatMode::kMm, " 1.0e8 mm ", 1e8f},       // 100000 m is too long too
        {123456.0f, FormatMode::kLowerLimit, " 1.2e5 to", 120000.0f},
        {12.3456789f, FormatMode::kSixDecimals, " 12.34568", 12.34568f},
        {1000.0f, FormatMode::kSixDecimals, " 1000.000", 1000.0f},
    };
    for (const FitCase& c : cases) {
        const FormattedValue fitted = FormatToFit(c.value, c.mode);
        EXPECT_EQ(fitted.text, c.text) << c.value;
        EXPECT_FLOAT_EQ(fitted.displayed_value, c.displayed) << c.value;
    }
}

// Over twenty decades, in every mode: a number that fits is shown exactly as FormatValue shows
// it; any other keeps its width, a blank before it and a suffix of the same length, and reads
// back within the rounding of its shown digits.
TEST(FormatToFit, EveryValueFitsAndAFittingOneIsUnchanged) {
    for (std::size_t m = 1; m < kUnitTable.size(); ++m) {
        const auto mode = static_cast<FormatMode>(m);
        const std::size_t width = mode == FormatMode::kSixDecimals ? 9 : 6;
        for (double value = 1e-6; value < 1e15; value *= 1.0137) {
            const auto v = static_cast<float>(value);
            const FormattedValue plain = FormatValue(v, mode);
            const FormattedValue fitted = FormatToFit(v, mode);
            const std::size_t suffix = kUnitTable[m].size();
            const std::string plain_number = plain.text.substr(0, plain.text.size() - suffix);
            if (plain_number.size() == width && plain_number.front() == ' ') {
                ASSERT_EQ(fitted.text, plain.text) << v << " mode " << m;
                ASSERT_EQ(fitted.displayed_value, plain.displayed_value) << v << " mode " << m;
                continue;
            }
            ASSERT_EQ(fitted.text.size(), width + suffix) << v << " mode " << m;
            ASSERT_EQ(fitted.text.front(), ' ') << fitted.text;
            ASSERT_NE(fitted.text.substr(0, width).find_first_not_of(' '), std::string::npos);
            // Two or more digits of mantissa, or from 1e10 on a single one ("1e10").
            const bool one_digit = fitted.text.find('.') == std::string::npos &&
                                   fitted.text.find('e') != std::string::npos;
            ASSERT_NEAR(fitted.displayed_value / v, 1.0, one_digit ? 0.34 : 0.05) << fitted.text;
        }
    }
}

}  // namespace
}  // namespace quarven
