// The window's key translation, without a window: SDL key-down fields in, PC key pairs out.
// The expected pairs are those of the IBM PC BIOS keyboard table (character code, scan code):
// F1..F10 at 3B..44 plain, 54..5D with Shift, 5E..67 with Ctrl, 68..71 with Alt; F11 and F12 at
// 85/86, 87/88, 89/8A and 8B/8C; the keypad's digits with Num Lock (Shift inverting it) and its
// cursor keys without; letters by the layout.
#include "backends/sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <sstream>
#include <string>

namespace quarven {
namespace {

struct KeyCase {
    const char* name;
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    Uint16 mod;
    std::optional<Key> expected;
};

constexpr Key Pair(std::uint8_t code, std::uint8_t scan) {
    return Key{code, scan};
}

const KeyCase kCases[] = {
    // Function keys with each modifier; Alt outranks Ctrl and Shift; AltGr adds nothing.
    {"F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, Pair(0, 0x3B)},
    {"Shift+F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_LSHIFT, Pair(0, 0x54)},
    {"Ctrl+F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_RCTRL, Pair(0, 0x5E)},
    {"Alt+F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_LALT, Pair(0, 0x68)},
    {"F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, Pair(0, 0x44)},
    {"Shift+F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_RSHIFT, Pair(0, 0x5D)},
    {"Ctrl+F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_LCTRL, Pair(0, 0x67)},
    {"Alt+F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_RALT, Pair(0, 0x71)},
    {"F11", SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, Pair(0, 0x85)},
    {"Shift+F11", SDL_SCANCODE_F11, SDLK_F11, KMOD_LSHIFT, Pair(0, 0x87)},
    {"Ctrl+F12", SDL_SCANCODE_F12, SDLK_F12, KMOD_LCTRL, Pair(0, 0x8A)},
    {"Alt+F12", SDL_SCANCODE_F12, SDLK_F12, KMOD_LALT, Pair(0, 0x8C)},
    {"Alt+Shift+F5", SDL_SCANCODE_F5, SDLK_F5, KMOD_LALT | KMOD_LSHIFT, Pair(0, 0x6C)},
    {"F7 with the locks on", SDL_SCANCODE_F7, SDLK_F7, KMOD_NUM | KMOD_CAPS, Pair(0, 0x41)},
    {"AltGr+F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_MODE, Pair(0, 0x3B)},

    // The keypad: digits with Num Lock, cursor keys without, Shift inverting Num Lock.
    {"keypad 7, Num Lock", SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM, Pair('7', 0x47)},
    {"keypad 7", SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NONE, Pair(0, 0x47)},
    {"Shift+keypad 7, Num Lock", SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM | KMOD_LSHIFT,
     Pair(0, 0x47)},
    {"Shift+keypad 7", SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_LSHIFT, Pair('7', 0x47)},
    {"keypad 2, Num Lock", SDL_SCANCODE_KP_2, SDLK_KP_2, KMOD_NUM, Pair('2', 0x50)},
    {"keypad 2", SDL_SCANCODE_KP_2, SDLK_KP_2, KMOD_NONE, Pair(0, 0x50)},
    {"keypad 5, Num Lock", SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NUM, Pair('5', 0x4C)},
    {"keypad 5", SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NONE, std::nullopt},
    {"keypad 0, Num Lock", SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM, Pair('0', 0x52)},
    {"keypad 0 is Insert", SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NONE, Pair(0, 0x52)},
    {"keypad point, Num Lock", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM, Pair('.', 0x53)},
    {"keypad point is Delete", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NONE, Pair(0, 0x53)},
    {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM, Pair(13, 0x1C)},
    {"keypad minus", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, KMOD_NONE, Pair('-', 0x4A)},
    {"cursor Up, Num Lock", SDL_SCANCODE_UP, SDLK_UP, KMOD_NUM, Pair(0, 0x48)},
    {"PgDn", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE, Pair(0, 0x51)},
    {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, Pair(0, 0x53)},

    // Caps Lock turns letters only; Shift turns them back.
    {"a", SDL_SCANCODE_A, SDLK_a, KMOD_NONE, Pair('a', 0x1E)},
    {"Shift+a", SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, Pair('A', 0x1E)},
    {"a, Caps Lock", SDL_SCANCODE_A, SDLK_a, KMOD_CAPS, Pair('A', 0x1E)},
    {"Shift+a, Caps Lock", SDL_SCANCODE_A, SDLK_a, KMOD_CAPS | KMOD_RSHIFT, Pair('a', 0x1E)},
    {"1, Caps Lock", SDL_SCANCODE_1, SDLK_1, KMOD_CAPS, Pair('1', 0x02)},
    {"comma, Caps Lock", SDL_SCANCODE_COMMA, SDLK_COMMA, KMOD_CAPS, Pair(',', 0x33)},

    // Alt and Ctrl combinations; both Alt keys are Alt.
    {"Alt+X", SDL_SCANCODE_X, SDLK_x, KMOD_LALT, Pair(0, 0x2D)},
    {"right Alt+X", SDL_SCANCODE_X, SDLK_x, KMOD_RALT, Pair(0, 0x2D)},
    {"Alt+X, Caps Lock", SDL_SCANCODE_X, SDLK_x, KMOD_LALT | KMOD_CAPS, Pair(0, 0x2D)},
    {"Ctrl+C", SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, Pair(3, 0x2E)},
    {"Alt+1 types nothing", SDL_SCANCODE_1, SDLK_1, KMOD_LALT, std::nullopt},
    {"Ctrl+period types nothing", SDL_SCANCODE_PERIOD, SDLK_PERIOD, KMOD_LCTRL, std::nullopt},

    // AltGr as the mode switch makes layout characters that no PC pair names. (Under X11 SDL
    // reports AltGr as right Alt, which the Alt cases above cover.)
    {"AltGr+q", SDL_SCANCODE_Q, SDLK_q, KMOD_MODE, std::nullopt},
    {"AltGr+2", SDL_SCANCODE_2, SDLK_2, KMOD_MODE, std::nullopt},
    {"AltGr+x is no Alt+X", SDL_SCANCODE_X, SDLK_x, KMOD_MODE, std::nullopt},
    {"AltGr+Up", SDL_SCANCODE_UP, SDLK_UP, KMOD_MODE, Pair(0, 0x48)},

    // Letters follow the layout, so S, W and Alt+X work by their labels.
    {"QWERTZ z", SDL_SCANCODE_Y, SDLK_z, KMOD_NONE, Pair('z', 0x2C)},
    {"AZERTY w", SDL_SCANCODE_Z, SDLK_w, KMOD_NONE, Pair('w', 0x11)},
    {"Dvorak Alt+x", SDL_SCANCODE_B, SDLK_x, KMOD_LALT, Pair(0, 0x2D)},
    {"AZERTY m beside l", SDL_SCANCODE_SEMICOLON, SDLK_m, KMOD_LSHIFT, Pair('M', 0x32)},
    {"Cyrillic layout, the A place", SDL_SCANCODE_A, 0x444, KMOD_NONE, Pair('a', 0x1E)},

    // Other character keys: the US table where the layout agrees, else the layout's
    // unshifted character.
    {"comma", SDL_SCANCODE_COMMA, SDLK_COMMA, KMOD_NONE, Pair(',', 0x33)},
    {"Shift+period", SDL_SCANCODE_PERIOD, SDLK_PERIOD, KMOD_LSHIFT, Pair('>', 0x34)},
    {"AZERTY comma on the M place", SDL_SCANCODE_M, SDLK_COMMA, KMOD_NONE, Pair(',', 0x32)},
    {"AZERTY &", SDL_SCANCODE_1, SDLK_AMPERSAND, KMOD_NONE, Pair('&', 0x02)},
    {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, Pair(13, 0x1C)},
    {"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, Pair(27, 0x01)},
    {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, Pair(8, 0x0E)},
    {"unknown keycode, US place", SDL_SCANCODE_9, SDLK_UNKNOWN, KMOD_NONE, Pair('9', 0x0A)},

    // Modifiers alone are no keys.
    {"left Shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt},
    {"right Alt", SDL_SCANCODE_RALT, SDLK_RALT, KMOD_RALT, std::nullopt},
    {"Caps Lock", SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, KMOD_CAPS, std::nullopt},
};

std::string Describe(const std::optional<Key>& key) {
    if (!key) return "nothing";
    std::ostringstream text;
    text << '(' << int{key->code} << ", " << int{key->scan} << ')';
    return text.str();
}

TEST(SdlKeys, TranslateToPcPairs) {
    for (const KeyCase& c : kCases) {
        const std::optional<Key> got = TranslateSdlKey(c.scancode, c.keycode, c.mod);
        EXPECT_EQ(Describe(got), Describe(c.expected)) << c.name;
    }
}

// The top row of layouts that put the digits on Shift, as their key-down events carry it: the
// scancode of the place and the keycode of the unshifted character, by its Unicode value (xkb's
// fr, cz and lt layouts).
struct TopRow {
    const char* layout;
    std::array<SDL_Keycode, 10> keycodes;  // the places of 1, 2, ... 9, 0
};
constexpr std::array<TopRow, 3> kShiftDigitLayouts{{
    {"French AZERTY", {'&', 0xE9, '"', '\'', '(', '-', 0xE8, '_', 0xE7, 0xE0}},
    {"Czech QWERTZ", {'+', 0x11B, 0x161, 0x10D, 0x159, 0x17E, 0xFD, 0xE1, 0xED, 0xE9}},
    {"Lithuanian", {0x105, 0x10D, 0x119, 0x117, 0x12F, 0x161, 0x173, 0x16B, 0x201E, 0x201C}},
}};

// Shift with a top-row key types the digit of its place, with either Shift, and with Caps Lock
// on; the scan code is that of the place (02 for 1 .. 0B for 0).
TEST(SdlKeys, ShiftTypesTheDigitsOfLayoutsThatNeedIt) {
    for (const TopRow& row : kShiftDigitLayouts) {
        for (int place = 0; place < 10; ++place) {
            const auto scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_1 + place);
            const std::uint8_t digit = place == 9 ? '0' : static_cast<std::uint8_t>('1' + place);
            const auto scan = static_cast<std::uint8_t>(0x02 + place);
            for (const Uint16 mod : {Uint16{KMOD_LSHIFT}, Uint16{KMOD_RSHIFT},
                                     static_cast<Uint16>(KMOD_LSHIFT | KMOD_CAPS)}) {
                const std::optional<Key> got =
                    TranslateSdlKey(scancode, row.keycodes[static_cast<std::size_t>(place)], mod);
                EXPECT_EQ(Describe(got), Describe(Pair(digit, scan)))
                    << row.layout << " place " << place + 1 << " mod " << mod;
            }
        }
    }
    // A layout with the digits unshifted keeps the US signs on Shift.
    EXPECT_EQ(Describe(TranslateSdlKey(SDL_SCANCODE_1, SDLK_1, KMOD_LSHIFT)),
              Describe(Pair('!', 2)));
    // Without Shift the AZERTY place of 1 still types its own character.
    EXPECT_EQ(Describe(TranslateSdlKey(SDL_SCANCODE_1, SDLK_AMPERSAND, KMOD_NONE)),
              Describe(Pair('&', 2)));
}

}  // namespace
}  // namespace quarven
