// The replay harness: runs the program on the headless backend with keys typed from a
// script, one each time the program waits with an empty queue, and writes snapshots.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/framebuffer.h"
#include "screen/platform.h"

namespace quarven {

struct ScriptStep {
    enum class Kind { kKey, kRightShift, kWait, kSnap } kind = Kind::kKey;
    Key key;
    int ticks = 0;     // kWait
    std::string name;  // kSnap
};

// Parses a key script: plain characters, <Name> keys, <RShift>, <Wait:N>, <Snap:NAME> and
// "<<" for a literal "<". Gives nullopt and a message for a malformed script.
std::optional<std::vector<ScriptStep>> ParseKeyScript(std::string_view script, std::string& error);

struct ReplayOptions {
    std::vector<ScriptStep> steps;
    std::string text_path;  // "-" for standard output; empty for none
    std::string png_path;   // empty for none
    std::string snap_dir;   // where <Snap:NAME> files go; empty keeps snapshots in memory only
    std::vector<std::string> colour_args;
};

// The exit status of a replay whose program ended well but a snapshot could not be written.
inline constexpr int kSnapshotFailedStatus = 3;

struct ReplayResult {
    int exit_status = 0;
    bool keys_ran_out = false;
    bool snapshot_failed = false;  // a --text, --png or <Snap:NAME> file could not be written
    std::string final_text;        // the grid when the keys ran out
    Framebuffer final_frame;       // the picture then, palette and border included
    std::vector<std::pair<std::string, std::string>> snapshots;  // name and grid text
};

class FileSystem;
class HeadlessPlatform;

// Runs the whole program on the given machine and files. When the keys run out the program
// is asked to quit, which ends it as Alt+X does; the exit status is the program's.
ReplayResult Replay(const ReplayOptions& options, HeadlessPlatform& platform, FileSystem& files);

// Replays a key script on a fresh headless machine with the default colours, writing no
// snapshot files: the run that needs nothing but its keys. Gives nullopt and a message for a
// malformed script.
std::optional<ReplayResult> ReplayKeys(std::string_view script, FileSystem& files,
                                       std::string& error);

}  // namespace quarven
