// Tests of the configuration bytes, the line reader, the number rule and the envelopes of
// loaded values. Works on bytes only; the file layer is tested elsewhere.
#include "files/configfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace quarven {
namespace {

std::string Line(int k, std::string_view bytes) {
    return std::string(bytes.substr(static_cast<std::size_t>(k) * 11, 11));
}

// A configuration file of the given lines, each ended with CR LF.
std::string FileOf(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// The default configuration with one line replaced.
std::string DefaultsWithLine(int slot, const std::string& line) {
    std::string bytes = ConfigurationBytes(ParameterTable{});
    bytes.replace(static_cast<std::size_t>(slot - kFirstSlot) * 11, 9, line);
    return bytes;
}

TEST(ConfigurationBytes, DefaultsGive649BytesOfNineCharactersAndCrLf) {
    const std::string bytes = ConfigurationBytes(ParameterTable{});
    ASSERT_EQ(bytes.size(), 649u);
    EXPECT_EQ(Line(0, bytes), " 1.000000\r\n");
    EXPECT_EQ(Line(1, bytes), " 0.000001\r\n");
    EXPECT_EQ(Line(58, bytes), "15.000000\r\n");
    for (int k = 0; k < kConfigurationLineCount; ++k) {
        EXPECT_EQ(Line(k, bytes).substr(9), "\r\n") << "line " << k;
    }
}

TEST(ConfigurationBytes, LongValuesAreCutToNineCharacters) {
    struct Case {
        int slot;
        float value;
        const char* line;
    };
    // Slot 19 keeps six decimals; the others show how the nine-character cut drops digits.
    const Case cases[] = {
        {21, 50.0f, "50.000000"},    {22, 470.0f, "470.00000"}, {20, 1000.0f, "1000.0000"},
        {69, 90000.0f, "90000.000"}, {70, 22.86f, "22.860001"}, {36, 1.0f, " 1.000000"},
    };
    for (const Case& c : cases) {
        ParameterTable table;
        table.slot[static_cast<std::size_t>(c.slot)] = c.value;
        const std::string bytes = ConfigurationBytes(table);
        EXPECT_EQ(Line(c.slot - kFirstSlot, bytes), std::string(c.line) + "\r\n") << c.slot;
    }
}

TEST(HelpExportBytes, EachLineFollowedByCrLf) {
    std::vector<std::string> lines(182, std::string(77, ' '));
    lines[0] = std::string(76, 'x') + "y";
    const std::string bytes = HelpExportBytes(lines);
    ASSERT_EQ(bytes.size(), 14378u);  // 182 x (77 + 2)
    EXPECT_EQ(bytes.substr(0, 79), std::string(76, 'x') + "y\r\n");
    EXPECT_EQ(bytes.substr(79, 79), std::string(77, ' ') + "\r\n");
}

TEST(ConfigurationRoundTrip, DefaultsLoadBackUnchanged) {
    Engine engine;
    engine.parameters.slot[25] = 5.0f;  // something to overwrite
    engine.metal_index = 4;
    engine.catalogue_index = 3;
    ApplyConfiguration(ConfigurationBytes(ParameterTable{}), engine);
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
        EXPECT_EQ(engine.parameters.slot[static_cast<std::size_t>(slot)],
                  kDefaultSlots[static_cast<std::size_t>(slot)])
            << "slot " << slot;
    }
    EXPECT_EQ(engine.metal_index, 1);
    EXPECT_EQ(engine.catalogue_index, 15);
}

TEST(ConfigurationRoundTrip, SavedValuesReloadToWhatTheFileShows) {
    // Values with more digits than the file keeps come back as the nine characters read.
    ParameterTable table;
    table.slot[22] = 3.14159274f;
    table.slot[42] = 123.456789f;  // spacing of the balanced pair
    table.slot[70] = 22.86f;
    Engine engine;
    ApplyConfiguration(ConfigurationBytes(table), engine);
    EXPECT_EQ(engine.parameters.slot[22], 3.141593f);
    // 123.456789f is 123.4567871..., written to six decimals as 123.456787 and cut to
    // "123.45678": the cut digits are dropped, not rounded.
    EXPECT_EQ(engine.parameters.slot[42], 123.45678f);
    EXPECT_EQ(engine.parameters.slot[70], 22.860001f);
}

TEST(ConfigurationLines, ReaderRules) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> first_lines;  // the rest must be empty
    };
    const Case cases[] = {
        {"CR LF ends a line", "1\r\n2\r\n", {"1", "2"}},
        {"CR alone ends a line", "1\r2\r3", {"1", "2", "3"}},
        {"LF alone ends a line", "1\n2\n3", {"1", "2", "3"}},
        {"only one LF belongs to the CR", "1\r\n\n2\r\n", {"1", "", "2"}},
        {"LF CR is two line ends", "1\n\r2", {"1", "", "2"}},
        {"mixed ends", "1\n2\r\n3\r4\n", {"1", "2", "3", "4"}},
        {"sixteen characters kept", "12345678901234567890\r\n7", {"1234567890123456", "7"}},
        {"Ctrl-Z ends the text", "1\r\n2\x1a\r\n3\r\n", {"1", "2"}},
        {"Ctrl-Z at the start",
         "\x1a"
         "1\r\n",
         {}},
        {"empty lines", "\r\n\r\n5", {"", "", "5"}},
        {"no bytes", "", {}},
        {"CR CR gives an empty line", "1\r\r2", {"1", "", "2"}},
    };
    for (const Case& c : cases) {
        const auto lines = ConfigurationLines(c.bytes);
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const std::string expected = k < c.first_lines.size() ? c.first_lines[k] : "";
            EXPECT_EQ(lines[k], expected) << c.name << ", line " << k;
        }
    }
}

