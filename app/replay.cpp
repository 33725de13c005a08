// Replay: the key script, the snapshots and the run on the headless backend.
#include "app/replay.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "app/program.h"
#include "backends/headless/headless_platform.h"
#include "files/whole_file.h"
#include "screen/pc_keys.h"

namespace quarven {
namespace {

struct NamedKey {
    std::string_view name;
    Key key;
};

constexpr std::array<NamedKey, 15> kNamedKeys{{
    {"Enter", kEnterKey},
    {"Esc", kEscKey},
    {"Backspace", kBackspaceKey},
    {"Tab", kTabKey},
    {"Up", {0, scan::kUp}},
    {"Down", {0, scan::kDown}},
    {"Left", {0, scan::kLeft}},
    {"Right", {0, scan::kRight}},
    {"Home", {0, scan::kHome}},
    {"End", {0, scan::kEnd}},
    {"PgUp", {0, scan::kPgUp}},
    {"PgDn", {0, scan::kPgDn}},
    {"Insert", {0, scan::kInsert}},
    {"Delete", {0, scan::kDelete}},
    {"Alt+X", kQuitKey},
}};

// The key a script names: one of the table, or F1 to F12.
std::optional<Key> KeyNamed(std::string_view name) {
    for (const NamedKey& k : kNamedKeys) {
        if (k.name == name) return k.key;
    }
    const std::string_view digits = name.substr(std::min<std::size_t>(1, name.size()));
    if (name.starts_with('F') && !digits.empty() && digits.size() <= 2 && digits[0] != '0' &&
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const int number = std::stoi(std::string(digits));
        if (number <= 12) return FunctionKey(number - 1);
    }
    return std::nullopt;
}

// The text on standard output for "-", else as the whole file; the system's reason when it
// cannot be written, else nothing.
std::string WriteText(const std::string& path, const std::string& text) {
    if (path != "-") return WriteWholeFile(path, text);
    std::cout << text << std::flush;
    return std::cout ? std::string() : std::string(std::strerror(EIO));
}

class ScriptPlayer {
  public:
    ScriptPlayer(const ReplayOptions& options, HeadlessPlatform& platform, const TextScreen& screen)
        : options_(options), platform_(platform), screen_(screen) {}
    ScriptPlayer(const ScriptPlayer&) = delete;
    ScriptPlayer& operator=(const ScriptPlayer&) = delete;

    // Called each time the program asks for a key with an empty queue.
    std::optional<Key> Next() {
        const bool new_wait = returned_key_;
        returned_key_ = false;
        if (platform_.Modifiers().right_shift) platform_.SetModifiers(ModifierState{});
        while (next_ < options_.steps.size()) {
            const ScriptStep& step = options_.steps[next_];
            switch (step.kind) {
                case ScriptStep::Kind::kKey:
                    ++next_;
                    returned_key_ = true;
                    return step.key;
                case ScriptStep::Kind::kRightShift: {
                    ++next_;
                    ModifierState held;
                    held.right_shift = true;
                    platform_.SetModifiers(held);
                    return std::nullopt;
                }
                case ScriptStep::Kind::kWait:
                    if (!waiting_) {
                        waiting_ = true;
                        wait_start_ = platform_.Ticks();
                    }
                    // Counted from the start of the wait, so that a wait across midnight,
                    // where the tick counter restarts at 0, ends too.
                    if ((platform_.Ticks() + kTicksPerDay - wait_start_) % kTicksPerDay <
                        static_cast<std::uint32_t>(step.ticks)) {
                        return std::nullopt;
                    }
                    waiting_ = false;
                    ++next_;
                    break;
                case ScriptStep::Kind::kSnap:
                    if (!new_wait && CursorMayBeShown()) return std::nullopt;
                    result_.snapshots.emplace_back(step.name, GridAsText(screen_));
                    if (!options_.snap_dir.empty()) {
                        Snapshot(options_.snap_dir + "/" + step.name + ".txt",
                                 options_.snap_dir + "/" + step.name + ".png");
                    }
                    ++next_;
                    break;
            }
        }
        if (!new_wait && CursorMayBeShown()) return std::nullopt;
        result_.final_text = GridAsText(screen_);
        result_.final_frame = platform_.Frame();
        Snapshot(options_.text_path, options_.png_path);
        result_.keys_ran_out = true;
        platform_.RequestQuit();
        return std::nullopt;
    }

    ReplayResult& Result() { return result_; }

