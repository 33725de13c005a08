// --insulator and --list-insulators over the one insulator table: names matched without
// case and by unique prefix, and the figures of the column nearest the test frequency.
// Expected figures are read from the table, whose values may be revised.
#include <gtest/gtest.h>

#include <cmath>

#include "calc_test_support.h"
#include "engine/insulators.h"

namespace quarven::calc {
namespace {

using test_support::ReadJson;
using test_support::RunInProcess;

std::size_t IndexOf(std::string_view name) {
    for (std::size_t i = 0; i < kInsulators.size(); ++i) {
        if (kInsulators[i].name == name) return i;
    }
    ADD_FAILURE() << name << " is not in the table";
    return 0;
}

TEST(CalcInsulator, NamesMatchWithoutCaseAndByUniquePrefix) {
    struct Case {
        const char* given;
        const char* name;  // the material taken
    };
    const Case cases[] = {
        {"ptfe", "PTFE"},  // the whole name, although also a prefix of the laminate
        {"PTFE/GLASS", "PTFE/glass laminate"},
        {"polyp", "Polypropylene"},
        {"pvc rigid", "PVC, rigid"},
        {"nylon", "Nylon 66"},
        {"fr4", "Glass epoxy FR-4"},  // a word of the name
        {"pmma", "Acrylic (PMMA)"},
        {"Silicone", "Silicone rubber"},
    };
    for (const Case& c : cases) {
        const auto run = RunInProcess({"coax", "--insulator", c.given, "--json"});
        ASSERT_EQ(run.status, 0) << c.given << "\n" << run.err;
        const auto doc = ReadJson(run.out);
        ASSERT_TRUE(doc);
        EXPECT_EQ((*doc)["insulator"].text, c.name) << c.given;
    }
    const auto poly = RunInProcess({"coax", "--insulator", "poly"});
    EXPECT_EQ(poly.status, kExitUsage);
    EXPECT_NE(poly.err.find("--insulator poly: ambiguous: it could mean Polyethylene, Polystyrene, "
                            "Polypropylene, Polystyrene foam or Polyethylene foam"),
              std::string::npos)
        << poly.err;
    const auto foam = RunInProcess({"coax", "--insulator", "foam"});
    EXPECT_NE(foam.err.find("Polystyrene foam or Polyethylene foam"), std::string::npos)
        << foam.err;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"coax", "--insulator", "glassy"},
          {"coax", "--insulator", "ptfe", "--er", "2"},
          {"coax", "--insulator", "ptfe", "--sweep", "tand=0.001:0.002:0.001"},
          {"waveguide", "--insulator", "ptfe"}}) {
        EXPECT_EQ(RunInProcess(args).status, kExitUsage) << args[2];
    }
}

// The figures of the column nearest the test frequency in ratio; a column without a figure
// gives way to the nearest one that has one.
TEST(CalcInsulator, FiguresOfTheNearestColumn) {
    struct Probe {
        std::size_t index;
        const char* freq;    // the test frequency given
        std::size_t column;  // expected column of Er, from the table's dots
        std::size_t tand_column;
    };
    std::vector<Probe> probes;
    const std::size_t ptfe = IndexOf("PTFE");
    probes.push_back({ptfe, "2.4GHz", 2, 2});  // 3000 / 2400 beats 2400 / 100
    probes.push_back({ptfe, "10", 0, 0});      // as near 1 as 100: the lower frequency
    probes.push_back({ptfe, "60", 1, 1});      // 100 / 60 beats 60 / 1
    // Rows with no figure at 100 MHz: 3000 MHz (a ratio of 30) is nearer than 1 MHz (100).
    for (std::size_t i = 0; i < kInsulators.size(); ++i) {
        const Insulator& m = kInsulators[i];
        if (m.er[1] != "...." || m.er[2] == "....") continue;
        const std::size_t tand = m.loss_tangent[1] != "...."   ? 1
                                 : m.loss_tangent[2] != "...." ? 2
                                                               : 0;
        if (m.loss_tangent[tand] == "....") continue;
        probes.push_back({i, "100", 2, tand});
    }
    ASSERT_GT(probes.size(), 3u);
    for (const Probe& p : probes) {
        const Insulator& m = kInsulators[p.index];
        const auto run = RunInProcess(
            {"stripline", "--insulator", std::string(m.name), "--freq", p.freq, "--json"});
        ASSERT_EQ(run.status, 0) << m.name << "\n" << run.err;
        const auto doc = ReadJson(run.out);
        ASSERT_TRUE(doc);
        const std::string er(m.er[p.column]);
        const std::string tand(m.loss_tangent[p.tand_column]);
        auto single = [&doc](const char* key) {
            return std::strtof((*doc)["inputs"][key]["value"].text.c_str(), nullptr);
        };
        EXPECT_EQ(single("er"), std::strtof(er.c_str(), nullptr)) << m.name << " at " << p.freq;
        EXPECT_EQ(single("tand"), std::strtof(tand.c_str(), nullptr)) << m.name << " at " << p.freq;
        EXPECT_NE((*doc)["notes"].items.at(0).text.find(std::string(m.name) + " at "),
                  std::string::npos);
    }
}

// A material without any loss tangent leaves the line's own, and says so.
TEST(CalcInsulator, NoLossTangentKeepsTheLinesOwn) {
    for (const Insulator& m : kInsulators) {
        if (m.loss_tangent[0] != "...." || m.loss_tangent[1] != "...." ||
            m.loss_tangent[2] != "....")
            continue;
        const auto run = RunInProcess({"coax", "--insulator", std::string(m.name), "--json"});
        ASSERT_EQ(run.status, 0) << run.err;
        const auto doc = ReadJson(run.out);
        ASSERT_TRUE(doc);
        EXPECT_EQ(std::strtof((*doc)["inputs"]["tand"]["value"].text.c_str(), nullptr), 0.000001f)
            << m.name;
        EXPECT_NE((*doc)["notes"].items.at(0).text.find("no loss tangent"), std::string::npos);
        return;
    }
    GTEST_SKIP() << "every material of the table has a loss tangent";
}

TEST(CalcInsulator, ListPrintsEveryMaterialInTheHelpColumns) {
    const auto run = RunInProcess({"--list-insulators"});
    ASSERT_EQ(run.status, 0);
    const auto lines = test_support::Lines(run.out);
    ASSERT_EQ(lines.size(), 2 + kInsulators.size());
    for (std::size_t i = 0; i < kInsulators.size(); ++i) {
        const Insulator& m = kInsulators[i];
        const std::string& line = lines[2 + i];
        // Name in 20 columns, six figures right-aligned in 8, the softening point in 7.
        EXPECT_EQ(line.substr(0, m.name.size()), m.name);
        ASSERT_EQ(line.size(), 20u + 6 * 8 + 7) << line;
        for (std::size_t f = 0; f < 3; ++f) {
            EXPECT_EQ(line.substr(20 + 8 * f + 8 - m.er[f].size(), m.er[f].size()), m.er[f])
                << line;
            const std::size_t at = 44 + 8 * f + 8 - m.loss_tangent[f].size();
            EXPECT_EQ(line.substr(at, m.loss_tangent[f].size()), m.loss_tangent[f]) << line;
        }
        EXPECT_EQ(line.substr(line.size() - m.softening_c.size()), m.softening_c);
    }
}

}  // namespace
}  // namespace quarven::calc