// Files edited on other systems: the saved file with its CR LF ends replaced by LF alone,
// by a mix of LF and CR LF, or by CR alone, loads every value. Each slot is given a value
// other than its default so that a line that was not read shows.
TEST(ConfigurationLines, EveryLineEndLoadsEveryValue) {
    ParameterTable changed;
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
        const float value = kDefaultSlots[static_cast<std::size_t>(slot)];
        // The loss tangents' 0.000001 times 1.01 would be saved as 0.000001 again.
        changed.slot[static_cast<std::size_t>(slot)] = value < 0.001f ? 0.000123f : value * 1.01f;
    }
    changed.slot[kMetalSlot] = 6.0f;
    changed.slot[kCatalogueSlot] = 20.0f;
    const std::string saved = ConfigurationBytes(changed);
    ASSERT_EQ(saved.size(), 649u);

    std::string lf;
    std::string mixed;
    std::string cr;
    for (int k = 0; k < kConfigurationLineCount; ++k) {
        const std::string text = Line(k, saved).substr(0, 9);
        lf += text + "\n";
        mixed += text + (k % 2 == 0 ? "\n" : "\r\n");
        cr += text + "\r";
    }
    Engine reference;
    ApplyConfiguration(saved, reference);
    for (const auto& [name, bytes] :
         {std::pair<const char*, std::string>{"LF", lf}, {"LF and CR LF", mixed}, {"CR", cr}}) {
        Engine engine;
        ApplyConfiguration(bytes, engine);
        for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
            const auto i = static_cast<std::size_t>(slot);
            EXPECT_EQ(engine.parameters.slot[i], reference.parameters.slot[i])
                << name << ", slot " << slot;
            EXPECT_NE(engine.parameters.slot[i], kDefaultSlots[i]) << name << ", slot " << slot;
        }
        EXPECT_EQ(engine.metal_index, 6) << name;
        EXPECT_EQ(engine.catalogue_index, 20) << name;
    }
}

