// --batch: CSV with a header of option names or JSON lines in, one row out per line, each
// the same as the command line of its options; refused rows say why and the rest go on.
#include "calc/batch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "calc/json_writer.h"
#include "calc/lines/analysis.h"
#include "calc/lines_command.h"
#include "calc_test_support.h"

namespace quarven::calc {
namespace {

using test_support::Lines;
using test_support::ReadJson;
using test_support::RunInProcess;

TEST(CalcBatch, CsvRowsAreTheCalculationsOfTheirOptions) {
    const std::string batch =
        "er,b,zo,freq\n"
        "4.5,1.6,50,2400\n"
        "\n"
        "# a comment line\n"
        "3.66, 20mil ,50,\n"
        "3.66,0.508,500,\n"
        "4.5,1.6,50,2.4mm\n";
    const auto run = RunInProcess({"microstrip", "--batch", "-", "--csv"}, batch);
    EXPECT_EQ(run.status, kExitRefused);
    EXPECT_EQ(run.err, "");
    const auto rows = Lines(run.out);
    ASSERT_EQ(rows.size(), 5u) << run.out;
    const auto one = RunInProcess(
        {"microstrip", "--er", "4.5", "--b", "1.6", "--zo", "50", "--freq", "2400", "--csv"});
    EXPECT_EQ(rows[0], "row,type," + Lines(one.out).at(0));
    EXPECT_EQ(rows[1], "1,microstrip," + Lines(one.out).at(1));
    const auto two =
        RunInProcess({"microstrip", "--er", "3.66", "--b", "20mil", "--zo", "50", "--csv"});
    EXPECT_EQ(rows[2], "2,microstrip," + Lines(two.out).at(1));
    EXPECT_NE(rows[3].find("3,microstrip,"), std::string::npos);
    EXPECT_NE(rows[3].find(",refused,--zo (Zo of the line) = 500 is outside the limits"),
              std::string::npos)
        << rows[3];
    EXPECT_NE(rows[4].find(",refused,\"--freq (Test Frequency) = 2.4mm has a unit"),
              std::string::npos)
        << rows[4];
}

TEST(CalcBatch, JsonLinesInAndOutWithTheTypeInEachRow) {
    const std::string batch =
        "{\"type\": \"coax\", \"zo\": 75, \"insulator\": \"ptfe\"}\n"
        "{\"type\": \"microstrip\", \"b\": \"62mil\", \"zo\": 50, \"er\": null}\n"
        "{\"type\": \"waveguide\", \"freq\": \"30GHz\", \"wr\": 28, \"degrees\": 90}\n"
        "{\"type\": \"coax\", \"width\": 3}\n"
        "{\"type\": \"coax\", \"zo\": [75]}\n"
        "{\"zo\": 75}\n"
        "{\"type\": \"--plot=/tmp/quarven-batch-plot.svg\", \"er\": \"--sweep=a=1:2:1\"}\n";
    const auto run = RunInProcess({"--batch", "-", "--json"}, batch);
    EXPECT_EQ(run.status, kExitRefused);
    const auto rows = Lines(run.out);
    ASSERT_EQ(rows.size(), 7u) << run.out;
    std::vector<std::string> statuses;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto doc = ReadJson(rows[i]);
        ASSERT_TRUE(doc) << rows[i];
        EXPECT_EQ((*doc)["row"].number, static_cast<double>(i + 1));
        statuses.push_back((*doc)["status"].text);
        if (i == 0) {
            const auto single =
                ReadJson(RunInProcess({"coax", "--zo", "75", "--insulator", "ptfe", "--json"}).out);
            ASSERT_TRUE(single);
            EXPECT_EQ((*doc)["inputs"]["a_mm"]["value"].text,
                      (*single)["inputs"]["a_mm"]["value"].text);
            EXPECT_EQ((*doc)["insulator"].text, "PTFE");
        }
        if (i == 2) {
            EXPECT_EQ((*doc)["length"]["electrical_length_deg"]["value"].text, "90");
        }
    }
    EXPECT_EQ(statuses, (std::vector<std::string>{"ok", "ok", "ok", "refused", "refused", "refused",
                                                  "refused"}));
    // A row's text never becomes an option.
    EXPECT_NE(rows[6].find("unknown line type --plot"), std::string::npos) << rows[6];
    EXPECT_NE(access("/tmp/quarven-batch-plot.svg", F_OK), 0);
    EXPECT_NE(rows[3].find("unknown member \\\"width\\\""), std::string::npos) << rows[3];
    EXPECT_NE(rows[5].find("no line type given"), std::string::npos) << rows[5];
}

// Without a line type on the command line the CSV holds the columns of every type.
TEST(CalcBatch, MixedTypesShareOneHeader) {
    const auto run = RunInProcess({"--batch", "-", "--csv", "--metal", "gold"},
                                  "type,zo,insulator\ncoax,75,\nstripline,50,\"PVC, rigid\"\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const auto rows = Lines(run.out);
    ASSERT_EQ(rows.size(), 3u);
    const auto header = SplitCsvLine(rows[0]).value();
    const auto coax = SplitCsvLine(rows[1]).value();
    const auto stripline = SplitCsvLine(rows[2]).value();
    ASSERT_EQ(coax.size(), header.size());
    ASSERT_EQ(stripline.size(), header.size());
    auto column = [&header](const std::string& key) {
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), key) -
                                        header.begin());
    };
    for (const char* key : {"size", "t_mm", "loss_db_per_m", "guide_lambda_mm", "wall_mm"})
        ASSERT_LT(column(key), header.size()) << key;
    EXPECT_EQ(coax[column("t_mm")], "");
    EXPECT_NE(stripline[column("t_mm")], "");
    EXPECT_NE(coax[column("loss_db_per_m")], "");
    EXPECT_NE(stripline[column("loss_db_per_m")], "");
    EXPECT_EQ(stripline[column("er")], "2.85");  // PVC at 1000 MHz: the 3000 MHz column
}

