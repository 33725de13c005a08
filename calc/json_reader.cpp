// A JSON object on one line, read member by member: strings without \u escapes, numbers as
// their text, null for a value not given.
#include "calc/json_reader.h"

#include <cctype>
#include <optional>

namespace quarven::calc {
namespace {

class JsonLineReader {
  public:
    explicit JsonLineReader(std::string_view text) : text_(text) {}

    BatchFields Read() {
        BatchFields result;
        Blanks();
        if (!Take('{')) return Fail("a JSON line must be one object");
        Blanks();
        if (Take('}')) return End(result);
        while (true) {
            Blanks();
            std::string key;
            if (!String(key)) return Fail("a member name must be a string");
            Blanks();
            if (!Take(':')) return Fail("a member name must be followed by ':'");
            Blanks();
            std::optional<std::string> value;
            if (at_ < text_.size() && text_[at_] == '"') {
                std::string text;
                if (!String(text)) return Fail("a string is not closed");
                value = text;
            } else if (text_.substr(at_, 4) == "null") {
                at_ += 4;
            } else {
                const std::size_t start = at_;
                while (at_ < text_.size() && std::string_view("+-.eE0123456789").find(text_[at_]) !=
                                                 std::string_view::npos)
                    ++at_;
                if (at_ == start)
                    return Fail("the value of " + key + " must be a string, a number or null");
                value = std::string(text_.substr(start, at_ - start));
            }
            if (value) result.fields.emplace_back(key, *value);
            Blanks();
            if (Take('}')) return End(result);
            if (!Take(',')) return Fail("members must be separated by ','");
        }
    }

  private:
    BatchFields Fail(std::string message) {
        BatchFields result;
        result.error = std::move(message);
        return result;
    }
    BatchFields End(BatchFields& result) {
        Blanks();
        if (at_ != text_.size()) return Fail("text after the object");
        return std::move(result);
    }
    void Blanks() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])))
            ++at_;
    }
    bool Take(char c) {
        if (at_ >= text_.size() || text_[at_] != c) return false;
        ++at_;
        return true;
    }
    // A string without \u escapes, which no option value needs.
    bool String(std::string& out) {
        if (!Take('"')) return false;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) return false;
            const char escaped = text_[at_++];
            if (std::string_view("\"\\/").find(escaped) == std::string_view::npos) return false;
            out += escaped;
        }
        return false;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

BatchFields ReadJsonLine(std::string_view line) {
    return JsonLineReader(line).Read();
}

}  // namespace quarven::calc