TEST(ReadFileNumber, ValidAndInvalidLines) {
    struct Case {
        const char* line;
        std::optional<float> expected;
    };
    const Case cases[] = {
        {" 1.000000", 1.0f},
        {"50", 50.0f},
        {"   7.5", 7.5f},
        {"+2.5", 2.5f},
        {"-2.5", -2.5f},
        {"1E3", 1000.0f},
        {"1e3", 1000.0f},
        {"2.5E-1", 0.25f},
        {"2.5e+1", 25.0f},
        {"5.", 5.0f},
        {".5", 0.5f},
        {"-0", 0.0f},
        {"3.1415926535897932", 3.14159265f},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"1.0 ", std::nullopt},
        {"1.0x", std::nullopt},
        {"1,5", std::nullopt},
        {".", std::nullopt},
        {"+", std::nullopt},
        {"1E", std::nullopt},
        {"1E+", std::nullopt},
        {"E3", std::nullopt},
        {"1.2.3", std::nullopt},
        {"--1", std::nullopt},
        {"\t1", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"0x10", std::nullopt},
        {"1e39", std::nullopt},
        {"-1e39", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<float> value = ReadFileNumber(c.line);
        ASSERT_EQ(value.has_value(), c.expected.has_value()) << '"' << c.line << '"';
        if (value) {
            EXPECT_EQ(*value, *c.expected) << '"' << c.line << '"';
            EXPECT_FALSE(std::signbit(*value) && *value == 0.0f) << '"' << c.line << '"';
        }
    }
    EXPECT_EQ(ReadFileNumber(std::string("1\0", 2)), std::nullopt);
}

TEST(ApplyConfiguration, TenLineFileChangesSlots18To27Only) {
    // The coaxial line's six inputs, then the first four of the square coaxial line.
    const std::vector<std::string> lines{" 2.000000", " 0.002000", "2000.0000", "75.000000",
                                         " 1.000000", " 4.000000", " 3.000000", " 0.003000",
                                         "3000.0000", "60.000000"};
    const float expected[] = {2.0f, 0.002f, 2000.0f, 75.0f,   1.0f,
                              4.0f, 3.0f,   0.003f,  3000.0f, 60.0f};
    Engine engine;
    ApplyConfiguration(FileOf(lines), engine);
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
        const float want = slot <= 27 ? expected[slot - kFirstSlot]
                                      : kDefaultSlots[static_cast<std::size_t>(slot)];
        EXPECT_EQ(engine.parameters.slot[static_cast<std::size_t>(slot)], want) << slot;
    }
    EXPECT_EQ(engine.metal_index, 1);
    EXPECT_EQ(engine.catalogue_index, 15);
}

TEST(ApplyConfiguration, DamagedLinesKeepTheirSlots) {
    struct Case {
        const char* name;
        int slot;
        std::string line;
        float expected;
    };
    // Slot 21 is the coaxial Zo (default 50), slot 20 its frequency (default 1000).
    const Case cases[] = {
        {"letters", 21, "abcdefghi", 50.0f},
        {"empty", 21, "", 50.0f},
        {"trailing blank", 21, "75.00000 ", 50.0f},
        {"leading blanks", 21, "   75.000", 75.0f},
        {"exponent", 20, "1E3", 1000.0f},
        {"exponent, changed", 20, "2E3", 2000.0f},
        {"sign", 21, "+75", 75.0f},
        {"20 characters, first 16 a number", 21, "75.00000000000000000", 75.0f},
        {"exponent beyond the 16th character dropped", 21, "7.50000000000001E1", 7.5f},
        {"17th character spoils nothing", 21, "75.0000000000000x", 75.0f},
        {"16th character spoils", 21, "75.000000000000x", 50.0f},
    };
    for (const Case& c : cases) {
        Engine engine;
        ApplyConfiguration(DefaultsWithLine(c.slot, c.line), engine);
        EXPECT_EQ(engine.parameters.slot[static_cast<std::size_t>(c.slot)], c.expected) << c.name;
        for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
            if (slot == c.slot) continue;
            EXPECT_EQ(engine.parameters.slot[static_cast<std::size_t>(slot)],
                      kDefaultSlots[static_cast<std::size_t>(slot)])
                << c.name << ", slot " << slot;
        }
    }
}

