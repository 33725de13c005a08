// quarven-replay: the program on the headless backend, typed from a key script.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/program.h"
#include "app/replay.h"
#include "backends/headless/headless_platform.h"
#include "files/filesystem.h"

namespace {

constexpr const char* kUsage =
    "Usage: quarven-replay [--keys KEYS]... [--keys-file FILE] [--text FILE] [--png FILE]\n"
    "                      [--dir DIR] [--] [BACKGROUND [MENU]]\n"
    "Runs the calculator without a window, typing KEYS one at a time each time it waits.\n"
    "Keys: plain characters, <Enter> <Esc> <Backspace> <Tab> <F1>..<F12> <Up> <Down> <Left>\n"
    "<Right> <Home> <End> <PgUp> <PgDn> <Insert> <Delete> <Alt+X>; <RShift> holds the right\n"
    "Shift key during one wait; <Wait:N> lets N ticks pass; <Snap:NAME> writes NAME.txt and\n"
    "NAME.png into the --dir folder; << is a literal <.\n"
    "When the keys run out the screen goes to --text (grid as UTF-8, - for standard output)\n"
    "and --png, and the program is stopped. Exit status: the program's, 2 for a malformed\n"
    "argument, 3 when a snapshot file could not be written.\n";

int Malformed(const std::string& message) {
    std::cerr << "quarven-replay: " << message << "\n" << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    quarven::ReplayOptions options;
    std::string script;
    bool colours = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (colours) {
            options.colour_args.push_back(arg);
        } else if (arg == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--version") {
            std::cout << quarven::kVersionText << "\n";
            return 0;
        } else if (arg == "--keys") {
            if (!value(v)) return Malformed("--keys needs a value");
            script += v;
        } else if (arg == "--keys-file") {
            if (!value(v)) return Malformed("--keys-file needs a value");
            std::ifstream in(v, std::ios::binary);
            if (!in) return Malformed("cannot read " + v + ": " + std::strerror(errno));
            std::stringstream content;
            content << in.rdbuf();
            std::string text = content.str();
            // Line ends in a key file only separate lines; type <Enter> for Enter.
            std::erase(text, '\n');
            std::erase(text, '\r');
            script += text;
        } else if (arg == "--text") {
            if (!value(options.text_path)) return Malformed("--text needs a value");
        } else if (arg == "--png") {
            if (!value(options.png_path)) return Malformed("--png needs a value");
            if (options.png_path == "-")
                return Malformed("--png needs a file: a PNG cannot go to standard output");
        } else if (arg == "--dir") {
            if (!value(options.snap_dir)) return Malformed("--dir needs a value");
        } else if (arg == "--") {
            colours = true;
        } else if (arg.starts_with("--")) {
            return Malformed("unknown option " + arg);
        } else {
            colours = true;
            options.colour_args.push_back(arg);
        }
    }
    std::string error;
    auto steps = quarven::ParseKeyScript(script, error);
    if (!steps) return Malformed(error);
    options.steps = std::move(*steps);
    quarven::HeadlessPlatform platform;
    quarven::DiskFileSystem files;
    return quarven::Replay(options, platform, files).exit_status;
}
