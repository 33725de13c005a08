// Helpers of the quarven-calc tests: running the command in-process, reading rows of its
// text output, a small JSON reader for checking documents, and the reference engine driven
// entry by entry with the engine tests' stand-in screen.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "calc/command.h"
#include "engine/format.h"
#include "engine/waveguide_catalogue.h"
#include "support/fake_surface.h"

namespace quarven::calc::test_support {

struct CommandRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline CommandRun RunInProcess(const std::vector<std::string>& args,
                               const std::string& standard_input = "") {
    std::istringstream in(standard_input);
    std::ostringstream out;
    std::ostringstream err;
    CommandRun run;
    run.status = RunCommand(args, in, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The value text after the 15-column label of the text output row that starts with
// `label`; nullopt when no row has that label.
inline std::optional<std::string> RowValue(const std::string& text, std::string label) {
    label.resize(15, ' ');
    for (const std::string& line : Lines(text)) {
        if (line.size() > 15 && line.compare(0, 15, label) == 0) return line.substr(15);
    }
    return std::nullopt;
}

// The number of a FormatValue text, without blanks and unit suffix.
inline std::string NumberText(float value, FormatMode mode) {
    const std::string text = FormatValue(value, mode).text;
    std::string number =
        text.substr(0, text.size() - kUnitTable[static_cast<std::size_t>(mode)].size());
    while (!number.empty() && number.front() == ' ')
        number.erase(number.begin());
    return number;
}

// --- A JSON reader: strict enough to refuse what a JSON parser refuses. ---

struct Json {
    enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = Kind::kNull;
    bool boolean = false;
    double number = 0.0;
    std::string text;  // the number's literal, or the string
    std::vector<Json> items;
    std::vector<std::pair<std::string, Json>> members;

    const Json* Find(const std::string& key) const {
        for (const auto& [name, value] : members) {
            if (name == key) return &value;
        }
        return nullptr;
    }
    const Json& operator[](const std::string& key) const {
        static const Json missing;
        const Json* value = Find(key);
        return value ? *value : missing;
    }
};

class JsonReader {
  public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    // The document, or nullopt when the text is not exactly one JSON value.
    std::optional<Json> Document() {
        Json value;
        if (!Value(value, 0)) return std::nullopt;
        Blanks();
        if (at_ != text_.size()) return std::nullopt;
        return value;
    }

  private:
    void Blanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' ||
                                      text_[at_] == '\r' || text_[at_] == '\t'))
            ++at_;
    }
    bool Literal(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }
    bool Digits() {
        const std::size_t start = at_;
        while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_])))
            ++at_;
        return at_ > start;
    }
    bool Number(Json& value) {
        const std::size_t start = at_;
        if (at_ < text_.size() && text_[at_] == '-') ++at_;
        if (at_ < text_.size() && text_[at_] == '0') {
            ++at_;
        } else if (!Digits()) {
            return false;
        }
        if (at_ < text_.size() && text_[at_] == '.') {
            ++at_;
            if (!Digits()) return false;
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
            if (!Digits()) return false;
        }
        value.kind = Json::Kind::kNumber;
        value.text = std::string(text_.substr(start, at_ - start));
        value.number = std::strtod(value.text.c_str(), nullptr);
        return true;
    }
    bool String(std::string& out) {
        if (!Literal("\"")) return false;
        while (at_ < text_.size()) {
            const auto c = static_cast<unsigned char>(text_[at_++]);
            if (c == '"') return true;
            if (c < 0x20) return false;
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (at_ >= text_.size()) return false;
            const char escape = text_[at_++];
            if (escape == 'u') {
                for (int i = 0; i < 4; ++i, ++at_) {
                    if (at_ >= text_.size() ||
                        !std::isxdigit(static_cast<unsigned char>(text_[at_])))
                        return false;
                }
                out += '?';
            } else if (std::string_view("\"\\/bfnrt").find(escape) != std::string_view::npos) {
                out += escape;
            } else {
                return false;
            }
        }
        return false;
    }
    // The elements of an object or array after its opening bracket, up to `close`: none, or
    // each read by `element` with commas between.
    template <typename Element>
    bool List(char close, Element element) {
        ++at_;
        Blanks();
        const std::string_view end(&close, 1);
        if (Literal(end)) return true;
        while (true) {
            if (!element()) return false;
            Blanks();
            if (Literal(end)) return true;
            if (!Literal(",")) return false;
        }
    }
    bool Value(Json& value, int depth) {
        if (depth > 64) return false;
        Blanks();
        if (at_ >= text_.size()) return false;
        const char c = text_[at_];
        if (c == '{') {
            value.kind = Json::Kind::kObject;
            return List('}', [&] {
                Blanks();
                std::string key;
                if (!String(key)) return false;
                Blanks();
                if (!Literal(":")) return false;
                Json member;
                if (!Value(member, depth + 1)) return false;
                value.members.emplace_back(std::move(key), std::move(member));
                return true;
            });
        }
        if (c == '[') {
            value.kind = Json::Kind::kArray;
            return List(']', [&] {
                Json item;
                if (!Value(item, depth + 1)) return false;
                value.items.push_back(std::move(item));
                return true;
            });
        }
        if (c == '"') {
            value.kind = Json::Kind::kString;
            return String(value.text);
        }
        if (Literal("true") || Literal("false")) {
            value.kind = Json::Kind::kBool;
            value.boolean = text_[at_ - 4] == 't';  // the last four characters read
            return true;
        }
        if (Literal("null")) return true;
        return Number(value);
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

inline std::optional<Json> ReadJson(std::string_view text) {
    return JsonReader(text).Document();
}

// --- The reference: an engine driven entry by entry as a user at the line screen would. ---

struct Typed {
    int row;           // menu row, or 0 for a size chosen from the waveguide menu
    std::string text;  // the entry text, or the WR number
};

struct Reference {
    Engine engine;
    quarven::test_support::FakeSurface surface;
};

inline std::unique_ptr<Reference> DriveScreen(LineType line_type, int metal_index,
                                              const std::vector<Typed>& typed) {
    auto r = std::make_unique<Reference>();
    r->engine.metal_index = metal_index;
    r->engine.parameters.slot[kMetalSlot] = static_cast<float>(metal_index);
    quarven::test_support::Open(r->engine, r->surface, line_type);
    for (const Typed& t : typed) {
        if (t.row != 0) {
            quarven::test_support::Enter(r->engine, r->surface, t.row, t.text);
            continue;
        }
        // The selection menu's choice, then a plain recalculation.
        for (int i = 1; i < kUserEntry; ++i) {
            const WaveguideSize& size = kWaveguideCatalogue[static_cast<std::size_t>(i)];
            if (std::to_string(size.wr_number) != t.text) continue;
            ChooseWaveguideSize(r->engine, i);
        }
        r->engine.edit.entry_pending = false;
        Recalculate(r->engine, r->surface);
    }
    return r;
}

// Runs the command in-process and reads its JSON document; nullopt, with the failure
// reported, when the command fails or writes no document.
inline std::optional<Json> RunJson(const std::vector<std::string>& args) {
    const CommandRun run = RunInProcess(args);
    EXPECT_EQ(run.status, 0) << run.err;
    if (run.status != 0) return std::nullopt;
    return ReadJson(run.out);
}

}  // namespace quarven::calc::test_support