// A line longer than 16 characters ending in LF alone: the rest of it is skipped up to its
// line end, and the next line is read whole.
TEST(ApplyConfiguration, LongLfLineIsCutAndTheNextLineIsRead) {
    const std::string bytes = "12.5000000000000000\n 0.050000\n1200\n";
    Engine engine;
    ApplyConfiguration(bytes, engine);
    EXPECT_EQ(engine.parameters.slot[18], 12.5f);
    EXPECT_EQ(engine.parameters.slot[19], 0.05f);
    EXPECT_EQ(engine.parameters.slot[20], 1200.0f);
    EXPECT_EQ(engine.parameters.slot[21], kDefaultSlots[21]);
}

TEST(ApplyConfiguration, CtrlZEndsTheReadableText) {
    std::string bytes = FileOf({" 2.000000", " 0.050000"}) + "\x1a" + FileOf({"99.000000"});
    bytes += ConfigurationBytes(ParameterTable{});
    Engine engine;
    ApplyConfiguration(bytes, engine);
    EXPECT_EQ(engine.parameters.slot[18], 2.0f);
    EXPECT_EQ(engine.parameters.slot[19], 0.05f);
    EXPECT_EQ(engine.parameters.slot[20], kDefaultSlots[20]);
}

TEST(ApplyConfiguration, MetalAndCatalogueRoundHalfToEven) {
    struct Case {
        int slot;
        const char* line;
        int expected_index;
    };
    const Case cases[] = {
        {kMetalSlot, "2.5", 2},       {kMetalSlot, "3.5", 4},       {kMetalSlot, "2.4999", 2},
        {kMetalSlot, "2.5001", 3},    {kMetalSlot, "0", 0},         {kMetalSlot, "-0.5", 0},
        {kMetalSlot, "7.4", 7},       {kMetalSlot, "6.5", 6},       {kCatalogueSlot, "1", 1},
        {kCatalogueSlot, "25.5", 26}, {kCatalogueSlot, "26.5", 26}, {kCatalogueSlot, "0.5", 15},
        {kCatalogueSlot, "1.5", 2},
    };
    // 26.5 goes to the even 26; 0.5 would give 0, which is no catalogue entry, so the
    // line is refused and the index keeps 15.
    for (const Case& c : cases) {
        Engine engine;
        ApplyConfiguration(DefaultsWithLine(c.slot, c.line), engine);
        const int index = c.slot == kMetalSlot ? engine.metal_index : engine.catalogue_index;
        EXPECT_EQ(index, c.expected_index) << c.slot << " " << c.line;
    }
}

