// The indexed picture that every backend shows: 640 x 480 colour indices 0..15,
// a 16-entry palette of 6-bit rrggbb values and a border colour.
// Pure data; includes nothing of any backend.
#pragma once

#include <array>
#include <cstdint>

namespace quarven {

// The program's text cursor while it waits for a key: the cell it blinks in, its shape and the
// character the cell shows without it. The blinking is drawn into the pixels, where a window
// shows it; a backend with a cursor of its own (a terminal, which blinks it by itself) shows the
// character there and places its own cursor on the cell instead.
struct TextCursor {
    int column = -1;  // -1: no cursor is shown
    int row = -1;
    bool block = false;          // insert mode; an underline otherwise
    std::uint8_t character = 0;  // code page 437
    bool operator==(const TextCursor&) const = default;
};

struct Framebuffer {
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    std::array<std::uint8_t, kWidth * kHeight> pixels{};  // colour index per pixel, row-major
    std::array<std::uint8_t, 16> palette{0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    std::uint8_t border = 0;  // 6-bit value
    bool changed = true;      // set by every writer; cleared by a backend after presenting
    TextCursor cursor;        // set while the program waits for a key with a visible cursor

    std::uint8_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y * kWidth + x)]; }
    std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * kWidth + x)]; }
};

// A 6-bit palette value rrggbb (bits 5..0 = r g b R G B) as 8-bit red, green, blue:
// each channel's level is 2 x capital bit + small bit, shown as 0, 85, 170 or 255.
struct Rgb {
    std::uint8_t r, g, b;
};
constexpr Rgb PaletteToRgb(std::uint8_t value) {
    auto level = [value](int capital_bit, int small_bit) {
        int l = 2 * ((value >> capital_bit) & 1) + ((value >> small_bit) & 1);
        return static_cast<std::uint8_t>(l * 85);
    };
    return Rgb{level(2, 5), level(1, 4), level(0, 3)};
}

}  // namespace quarven
