// The sequences of xterm-compatible terminals, tmux and the Linux console as PC key pairs.
// Pure functions of the bytes; never a terminal call or a clock.
#include "screen/terminal_keys.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "screen/cp437.h"

namespace quarven {
namespace {

// A sequence longer than this is no key a terminal sends: it is dropped rather than waited on.
constexpr std::size_t kMaxSequenceLength = 32;

constexpr std::uint8_t kEsc = 0x1B;

// Scan codes of the keys that type a character, with and without Shift (US layout).
std::uint8_t ScanOfCharacter(char c) {
    static constexpr std::array<std::string_view, 4> kPlain{"1234567890-=", "qwertyuiop[]",
                                                            "asdfghjkl;'`", "zxcvbnm,./"};
    static constexpr std::array<std::string_view, 4> kShifted{"!@#$%^&*()_+", "QWERTYUIOP{}",
                                                              "ASDFGHJKL:\"~", "ZXCVBNM<>?"};
    static constexpr std::array<int, 4> kFirstScan{0x02, 0x10, 0x1E, 0x2C};
    for (std::size_t r = 0; r < kPlain.size(); ++r) {
        std::size_t at = kPlain[r].find(c);
        if (at == std::string_view::npos) at = kShifted[r].find(c);
        if (at != std::string_view::npos) return static_cast<std::uint8_t>(kFirstScan[r] + at);
    }
    if (c == '\\' || c == '|') return 0x2B;
    if (c == ' ') return 0x39;
    return 0;
}

// F1..F12 (index 0..11) with xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl). Alt wins
// over Ctrl, Ctrl over Shift, as on the PC keyboard: F1..F10 plain 0x3B.., Shift 0x54..,
// Ctrl 0x5E.., Alt 0x68..; F11 and F12 plain 0x85.., Shift 0x87.., Ctrl 0x89.., Alt 0x8B...
Key FunctionKey(int index, int modifier) {
    const int bits = std::max(modifier, 1) - 1;
    const bool alt = (bits & 2) != 0;
    const bool ctrl = (bits & 4) != 0;
    const bool shift = (bits & 1) != 0;
    int scan = 0;
    if (index < 10) {
        scan = (alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : 0x3B) + index;
    } else {
        scan = (alt ? 0x8B : ctrl ? 0x89 : shift ? 0x87 : 0x85) + index - 10;
    }
    return Key{0, static_cast<std::uint8_t>(scan)};
}

constexpr Key kEscKey{27, 0x01};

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

// The cursor block by the final letter of ESC [ x or ESC O x.
std::optional<Key> CursorLetter(char c) {
    switch (c) {
        case 'A':
            return Key{0, 0x48};
        case 'B':
            return Key{0, 0x50};
        case 'C':
            return Key{0, 0x4D};
        case 'D':
            return Key{0, 0x4B};
        case 'H':
            return Key{0, 0x47};
        case 'F':
            return Key{0, 0x4F};
        default:
            return std::nullopt;
    }
}

// ESC [ n ~ keys by n: the cursor block's six and the function keys.
std::optional<Key> TildeKey(int n, int modifier) {
    switch (n) {
        case 1:
        case 7:
            return Key{0, 0x47};  // Home
        case 2:
            return Key{0, 0x52};  // Insert
        case 3:
            return Key{0, 0x53};  // Delete
        case 4:
        case 8:
            return Key{0, 0x4F};  // End
        case 5:
            return Key{0, 0x49};  // PgUp
        case 6:
            return Key{0, 0x51};  // PgDn
        default:
            break;
    }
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
    if (final == 'Z') return KeyResult(used, Key{0, 0x0F});  // Shift+Tab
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
        {'n', {'.', 0x53}},
        {'o', {'/', 0x35}},
        {'p', {'0', 0x52}},
        {'q', {'1', 0x4F}},
        {'r', {'2', 0x50}},
        {'s', {'3', 0x51}},
        {'t', {'4', 0x4B}},
        {'u', {'5', 0x4C}},
        {'v', {'6', 0x4D}},
        {'w', {'7', 0x47}},
        {'x', {'8', 0x48}},
        {'y', {'9', 0x49}},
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
    if (b == kEsc) {
        if (in.size() < 2) return kIncomplete;
        const char c = in[1];
        if (c == '[') return ParseCsi(in, 2);
        if (c == 'O') return ParseSs3(in, 2);
        if (c == static_cast<char>(kEsc)) return KeyResult(1, kEscKey);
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
            if (rest[0] == static_cast<char>(kEsc)) decoded.keys.push_back(kEscKey);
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