TEST(ApplyConfiguration, UnusableValuesAreRefused) {
    struct Case {
        const char* name;
        int slot;
        const char* line;
    };
    const Case cases[] = {
        {"Er below 1", 18, "0.5"},
        {"Er above 30", 55, "31"},
        {"negative loss tangent", 19, "-0.001"},
        {"loss tangent above 0.1", 63, "0.2"},
        {"frequency below 10 MHz", 20, "9.99"},
        {"frequency above 10 GHz", 57, "10001"},
        {"zero Zo", 21, "0"},
        {"negative Zo", 40, "-50"},
        {"Zo above 1000", 40, "1001"},
        {"coaxial A below 0.1", 22, "0.05"},
        {"coaxial B above 1000", 23, "1001"},
        {"wire line one B above 200", 48, "201"},
        {"wire line two B above 100", 54, "101"},
        {"stripline B below 0.2", 60, "0.1"},
        {"stripline B above 100", 60, "101"},
        {"stripline thickness above 75", 61, "76"},
        {"microstrip thickness below 1 um", 68, "0.0009"},
        {"microstrip A above 1000", 66, "1001"},
        {"guide frequency below 470", 69, "469"},
        {"guide frequency above 90000", 69, "90001"},
        {"guide A below 3", 70, "2.9"},
        {"guide B above 200", 71, "201"},
        {"wall above 10", 72, "11"},
        {"wavelengths above 2", 73, "2.1"},
        {"negative wavelengths", 73, "-0.1"},
        {"H of zero", 74, "0"},
        {"E above 220", 75, "221"},
        {"metal above 7", kMetalSlot, "7.5"},
        {"metal below 0", kMetalSlot, "-0.6"},
        {"huge metal", kMetalSlot, "1E30"},
        {"catalogue 0", kCatalogueSlot, "0"},
        {"catalogue 27", kCatalogueSlot, "27"},
        {"catalogue far below", kCatalogueSlot, "-1E20"},
        {"beyond float range", 20, "1E39"},
        {"infinite text", 20, "inf"},
        {"not a number text", 20, "nan"},
    };
    for (const Case& c : cases) {
        Engine engine;
        ApplyConfiguration(DefaultsWithLine(c.slot, c.line), engine);
        EXPECT_EQ(engine.parameters.slot[static_cast<std::size_t>(c.slot)],
                  kDefaultSlots[static_cast<std::size_t>(c.slot)])
            << c.name;
        EXPECT_EQ(engine.metal_index, 1) << c.name;
        EXPECT_EQ(engine.catalogue_index, 15) << c.name;
    }
}

TEST(LoadedValueUsable, EdgesOfTheEnvelopesAreAccepted) {
    struct Case {
        const char* name;
        int slot;
        float value;
    };
    const Case cases[] = {
        {"Er 1", 18, 1.0f},
        {"Er 30", 62, 30.0f},
        {"loss tangent 0", 19, 0.0f},
        {"loss tangent 0.1", 56, 0.1f},
        {"frequency 10", 39, 10.0f},
        {"frequency 10000", 64, 10000.0f},
        {"balanced Zo 1000", 40, 1000.0f},
        {"small Zo", 21, 0.5f},
        {"coaxial A 0.1", 22, 0.1f},
        {"coaxial B at A 0.1", 23, 0.10512711f},
        {"coaxial B 1000", 23, 1000.0f},
        // B / MinRatioBA at B = 1000: 1000 / 1.0512711 = 951.229...
        {"coaxial A largest", 22, static_cast<float>(1000.0L / 1.0512711f)},
        // wire line two: B at least 0.1 x 0.666667, A up to 100 / 0.666667 = 149.99993
        {"wire line two B smallest", 54, static_cast<float>(0.1L * 0.666667f)},
        {"wire line two A largest", 53, static_cast<float>(100.0L / 0.666667f)},
        {"stripline A 1000", 59, 1000.0f},
        {"stripline thickness 75", 61, 75.0f},
        {"microstrip thickness 1 um", 68, 0.001f},
        {"microstrip thickness 1000", 68, 1000.0f},
        {"guide frequency 470", 69, 470.0f},
        {"guide frequency 90000", 69, 90000.0f},
        {"guide A 400", 70, 400.0f},
        {"guide B 1.5", 71, 1.5f},
        {"wall 0.1", 72, 0.1f},
        {"wavelengths 0", 73, 0.0f},
        {"wavelengths 2", 73, 2.0f},
        {"H 420", 74, 420.0f},
        {"E 220", 75, 220.0f},
        {"metal 7", kMetalSlot, 7.0f},
        {"catalogue 26", kCatalogueSlot, 26.0f},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(LoadedValueUsable(c.slot, c.value)) << c.name;
    EXPECT_FALSE(LoadedValueUsable(22, std::nextafter(0.1f, 0.0f)));
    EXPECT_FALSE(
        LoadedValueUsable(53, std::nextafter(static_cast<float>(100.0L / 0.666667f), 1000.0f)));
    EXPECT_FALSE(LoadedValueUsable(18, std::nanf("")));
    EXPECT_FALSE(LoadedValueUsable(18, INFINITY));
}

TEST(LoadedValueUsable, EveryDefaultIsUsable) {
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
        EXPECT_TRUE(LoadedValueUsable(slot, kDefaultSlots[static_cast<std::size_t>(slot)])) << slot;
    }
}