TEST(CalcBatch, FilesAndHeaderErrors) {
    char name[] = "/tmp/quarven-batch-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        std::ofstream file(name);
        file << "ZO,Solve\r\n75,b\r\n";  // names without case; CR LF line ends
    }
    const auto ok = RunInProcess({"coax", "--batch", name});
    EXPECT_EQ(ok.status, 0) << ok.err << ok.out;
    EXPECT_EQ(ok.out.rfind("row 1: Coaxial line\n", 0), 0u) << ok.out;
    {
        std::ofstream file(name);
        file << "zo,width\n75,3\n";
    }
    const auto unknown = RunInProcess({"coax", "--batch", name});
    EXPECT_EQ(unknown.status, kExitUsage);
    EXPECT_EQ(unknown.out, "");
    EXPECT_EQ(unknown.err.rfind("quarven-calc: --batch line 1: unknown column \"width\"", 0), 0u)
        << unknown.err;
    std::remove(name);
    EXPECT_EQ(RunInProcess({"coax", "--batch", name}).status, kExitUsage);
    EXPECT_EQ(RunInProcess({"coax", "--batch", "/tmp"}).status, kExitUsage);
    EXPECT_EQ(RunInProcess({"coax", "--batch", "-", "--sweep", "a=1:2:1"}).status, kExitUsage);
}

