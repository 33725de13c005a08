// Code page 437 to Unicode and UTF-8. Pure data and one converter; standard library only.
#include "screen/cp437.h"

#include <cstdint>

namespace quarven {

std::string Cp437ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (char c : text) {
        std::uint32_t u = kCp437Unicode[static_cast<unsigned char>(c)];
        if (u == 0) u = ' ';
        // Every entry lies below U+10000: one, two or three bytes.
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

}  // namespace quarven