  private:
    // WaitKey shows the cursor in even phases of three ticks; at this call the picture is
    // that of the previous poll, one tick ago.
    bool CursorMayBeShown() const { return ((platform_.Ticks() - 1) / 3) % 2 == 0; }

    void Snapshot(const std::string& text_path, const std::string& png_path) {
        if (!text_path.empty()) {
            if (const std::string reason = WriteText(text_path, GridAsText(screen_));
                !reason.empty()) {
                CannotWrite(text_path, reason);
            }
        }
        if (!png_path.empty()) {
            if (png_path == "-") {
                std::cerr << "quarven-replay: a PNG cannot go to standard output here\n";
                result_.snapshot_failed = true;
            } else if (!WritePng(platform_.Frame(), png_path)) {
                CannotWrite(png_path, std::strerror(errno));
            }
        }
    }

    void CannotWrite(const std::string& path, const std::string& reason) {
        std::cerr << "quarven-replay: cannot write " << path << ": " << reason << "\n";
        result_.snapshot_failed = true;
    }

    const ReplayOptions& options_;
    HeadlessPlatform& platform_;
    const TextScreen& screen_;
    std::size_t next_ = 0;
    bool returned_key_ = true;  // the first wait of the program is a new wait
    bool waiting_ = false;
    std::uint32_t wait_start_ = 0;
    ReplayResult result_;
};

}  // namespace

std::optional<std::vector<ScriptStep>> ParseKeyScript(std::string_view script, std::string& error) {
    std::vector<ScriptStep> steps;
    for (std::size_t i = 0; i < script.size(); ++i) {
        const char c = script[i];
        if (c != '<') {
            ScriptStep step;
            step.key = Key{static_cast<std::uint8_t>(c), ScanOfCharacter(c)};
            steps.push_back(step);
            continue;
        }
        if (i + 1 < script.size() && script[i + 1] == '<') {
            ScriptStep step;
            step.key = Key{'<', ScanOfCharacter('<')};
            steps.push_back(step);
            ++i;
            continue;
        }
        const std::size_t close = script.find('>', i);
        if (close == std::string_view::npos) {
            error = "unterminated key name at position " + std::to_string(i);
            return std::nullopt;
        }
        const std::string_view name = script.substr(i + 1, close - i - 1);
        i = close;
        ScriptStep step;
        if (name == "RShift") {
            step.kind = ScriptStep::Kind::kRightShift;
        } else if (name.starts_with("Wait:")) {
            const std::string digits(name.substr(5));
            char* end = nullptr;
            const long ticks = std::strtol(digits.c_str(), &end, 10);
            if (digits.empty() || *end != '\0' || ticks < 0 || ticks > 1000000) {
                error = "bad tick count in <" + std::string(name) + ">";
                return std::nullopt;
            }
            step.kind = ScriptStep::Kind::kWait;
            step.ticks = static_cast<int>(ticks);
        } else if (name.starts_with("Snap:")) {
            step.kind = ScriptStep::Kind::kSnap;
            step.name = std::string(name.substr(5));
            // A snapshot name is a plain file name inside the --dir folder.
            if (step.name.empty() || step.name.find('/') != std::string::npos || step.name == "." ||
                step.name == "..") {
                error = "bad snapshot name in <" + std::string(name) + ">";
                return std::nullopt;
            }
        } else {
            const std::optional<Key> key = KeyNamed(name);
            if (key) step.key = *key;
            if (!key) {
                error = "unknown key <" + std::string(name) + ">";
                return std::nullopt;
            }
        }
        steps.push_back(step);
    }
    return steps;
}

ReplayResult Replay(const ReplayOptions& options, HeadlessPlatform& platform, FileSystem& files) {
    Session* live = nullptr;
    std::optional<ScriptPlayer> player;
    platform.SetKeySource([&](HeadlessPlatform&) -> std::optional<Key> {
        if (!player && live) player.emplace(options, platform, live->screen);
        return player ? player->Next() : std::nullopt;
    });
    const int status = RunProgram(platform, files, options.colour_args, &live);
    platform.SetKeySource(nullptr);
    ReplayResult result = player ? std::move(player->Result()) : ReplayResult{};
    result.exit_status = status == 0 && result.snapshot_failed ? kSnapshotFailedStatus : status;
    return result;
}

std::optional<ReplayResult> ReplayKeys(std::string_view script, FileSystem& files,
                                       std::string& error) {
    auto steps = ParseKeyScript(script, error);
    if (!steps) return std::nullopt;
    ReplayOptions options;
    options.steps = std::move(*steps);
    HeadlessPlatform platform;
    return Replay(options, platform, files);
}

}  // namespace quarven
