// The sequences of xterm-compatible terminals, tmux and the Linux console as PC key pairs.
// Pure functions of the bytes; never a terminal call or a clock.
#include "backends/terminal/terminal_keys.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "screen/cp437.h"
#include "screen/pc_keys.h"

namespace quarven {
namespace {

// A sequence longer than this is no key a terminal sends: it is dropped rather than waited on.
constexpr std::size_t kMaxSequenceLength = 32;

// F1..F12 (index 0..11) with xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl).
Key FunctionKey(int index, int modifier) {
    const int bits = std::max(modifier, 1) - 1;
    return quarven::FunctionKey(index, (bits & 1) != 0, (bits & 4) != 0, (bits & 2) != 0);
}

struct Parsed {
    enum class Kind { kKey, kNothing, kIncomplete } kind = Kind::kNothing;
    std::size_t used = 0;
    Key key;
};

Parsed KeyResult(std::size_t used, Key key) {
    return Parsed{Parsed::Kind::kKey, used, key};
}
Parsed NothingResult(std::size_t used) {
    return Parsed{Parsed::Kind::kNothing, used, {}};
}
constexpr Parsed kIncomplete{Parsed::Kind::kIncomplete, 0, {}};

// A key of the cursor block by the code a terminal sends for it.
struct CursorCode {
    int code;
    std::uint8_t scan_code;
};

// The cursor block by the final letter of ESC [ x or ESC O x.
constexpr std::array<CursorCode, 6> kCursorLetters{{
    {'A', scan::kUp},
    {'B', scan::kDown},
    {'C', scan::kRight},
    {'D', scan::kLeft},
    {'H', scan::kHome},
    {'F', scan::kEnd},
}};

// ESC [ n ~ keys by n: the cursor block's six (Home and End both ways).
constexpr std::array<CursorCode, 8> kTildeCursorKeys{{
    {1, scan::kHome},
    {7, scan::kHome},
    {2, scan::kInsert},
    {3, scan::kDelete},
    {4, scan::kEnd},
    {8, scan::kEnd},
    {5, scan::kPgUp},
    {6, scan::kPgDn},
}};

template <std::size_t N>
std::optional<Key> CursorKey(const std::array<CursorCode, N>& table, int code) {
    for (const CursorCode& c : table) {
        if (c.code == code) return Key{0, c.scan_code};
    }
    return std::nullopt;
}

std::optional<Key> CursorLetter(char c) {
    return CursorKey(kCursorLetters, c);
}

// ESC [ n ~ keys by n: the cursor block and the function keys.
std::optional<Key> TildeKey(int n, int modifier) {
    if (const std::optional<Key> key = CursorKey(kTildeCursorKeys, n)) return key;
    // F1..F5 as 11..15, F6..F10 as 17..21, F11, F12 as 23, 24.
    if (n >= 11 && n <= 15) return FunctionKey(n - 11, modifier);
    if (n >= 17 && n <= 21) return FunctionKey(n - 12, modifier);
    if (n == 23 || n == 24) return FunctionKey(n - 13, modifier);
    return std::nullopt;
}

// ESC [ parameters final. `start` is the index after "ESC [".
Parsed ParseCsi(std::string_view in, std::size_t start) {
    if (start < in.size() && in[start] == '[') {
        // The Linux console's F1..F5: ESC [ [ A .. ESC [ [ E.
        if (start + 1 >= in.size()) return kIncomplete;
        const char c = in[start + 1];
        if (c >= 'A' && c <= 'E') return KeyResult(start + 2, FunctionKey(c - 'A', 1));
        return NothingResult(start + 2);
    }
    std::size_t i = start;
    while (i < in.size() && static_cast<unsigned char>(in[i]) >= 0x20 &&
           static_cast<unsigned char>(in[i]) <= 0x3F) {
        ++i;
    }
    if (i >= in.size()) return i > kMaxSequenceLength ? NothingResult(i) : kIncomplete;
    const char final = in[i];
    const std::size_t used = i + 1;
    std::array<int, 2> params{0, 0};
    std::size_t count = 0;
    for (std::size_t k = start; k < i && count < params.size(); ++k) {
        if (in[k] == ';') {
            ++count;
        } else if (in[k] >= '0' && in[k] <= '9') {
            params[count] = std::min(params[count] * 10 + (in[k] - '0'), 1000);
        }
    }
    const int modifier = params[1];
    if (auto key = CursorLetter(final)) return KeyResult(used, *key);
    if (final >= 'P' && final <= 'S') return KeyResult(used, FunctionKey(final - 'P', modifier));
    if (final == 'Z') return KeyResult(used, Key{0, scan::kTab});  // Shift+Tab
    if (final == '~') {
        if (auto key = TildeKey(params[0], modifier)) return KeyResult(used, *key);
    }
    return NothingResult(used);
}

// ESC O x: F1..F4, the cursor block in application mode, the keypad in application mode.
Parsed ParseSs3(std::string_view in, std::size_t start) {
    std::size_t i = start;
    int modifier = 1;
    while (i < in.size() && in[i] >= '0' && in[i] <= '9') {
        modifier = in[i] - '0';
        ++i;
    }
    if (i >= in.size()) return kIncomplete;
    const char final = in[i];
    const std::size_t used = i + 1;
    if (auto key = CursorLetter(final)) return KeyResult(used, *key);
    if (final >= 'P' && final <= 'S') return KeyResult(used, FunctionKey(final - 'P', modifier));
    if (final == 'M') return KeyResult(used, Key{13, 0x1C});
    struct KeypadKey {
        char final;
        Key key;
    };
    static constexpr std::array<KeypadKey, 16> kKeypad{{
        {'j', {'*', 0x37}},
        {'k', {'+', 0x4E}},
        {'m', {'-', 0x4A}},
        {'n', {'.', scan::kDelete}},
        {'o', {'/', 0x35}},
        {'p', {'0', scan::kInsert}},
        {'q', {'1', scan::kEnd}},
        {'r', {'2', scan::kDown}},
        {'s', {'3', scan::kPgDn}},
        {'t', {'4', scan::kLeft}},
        {'u', {'5', 0x4C}},
        {'v', {'6', scan::kRight}},
        {'w', {'7', scan::kHome}},
        {'x', {'8', scan::kUp}},
        {'y', {'9', scan::kPgUp}},
        {'l', {'+', 0x4E}},
    }};
    for (const KeypadKey& k : kKeypad) {
        if (k.final == final) return KeyResult(used, k.key);
    }
    return NothingResult(used);
}

// A character typed as UTF-8, given as its code page 437 code where it has one.
Parsed ParseUtf8(std::string_view in) {
    const auto lead = static_cast<unsigned char>(in[0]);
    const std::size_t length = Utf8SequenceLength(lead);
    if (length == 1) return NothingResult(1);  // a stray continuation byte
    if (in.size() < length) return kIncomplete;
    char32_t c = lead & (0x3F >> (length - 1));
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(in[k]);
        if ((next & 0xC0) != 0x80) return NothingResult(k);
        c = (c << 6) | (next & 0x3F);
    }
    for (std::size_t code = 128; code < 256; ++code) {
        if (kCp437Unicode[code] == c)
            return KeyResult(length, Key{static_cast<std::uint8_t>(code), 0});
    }
    return NothingResult(length);
}

// One key from the front of the bytes read so far.
Parsed ParseKey(std::string_view in) {
    const auto b = static_cast<unsigned char>(in[0]);
    if (b == code::kEsc) {
        if (in.size() < 2) return kIncomplete;
        const char c = in[1];
        if (c == '[') return ParseCsi(in, 2);
        if (c == 'O') return ParseSs3(in, 2);
        if (c == static_cast<char>(code::kEsc)) return KeyResult(1, kEscKey);
        // Alt with a key: ESC and the key's character. Alt with a letter has character code 0.
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            return KeyResult(2, Key{0, ScanOfCharacter(c)});
        }
        return NothingResult(2);
    }
    switch (b) {
        case 13:
            return KeyResult(1, Key{13, 0x1C});
        case 10:
            return KeyResult(1, Key{10, 0x24});  // Ctrl+J
        case 9:
            return KeyResult(1, Key{9, 0x0F});
        case 8:
        case 127:
            return KeyResult(1, Key{8, 0x0E});
        default:
            break;
    }
    if (b >= 1 && b <= 26) {
        return KeyResult(1, Key{b, ScanOfCharacter(static_cast<char>('a' + b - 1))});
    }
    if (b < 32) return NothingResult(1);
    if (b < 127) return KeyResult(1, Key{b, ScanOfCharacter(static_cast<char>(b))});
    return ParseUtf8(in);
}

}  // namespace

DecodedKeys DecodeTerminalKeys(std::string_view bytes, bool escape_timed_out) {
    DecodedKeys decoded;
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const Parsed parsed = ParseKey(rest);
        if (parsed.kind == Parsed::Kind::kIncomplete) {
            if (!escape_timed_out) break;
            // Nothing more came: a lone Esc, or the rest of a broken character.
            if (rest[0] == static_cast<char>(code::kEsc)) decoded.keys.push_back(kEscKey);
            rest.remove_prefix(1);
            continue;
        }
        rest.remove_prefix(parsed.used);
        if (parsed.kind == Parsed::Kind::kKey) decoded.keys.push_back(parsed.key);
    }
    decoded.used = bytes.size() - rest.size();
    return decoded;
}

}  // namespace quarven