// A row whose fields are all empty is refused as empty, not calculated with the defaults; a
// blank line is skipped as before. A type column beside a type on the command line is refused
// with both named. Text rows: "row N refused: MESSAGE".
TEST(CalcBatch, EmptyRowsAndATypeGivenTwiceAreRefused) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::vector<std::string> refusals;  // the message of each row, "" for a calculated one
    };
    const Case cases[] = {
        {{"coax", "--batch", "-"},
         "er,zo\n,\n2.29,50\n\n , \n",
         {"an empty row: none of its fields holds a value", "",
          "an empty row: none of its fields holds a value"}},
        {{"coax", "--batch", "-"},
         "{}\n{\"zo\": 75}\n",
         {"an empty row: none of its fields holds a value", ""}},
        {{"coax", "--batch", "-"},
         "type,zo\nmicrostrip,50\n,75\n",
         {"the line type is given twice: coax on the command line and microstrip in the type "
          "column",
          ""}},
        {{"coax", "--batch", "-"},
         "{\"type\": \"coax\", \"zo\": 75}\n",
         {"the line type is given twice: coax on the command line and coax in the type column"}},
        {{"--batch", "-"}, "type,zo\nmicrostrip,50\n", {""}},
        // A line beyond 64 KiB is refused once, by its number, and the next is read.
        {{"coax", "--batch", "-"},
         "zo\n" + std::string(70000, '5') + "\n75\n",
         {"line 2: longer than 65536 bytes", ""}},
        {{"cpw", "--batch", "-"},
         "w\n" + std::string(70000, '1') + "\n0.5\n",
         {"line 2: longer than 65536 bytes", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const auto run = RunInProcess(c.args, c.input);
        std::vector<std::string> refusals;
        for (const std::string& line : Lines(run.out)) {
            const std::size_t refused = line.find(" refused: ");
            if (line.rfind("row ", 0) != 0) continue;
            refusals.push_back(refused == std::string::npos ? "" : line.substr(refused + 10));
        }
        EXPECT_EQ(refusals, c.refusals) << run.out;
        const bool any = std::any_of(c.refusals.begin(), c.refusals.end(),
                                     [](const std::string& m) { return !m.empty(); });
        EXPECT_EQ(run.status, any ? kExitRefused : 0);
    }
}

// Whether two JSON values are the same: kind, number text, string, items and members.
bool SameJson(const test_support::Json& a, const test_support::Json& b) {
    if (a.kind != b.kind || a.boolean != b.boolean || a.text != b.text) return false;
    if (a.items.size() != b.items.size() || a.members.size() != b.members.size()) return false;
    for (std::size_t i = 0; i < a.items.size(); ++i) {
        if (!SameJson(a.items[i], b.items[i])) return false;
    }
    for (std::size_t i = 0; i < a.members.size(); ++i) {
        if (a.members[i].first != b.members[i].first) return false;
        if (!SameJson(a.members[i].second, b.members[i].second)) return false;
    }
    return true;
}

// A batch whose rows name their types mixes the nine screen types and the board lines: each
// row is the calculation of its own options on the command line, in the order of the rows,
// in every output form and on one thread or several.
TEST(CalcBatch, RowsOfScreenTypesAndBoardLinesInOneBatch) {
    struct Row {
        std::vector<std::string> args;  // the same calculation as a command line
        bool refused;
    };
    const std::vector<Row> rows = {
        {{"microstrip", "--zo", "50", "--b", "1.6"}, false},
        {{"cpw", "--w", "1", "--s", "0.2"}, false},
        {{"coupled-microstrip", "--zdiff", "90"}, false},
        {{"coax", "--zo", "75"}, false},
        {{"coupled-stripline", "--w", "5000"}, true},  // beyond the width's limits
        {{"gcpw", "--w", "0.5", "--s", "0.3", "--length", "25"}, false},
        {{"stripline", "--zo", "5000"}, true},  // beyond the screen type's limits
    };
    const std::string csv =
        "type,w,s,zo,zdiff,b,length\n"
        "microstrip,,,50,,1.6,\n"
        "cpw,1,0.2,,,,\n"
        "coupled-microstrip,,,,90,,\n"
        "coax,,,75,,,\n"
        "coupled-stripline,5000,,,,,\n"
        "gcpw,0.5,0.3,,,,25\n"
        "stripline,,,5000,,,\n";
    std::string json_lines;
    for (const Row& row : rows) {
        json_lines += "{\"type\": \"" + row.args[0] + "\"";
        for (std::size_t i = 1; i + 1 < row.args.size(); i += 2)
            json_lines += ", \"" + row.args[i].substr(2) + "\": \"" + row.args[i + 1] + "\"";
        json_lines += "}\n";
    }
    for (const std::string& input : {csv, json_lines}) {
        for (const char* jobs : {"1", "3"}) {
            SCOPED_TRACE(input.substr(0, 10) + " jobs " + jobs);
            // Text: the row's own output after "row N: ", or its refusal.
            const auto text = RunInProcess({"--batch", "-", "--jobs", jobs}, input);
            EXPECT_EQ(text.status, kExitRefused) << text.err;
            std::string expected;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const auto one = RunInProcess(rows[i].args);
                const std::string number = std::to_string(i + 1);
                if (rows[i].refused) {
                    ASSERT_EQ(one.status, kExitRefused) << one.err;
                    const std::string lead = "quarven-calc: refused: ";
                    ASSERT_EQ(one.err.rfind(lead, 0), 0u) << one.err;
                    expected += "row " + number + " refused: " + one.err.substr(lead.size()) + "\n";
                    continue;
                }
                ASSERT_EQ(one.status, 0) << one.err;
                ASSERT_EQ(one.err, "");  // no notes, which the batch would write in the row
                expected += "row " + number + ": " + one.out + "\n";
            }
            EXPECT_EQ(text.out, expected);

            // JSON lines: the row's document with its number first.
            const auto json = RunInProcess({"--batch", "-", "--json", "--jobs", jobs}, input);
            const auto lines = Lines(json.out);
            ASSERT_EQ(lines.size(), rows.size()) << json.out;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const auto doc = ReadJson(lines[i]);
                ASSERT_TRUE(doc) << lines[i];
                EXPECT_EQ((*doc)["row"].number, static_cast<double>(i + 1));
                EXPECT_EQ((*doc)["status"].text, rows[i].refused ? "refused" : "ok");
                if (rows[i].refused) continue;
                std::vector<std::string> args = rows[i].args;
                args.push_back("--json");
                const auto one = ReadJson(RunInProcess(args).out);
                ASSERT_TRUE(one);
                EXPECT_EQ((*doc)["type"].text, rows[i].args[0]);
                for (const char* part : {"inputs", "data", "length"})
                    EXPECT_TRUE(SameJson((*doc)[part], (*one)[part])) << lines[i] << ' ' << part;
            }

            // CSV: one header for every row; each row's values stand under the keys of its
            // own calculation, and the other columns are empty.
            const auto table = RunInProcess({"--batch", "-", "--csv", "--jobs", jobs}, input);
            const auto csv_lines = Lines(table.out);
            ASSERT_EQ(csv_lines.size(), rows.size() + 1) << table.out;
            const auto header = SplitCsvLine(csv_lines[0]).value();
            ASSERT_GE(header.size(), 4u);
            EXPECT_EQ(header[0], "row");
            EXPECT_EQ(header[1], "type");
            EXPECT_EQ(header[header.size() - 2], "status");
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const auto fields = SplitCsvLine(csv_lines[i + 1]).value();
                ASSERT_EQ(fields.size(), header.size()) << csv_lines[i + 1];
                EXPECT_EQ(fields[0], std::to_string(i + 1));
                EXPECT_EQ(fields[1], rows[i].args[0]);
                EXPECT_EQ(fields[header.size() - 2], rows[i].refused ? "refused" : "ok");
                if (rows[i].refused) continue;
                std::vector<std::string> args = rows[i].args;
                args.push_back("--csv");
                const auto one = Lines(RunInProcess(args).out);
                ASSERT_EQ(one.size(), 2u);
                const auto keys = SplitCsvLine(one[0]).value();
                const auto values = SplitCsvLine(one[1]).value();
                for (std::size_t column = 2; column + 2 < header.size(); ++column) {
                    const auto key = std::find(keys.begin(), keys.end(), header[column]);
                    const std::string value =
                        key == keys.end() ? ""
                                          : values[static_cast<std::size_t>(key - keys.begin())];
                    EXPECT_EQ(fields[column], value) << rows[i].args[0] << ' ' << header[column];
                }
            }
        }
    }
}

