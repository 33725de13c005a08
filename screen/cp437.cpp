// Code page 437 to Unicode and UTF-8. Pure data and one converter; standard library only.
#include "screen/cp437.h"

#include <cstdint>

namespace quarven {

std::string Cp437ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (char c : text) {
        const char32_t u = kCp437Unicode[static_cast<unsigned char>(c)];
        AppendUtf8(out, u == 0 ? U' ' : u);
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::vector<std::string> Utf8Cells(std::string_view text) {
    std::vector<std::string> cells;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(text[i]));
        cells.emplace_back(text.substr(i, length));
        i += length;
    }
    return cells;
}

std::string Utf8Slice(std::string_view text, int first, int count) {
    std::string out;
    int index = 0;
    for (std::size_t i = 0; i < text.size() && index < first + count; ++index) {
        const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(text[i]));
        if (index >= first) out += text.substr(i, length);
        i += length;
    }
    return out;
}

}  // namespace quarven
