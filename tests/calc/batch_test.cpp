// --batch: CSV with a header of option names or JSON lines in, one row out per line, each
// the same as the command line of its options; refused rows say why and the rest go on.
#include "calc/batch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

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