// The board line of a batch row is the line model's: the coplanar line's Zo of its
// cross-section. An empty row and a type that no line has are refused with their reasons.
TEST(CalcBatch, BoardLineRowsAreTheModelsFigures) {
    const auto run =
        RunInProcess({"--batch", "-", "--csv"}, "type,w,s,h\ncpw,0.8,0.25,1\n,,,\ncpw3,1,,\n");
    EXPECT_EQ(run.status, kExitRefused);
    const auto lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    const auto header = SplitCsvLine(lines[0]).value();
    const auto row = SplitCsvLine(lines[1]).value();
    ASSERT_EQ(row.size(), header.size());
    const auto zo = std::find(header.begin(), header.end(), "zo_ohm");
    ASSERT_NE(zo, header.end());
    lines::LineInput input = DefaultLineInput(lines::LineKind::kCpw);
    input.w_mm = 0.8f;
    input.s_mm = 0.25f;
    input.h_mm = 1.0f;
    EXPECT_EQ(row[static_cast<std::size_t>(zo - header.begin())],
              ShortestText(lines::Analyse(lines::LineKind::kCpw, input).even.zo_ohm));
    EXPECT_NE(lines[2].find(",refused,an empty row"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find(",refused,unknown line type cpw3"), std::string::npos) << lines[3];
}

// A batch file that cannot be read is named with the system's reason.
TEST(CalcBatch, AFileThatCannotBeReadSaysWhy) {
    const auto run = RunInProcess({"coax", "--batch", "/nonexistent/rows.csv"});
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(
        run.err,
        "quarven-calc: cannot read --batch /nonexistent/rows.csv: No such file or directory\n");
}

TEST(CalcBatch, CsvFieldsSplitAtCommasOutsideQuotes) {
    EXPECT_EQ(SplitCsvLine("a, b ,\"c, d\",\"e \"\"f\"\"\","),
              (std::vector<std::string>{"a", "b", "c, d", "e \"f\"", ""}));
    EXPECT_FALSE(SplitCsvLine("\"open"));
    EXPECT_FALSE(SplitCsvLine("\"closed\"x"));
    EXPECT_EQ(ReadJsonLine("{\"zo\": 50, \"b\": \"1.6\", \"er\": null}").fields,
              (std::vector<std::pair<std::string, std::string>>{{"zo", "50"}, {"b", "1.6"}}));
    EXPECT_NE(ReadJsonLine("{\"zo\": 50} x").error, "");
    EXPECT_NE(ReadJsonLine("[1]").error, "");
}

}  // namespace
}  // namespace quarven::calc
