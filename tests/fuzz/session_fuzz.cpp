// Fuzz target: a whole session of the program on the headless backend, every byte a key or
// an event: printable bytes type their character, other bytes the named keys, a held right
// Shift, a wait of some ticks, a full or failing disc, an extended key of any scan code, or
// Alt+X. The files live in memory; the clock starts shortly before midnight. Invariants, checked
// each time the program waits for the next key: no value column of a line screen (menu box,
// Electrical data box, limits line) shows NaN, infinity or a minus sign; the open line type, the
// metal, the waveguide size and the help page stay within their tables; every design loop ended by
// converging; and the program ends only by Alt+X or when the keys run out, with exit status 0.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/replay.h"
#include "backends/headless/headless_platform.h"
#include "files/memory_filesystem.h"
#include "fuzz_check.h"
#include "screen/pc_keys.h"

namespace quarven {
namespace {

// The keys a byte can stand for, taken from the key script so that each has its scan code.
struct KeyTable {
    std::vector<Key> named;
    Key plain[128];
};

Key ScriptKey(const std::string& script) {
    std::string error;
    const auto steps = ParseKeyScript(script, error);
    FUZZ_CHECK(steps && steps->size() == 1, "the key script %s", script.c_str());
    return steps->front().key;
}

const KeyTable& Keys() {
    static const KeyTable table = [] {
        KeyTable t;
        for (const char* name :
             {"Enter", "Esc",   "Backspace", "Tab", "F1",   "F2",   "F3",     "F4",    "F5",
              "F6",    "F7",    "F8",        "F9",  "F10",  "F11",  "F12",    "Up",    "Down",
              "Left",  "Right", "Home",      "End", "PgUp", "PgDn", "Insert", "Delete"}) {
            t.named.push_back(ScriptKey(std::string("<") + name + ">"));
        }
        for (int c = 0; c < 128; ++c) {
            t.plain[c] =
                c == '<' ? ScriptKey("<<") : ScriptKey(std::string(1, static_cast<char>(c)));
        }
        return t;
    }();
    return table;
}

struct Totals {
    std::uint64_t keys = 0;
    std::uint64_t sessions = 0;
    int most_design_rounds = 0;
    ~Totals() {
        if (sessions > 0) {
            std::fprintf(
                stderr,
                "session target: %llu sessions, %llu keys typed, at most %d design rounds\n",
                static_cast<unsigned long long>(sessions), static_cast<unsigned long long>(keys),
                most_design_rounds);
        }
    }
} totals;

bool Clean(const std::string& cells) {
    for (const char c : cells) {
        if (c == '-') return false;
    }
    std::string lowered;
    for (const char c : cells)
        lowered += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lowered.find("nan") == std::string::npos && lowered.find("inf") == std::string::npos;
}

void CheckProgram(const Session& s) {
    const Engine& e = s.engine;
    FUZZ_CHECK(!s.current_line || Index(*s.current_line) < kLineTypes.size(), "line %d",
               s.current_line ? static_cast<int>(Index(*s.current_line)) : -1);
    FUZZ_CHECK(e.metal_index >= 0 && e.metal_index < static_cast<int>(kMetalTable.size()),
               "metal %d", e.metal_index);
    FUZZ_CHECK(e.catalogue_index >= 1 && e.catalogue_index <= kUserEntry, "waveguide size %d",
               e.catalogue_index);
    FUZZ_CHECK(s.help_top >= 0 && s.help_top + 28 <= static_cast<int>(s.help.lines.size()),
               "help page from line %d", s.help_top);
    FUZZ_CHECK(e.work.design_rounds < kMaxDesignRounds, "a design loop did not end");
    if (e.work.design_rounds > totals.most_design_rounds) {
        totals.most_design_rounds = e.work.design_rounds;
    }

    // The line editor waits with its Electrical data box heading in place; the help viewer
    // and the waveguide menu cover it.
    if (!s.current_line || ReadCells(s.screen, 41, 18, 15) != "Electrical data") return;
    const LineType type = e.edit.line_type;
    for (int row = kFirstRow; row <= LastRow(type); ++row) {
        const std::string input = ReadCells(s.screen, 28, row, 13);
        const std::string result = ReadCells(s.screen, 56, row + 1, 13);
        FUZZ_CHECK(Clean(input), "type %d row %d shows '%s'", static_cast<int>(Index(type)), row,
                   input.c_str());
        FUZZ_CHECK(Clean(result), "type %d result %d shows '%s'", static_cast<int>(Index(type)),
                   row, result.c_str());
    }
    const std::string limits = ReadCells(s.screen, 14, 28, 27);
    FUZZ_CHECK(Clean(limits), "type %d row %d: the limits line shows '%s'",
               static_cast<int>(Index(type)), e.edit.menu_row, limits.c_str());
}

class Player {
  public:
    Player(const std::uint8_t* data, std::size_t size, MemoryFileSystem& files)
        : data_(data), size_(size), files_(files) {}

