// The PC keyboard as SDL reports it: letters, the US character keys with and without Shift,
// the cursor block and keypad, and the function keys with Shift, Ctrl and Alt, as the IBM PC
// BIOS gives them (character code, scan code).
#include "backends/sdl/sdl_keys.h"

#include <array>
#include <cstdint>

#include "screen/pc_keys.h"

namespace quarven {
namespace {

// PC scan codes of the letters A..Z (their place on a US keyboard).
constexpr std::array<std::uint8_t, 26> kLetterScans = [] {
    std::array<std::uint8_t, 26> scans{};
    for (std::size_t i = 0; i < scans.size(); ++i) {
        scans[i] = ScanOfCharacter(static_cast<char>('a' + i));
    }
    return scans;
}();

// Keys that type a character, with and without Shift (US layout).
struct CharacterKey {
    SDL_Scancode sdl;
    std::uint8_t scan;
    std::uint8_t normal;
    std::uint8_t shifted;
};
constexpr std::array<CharacterKey, 32> kCharacterKeys{{
    {SDL_SCANCODE_1, 0x02, '1', '!'},           {SDL_SCANCODE_2, 0x03, '2', '@'},
    {SDL_SCANCODE_3, 0x04, '3', '#'},           {SDL_SCANCODE_4, 0x05, '4', '$'},
    {SDL_SCANCODE_5, 0x06, '5', '%'},           {SDL_SCANCODE_6, 0x07, '6', '^'},
    {SDL_SCANCODE_7, 0x08, '7', '&'},           {SDL_SCANCODE_8, 0x09, '8', '*'},
    {SDL_SCANCODE_9, 0x0A, '9', '('},           {SDL_SCANCODE_0, 0x0B, '0', ')'},
    {SDL_SCANCODE_MINUS, 0x0C, '-', '_'},       {SDL_SCANCODE_EQUALS, 0x0D, '=', '+'},
    {SDL_SCANCODE_BACKSPACE, 0x0E, 8, 8},       {SDL_SCANCODE_TAB, 0x0F, 9, 0},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A, '[', '{'}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B, ']', '}'},
    {SDL_SCANCODE_RETURN, 0x1C, 13, 13},        {SDL_SCANCODE_SEMICOLON, 0x27, ';', ':'},
    {SDL_SCANCODE_APOSTROPHE, 0x28, '\'', '"'}, {SDL_SCANCODE_GRAVE, 0x29, '`', '~'},
    {SDL_SCANCODE_BACKSLASH, 0x2B, '\\', '|'},  {SDL_SCANCODE_COMMA, 0x33, ',', '<'},
    {SDL_SCANCODE_PERIOD, 0x34, '.', '>'},      {SDL_SCANCODE_SLASH, 0x35, '/', '?'},
    {SDL_SCANCODE_SPACE, 0x39, ' ', ' '},       {SDL_SCANCODE_ESCAPE, 0x01, 27, 27},
    {SDL_SCANCODE_KP_ENTER, 0x1C, 13, 13},      {SDL_SCANCODE_KP_MINUS, 0x4A, '-', '-'},
    {SDL_SCANCODE_KP_PLUS, 0x4E, '+', '+'},     {SDL_SCANCODE_KP_MULTIPLY, 0x37, '*', '*'},
    {SDL_SCANCODE_KP_DIVIDE, 0x35, '/', '/'},   {SDL_SCANCODE_NONUSBACKSLASH, 0x56, '\\', '|'},
}};