// Random bytes, with line ends, digits and Ctrl-Z made common, never crash the reader and
// leave every slot usable: finite and within its envelope, and both indexes in their tables.
TEST(ApplyConfiguration, BinaryNoiseLeavesEverySlotUsable) {
    std::mt19937 random(12345);
    const std::string alphabet = "0123456789.+-eE \r\n\x1a";
    for (int round = 0; round < 2000; ++round) {
        std::uniform_int_distribution<int> length(0, 1200);
        std::uniform_int_distribution<int> byte(0, 255);
        std::uniform_int_distribution<int> pick(0, static_cast<int>(alphabet.size()) - 1);
        std::string bytes(static_cast<std::size_t>(length(random)), '\0');
        const bool mostly_numbers = round % 2 == 0;
        for (char& c : bytes) {
            c = mostly_numbers && byte(random) < 230
                    ? alphabet[static_cast<std::size_t>(pick(random))]
                    : static_cast<char>(byte(random));
        }
        Engine engine;
        ApplyConfiguration(bytes, engine);
        for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
            const float value = engine.parameters.slot[static_cast<std::size_t>(slot)];
            ASSERT_TRUE(LoadedValueUsable(slot, value)) << "round " << round << " slot " << slot;
        }
        ASSERT_GE(engine.metal_index, 0);
        ASSERT_LE(engine.metal_index, 7);
        ASSERT_GE(engine.catalogue_index, 1);
        ASSERT_LE(engine.catalogue_index, kUserEntry);
    }
}

TEST(ApplyConfiguration, NoiseAlsoReachesLaterSlots) {
    // The noise test above is only worth something if noise lines can be accepted: a line
    // of digits among garbage lines does change its slot.
    const std::string bytes = std::string("\x01\xff\r\n") + "0.02\r\n";
    Engine engine;
    ApplyConfiguration(bytes, engine);
    EXPECT_EQ(engine.parameters.slot[18], kDefaultSlots[18]);
    EXPECT_EQ(engine.parameters.slot[19], 0.02f);
}

}  // namespace
}  // namespace quarven

namespace quarven {
namespace {

// Dimensions that pass one by one but not as a pair: an inner conductor as wide as the
// outer one, or a balanced pair closer than a wire diameter, would leave no impedance.
TEST(ApplyConfiguration, DimensionPairOutsideItsRatioKeepsTheOldPair) {
    struct Case {
        LineType line_type;
        float a;
        float b;
    };
    for (const Case c :
         {Case{LineType::kCoaxial, 5.0f, 5.0f}, Case{LineType::kBalanced, 3.0f, 2.0f},
          Case{LineType::kSquareCoaxial, 0.1f, 100.0f}}) {
        ParameterTable table;
        Input(table, c.line_type, row::kDimensionA) = c.a;
        Input(table, c.line_type, row::kDimensionB) = c.b;
        Engine engine;
        ApplyConfiguration(ConfigurationBytes(table), engine);
        EXPECT_EQ(Input(engine.parameters, c.line_type, row::kDimensionA),
                  Input(ParameterTable{}, c.line_type, row::kDimensionA));
        EXPECT_EQ(Input(engine.parameters, c.line_type, row::kDimensionB),
                  Input(ParameterTable{}, c.line_type, row::kDimensionB));
    }
    ParameterTable fine;
    Input(fine, LineType::kCoaxial, row::kDimensionA) = 1.0f;
    Input(fine, LineType::kCoaxial, row::kDimensionB) = 10.0f;
    Engine engine;
    ApplyConfiguration(ConfigurationBytes(fine), engine);
    EXPECT_EQ(Input(engine.parameters, LineType::kCoaxial, row::kDimensionB), 10.0f);
}

}  // namespace
}  // namespace quarven
