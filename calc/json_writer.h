// The small writers beneath the JSON and CSV output: a JSON document written as it goes,
// with line breaks down to a chosen depth, and each single as the shortest decimal that
// reads back to the same single. Standard library only.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quarven::calc {

// The shortest decimal text that reads back to the same single ("0.9", not "0.899999976"),
// or "" for an infinity or a NaN, which JSON and CSV cannot hold as a number.
std::string ShortestText(float value);

std::string JsonString(std::string_view text);
std::string CsvField(std::string_view text);

// Writes one JSON value. Members and items down to `break_depth` start on a line of their
// own, indented by two blanks a level; deeper ones follow on the same line. 0 writes the
// whole value on one line, as JSON lines need.
class JsonWriter {
  public:
    JsonWriter(std::ostream& out, int break_depth) : out_(out), break_depth_(break_depth) {}

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    void Key(std::string_view key);
    void String(std::string_view text);
    void Number(float value);  // null when not finite
    void Integer(long value);
    void Bool(bool value);
    void Null();

  private:
    void Open(char bracket);
    void Close(char bracket);
    void BeforeValue();
    void Break(std::size_t depth);

    std::ostream& out_;
    int break_depth_;
    std::vector<bool> empty_;  // per open bracket: nothing written inside it yet
    bool after_key_ = false;
};

// One quantity of a calculation as an object of its own: label, value, unit and the text the
// screen shows (null where no screen shows it), and "computed" where the caller gives it (the
// inputs: whether the calculation solved the value rather than took it as given).
void WriteQuantity(JsonWriter& json, std::string_view label, float value, std::string_view unit,
                   std::optional<std::string_view> shown, std::optional<bool> computed);

}  // namespace quarven::calc