// The cursor block, and the keypad keys that double as it: character code 0 and the scan code,
// or for the keypad with Num Lock (and no Shift) its digit or point.
struct CursorKey {
    SDL_Scancode sdl;
    std::uint8_t scan;
    std::uint8_t keypad_character;  // 0 for the separate cursor block
};
constexpr std::uint8_t kKeypadCentreScan = 0x4C;  // keypad 5, which has no cursor meaning
constexpr std::array<CursorKey, 21> kCursorKeys{{
    {SDL_SCANCODE_HOME, scan::kHome, 0},          {SDL_SCANCODE_UP, scan::kUp, 0},
    {SDL_SCANCODE_PAGEUP, scan::kPgUp, 0},        {SDL_SCANCODE_LEFT, scan::kLeft, 0},
    {SDL_SCANCODE_RIGHT, scan::kRight, 0},        {SDL_SCANCODE_END, scan::kEnd, 0},
    {SDL_SCANCODE_DOWN, scan::kDown, 0},          {SDL_SCANCODE_PAGEDOWN, scan::kPgDn, 0},
    {SDL_SCANCODE_INSERT, scan::kInsert, 0},      {SDL_SCANCODE_DELETE, scan::kDelete, 0},
    {SDL_SCANCODE_KP_7, scan::kHome, '7'},        {SDL_SCANCODE_KP_8, scan::kUp, '8'},
    {SDL_SCANCODE_KP_9, scan::kPgUp, '9'},        {SDL_SCANCODE_KP_4, scan::kLeft, '4'},
    {SDL_SCANCODE_KP_5, kKeypadCentreScan, '5'},  {SDL_SCANCODE_KP_6, scan::kRight, '6'},
    {SDL_SCANCODE_KP_1, scan::kEnd, '1'},         {SDL_SCANCODE_KP_2, scan::kDown, '2'},
    {SDL_SCANCODE_KP_3, scan::kPgDn, '3'},        {SDL_SCANCODE_KP_0, scan::kInsert, '0'},
    {SDL_SCANCODE_KP_PERIOD, scan::kDelete, '.'},
}};

// The letter a key types: the layout's where it names one; a key of the letter block that the
// layout gives no Latin character (Cyrillic, Greek) types the letter of its US place.
std::optional<int> LetterIndex(SDL_Scancode scancode, SDL_Keycode keycode) {
    if (keycode >= SDLK_a && keycode <= SDLK_z) return static_cast<int>(keycode - SDLK_a);
    const bool latin = keycode >= 0 && keycode < 0x80;
    if (!latin && scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return static_cast<int>(scancode - SDL_SCANCODE_A);
    }
    return std::nullopt;
}

}  // namespace

std::optional<Key> TranslateSdlKey(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 mod) {
    const bool shift = (mod & KMOD_SHIFT) != 0;
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    const bool alt = (mod & KMOD_ALT) != 0;
    const bool alt_gr = (mod & KMOD_MODE) != 0;
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
        return FunctionKey(scancode - SDL_SCANCODE_F1, shift, ctrl, alt);
    }
    for (const CursorKey& key : kCursorKeys) {
        if (key.sdl != scancode) continue;
        const bool digit = key.keypad_character != 0 && ((mod & KMOD_NUM) != 0) != shift;
        if (digit) return Key{key.keypad_character, key.scan};
        if (key.scan == kKeypadCentreScan) return std::nullopt;
        return Key{0, key.scan};
    }
    // A character AltGr makes depends on the layout and has no PC pair here.
    if (alt_gr) return std::nullopt;
    if (const std::optional<int> index = LetterIndex(scancode, keycode)) {
        const std::uint8_t scan = kLetterScans[static_cast<std::size_t>(*index)];
        if (alt) return Key{0, scan};
        if (ctrl) return Key{static_cast<std::uint8_t>(*index + 1), scan};
        const bool upper = shift != ((mod & KMOD_CAPS) != 0);
        return Key{static_cast<std::uint8_t>((upper ? 'A' : 'a') + *index), scan};
    }
    if (alt || ctrl) return std::nullopt;
    for (const CharacterKey& key : kCharacterKeys) {
        if (key.sdl != scancode) continue;
        // A top-row key that the layout gives a character of its own (AZERTY's & and é, the
        // Czech + and ě, the Lithuanian ą): those layouts put the digit on Shift.
        const bool own_character = keycode >= 0x20 && keycode != 0x7F && keycode != key.normal;
        if (shift && own_character && key.normal >= '0' && key.normal <= '9') {
            return Key{key.normal, key.scan};
        }
        // The US table where the layout agrees with it; elsewhere the layout's own character
        // without Shift, and nothing with Shift, which the keycode does not tell.
        if (keycode == key.normal || keycode < 0x20 || keycode >= 0x7F) {
            return Key{shift ? key.shifted : key.normal, key.scan};
        }
        if (shift) return std::nullopt;
        return Key{static_cast<std::uint8_t>(keycode), key.scan};
    }
    // A key of another place that the layout gives a plain character (AZERTY's comma).
    if (!shift && keycode >= 0x20 && keycode < 0x7F) {
        const bool letter_place = scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z;
        const std::uint8_t scan =
            letter_place ? kLetterScans[static_cast<std::size_t>(scancode - SDL_SCANCODE_A)] : 0;
        return Key{static_cast<std::uint8_t>(keycode), scan};
    }
    return std::nullopt;
}

}  // namespace quarven
