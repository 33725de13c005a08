// JSON and CSV text.
#include "calc/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace quarven::calc {

std::string ShortestText(float value) {
    if (!std::isfinite(value)) return "";
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string JsonString(std::string_view text) {
    std::string json = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (u < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", u);
            json += buffer;
        } else {
            json += c;
        }
    }
    return json + "\"";
}

std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string field = "\"";
    for (const char c : text) {
        if (c == '"') field += '"';
        field += c;
    }
    return field + "\"";
}

void JsonWriter::Break(std::size_t depth) {
    if (static_cast<int>(depth) > break_depth_) return;
    out_ << '\n' << std::string(2 * depth, ' ');
}

void JsonWriter::BeforeValue() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (empty_.empty()) return;
    if (!empty_.back()) out_ << (static_cast<int>(empty_.size()) <= break_depth_ ? "," : ", ");
    empty_.back() = false;
    Break(empty_.size());
}

void JsonWriter::Open(char bracket) {
    BeforeValue();
    out_ << bracket;
    empty_.push_back(true);
}

void JsonWriter::Close(char bracket) {
    const bool empty = empty_.back();
    empty_.pop_back();
    // The closing bracket of a broken list stands on a line of its own.
    if (!empty && static_cast<int>(empty_.size()) < break_depth_)
        out_ << '\n' << std::string(2 * empty_.size(), ' ');
    out_ << bracket;
}

void JsonWriter::Key(std::string_view key) {
    BeforeValue();
    out_ << JsonString(key) << ": ";
    after_key_ = true;
}

void JsonWriter::String(std::string_view text) {
    BeforeValue();
    out_ << JsonString(text);
}

void JsonWriter::Number(float value) {
    BeforeValue();
    const std::string text = ShortestText(value);
    out_ << (text.empty() ? "null" : text);
}

void JsonWriter::Integer(long value) {
    BeforeValue();
    out_ << value;
}

void JsonWriter::Bool(bool value) {
    BeforeValue();
    out_ << (value ? "true" : "false");
}

void JsonWriter::Null() {
    BeforeValue();
    out_ << "null";
}

void WriteQuantity(JsonWriter& json, std::string_view label, float value, std::string_view unit,
                   std::optional<std::string_view> shown, std::optional<bool> computed) {
    json.BeginObject();
    json.Key("label");
    json.String(label);
    json.Key("value");
    json.Number(value);
    json.Key("unit");
    json.String(unit);
    json.Key("shown");
    if (shown) {
        json.String(*shown);
    } else {
        json.Null();
    }
    if (computed) {
        json.Key("computed");
        json.Bool(*computed);
    }
    json.EndObject();
}

}  // namespace quarven::calc