    std::optional<Key> Next(HeadlessPlatform& platform, const Session& session) {
        if (gave_key_) CheckProgram(session);
        gave_key_ = false;
        if (platform.Modifiers().right_shift) platform.SetModifiers(ModifierState{});
        if (Elapsed(platform) < wait_ticks_) return std::nullopt;
        while (at_ < size_) {
            const std::uint8_t b = data_[at_++];
            const KeyTable& keys = Keys();
            if (b < 0x80) return Give(keys.plain[b]);
            if (b < 0xE8) return Give(keys.named[(b - 0x80) % keys.named.size()]);
            if (b < 0xF0) {
                ModifierState held;
                held.right_shift = true;
                platform.SetModifiers(held);
                return std::nullopt;
            }
            if (b < 0xF8) {
                wait_start_ = platform.Ticks();
                wait_ticks_ = NextByte();
                return std::nullopt;
            }
            if (b < 0xFC) {
                files_.free_clusters = files_.free_clusters == 1000 ? 10 : 1000;
                continue;
            }
            if (b < 0xFE) {
                files_.fail_writes = !files_.fail_writes;
                continue;
            }
            if (b == 0xFE) return Give(Key{0, NextByte()});
            return Give(kQuitKey);
        }
        ran_out_ = true;
        platform.RequestQuit();
        return std::nullopt;
    }

    bool RanOut() const { return ran_out_; }
    bool GaveQuitKey() const { return gave_quit_; }

  private:
    // Ticks since the wait began, across midnight too.
    std::uint32_t Elapsed(HeadlessPlatform& platform) const {
        return (platform.Ticks() + kTicksPerDay - wait_start_) % kTicksPerDay;
    }

    std::uint8_t NextByte() { return at_ < size_ ? data_[at_++] : 0; }

    Key Give(Key key) {
        gave_key_ = true;
        gave_quit_ = key.code == kQuitKey.code && key.scan == kQuitKey.scan;
        // A long run reports as it goes, since an interrupted run skips the final report.
        if (++totals.keys % 1000000 == 0) {
            std::fprintf(stderr, "session target: %llu keys typed\n",
                         static_cast<unsigned long long>(totals.keys));
        }
        return key;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    MemoryFileSystem& files_;
    std::size_t at_ = 0;
    std::uint32_t wait_start_ = 0;
    std::uint32_t wait_ticks_ = 0;
    bool gave_key_ = false;
    bool gave_quit_ = false;
    bool ran_out_ = false;
};

}  // namespace
}  // namespace quarven

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarven;
    MemoryFileSystem files;
    // A few minutes before midnight, so that long sessions see the tick counter wrap.
    HeadlessPlatform platform(kTicksPerDay - 4000);
    Player player(data, size, files);
    Session* live = nullptr;
    platform.SetKeySource([&](HeadlessPlatform& p) -> std::optional<Key> {
        if (!live) return std::nullopt;
        return player.Next(p, *live);
    });
    const int status = RunProgram(platform, files, {}, &live);
    ++totals.sessions;
    FUZZ_CHECK(status == 0, "the program ended with status %d", status);
    FUZZ_CHECK(player.RanOut() || player.GaveQuitKey(),
               "the program ended without Alt+X while keys were left");
    return 0;
}
