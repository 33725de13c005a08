// Drives whole sessions of the program on the headless backend with a key script and an
// in-memory file system, and reads the screen back as text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/replay.h"
#include "backends/headless/headless_platform.h"
#include "files/memory_filesystem.h"
#include "screen/cp437.h"

namespace quarven::test_support {

struct ScriptedRun {
    MemoryFileSystem files;
    HeadlessPlatform platform;
    ReplayResult result;

    // Runs the program from start-up through `script`; the result holds the grid when the
    // keys ran out (or the snapshots taken on the way).
    const ReplayResult& Run(const std::string& script, std::vector<std::string> colours = {}) {
        std::string error;
        auto steps = ParseKeyScript(script, error);
        EXPECT_TRUE(steps.has_value()) << error;
        ReplayOptions options;
        if (steps) options.steps = *steps;
        options.colour_args = std::move(colours);
        result = Replay(options, platform, files);
        return result;
    }

    // Row r of the final grid, or of a snapshot.
    std::string Row(int r) const { return RowOf(result.final_text, r); }
    std::string SnapRow(const std::string& name, int r) const {
        for (const auto& [snap, text] : result.snapshots) {
            if (snap == name) return RowOf(text, r);
        }
        ADD_FAILURE() << "no snapshot " << name;
        return {};
    }
    // Characters [column, column + count) of a row; counts UTF-8 characters.
    static std::string Cells(const std::string& row, int column, int count) {
        return Utf8Slice(row, column, count);
    }
    static int CharCount(const std::string& text) {
        return static_cast<int>(Utf8Cells(text).size());
    }
    std::string At(int row, int column, int count) const { return Cells(Row(row), column, count); }
    std::string SnapAt(const std::string& name, int row, int column, int count) const {
        return Cells(SnapRow(name, row), column, count);
    }

  private:
    static std::string RowOf(const std::string& text, int r) {
        std::size_t start = 0;
        for (int i = 0; i < r; ++i) {
            start = text.find('\n', start);
            if (start == std::string::npos) return {};
            ++start;
        }
        const std::size_t end = text.find('\n', start);
        return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
};

}  // namespace quarven::test_support
