// The terminal backend: reads each 8 x 16 cell of the picture back as a glyph of the console font
// in two colours, or as box-drawing lines or block elements where it holds drawing, and sends
// only the cells that changed; turns xterm and tmux key sequences into PC key pairs. POSIX only;
// never SDL or ui/.
#include "screen/terminal_platform.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "screen/console_font.h"
#include "screen/cp437.h"
#include "screen/host_clock_and_disk.h"
#include "screen/key_queue.h"
#include "screen/terminal_cells.h"
#include "screen/textscreen.h"

namespace quarven {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kMinPresentInterval{16};  // about 60 pictures a second at most
// A lone Esc and the start of a key sequence look alike; bytes that follow an ESC within this
// time belong to it. Terminals send a whole sequence in one write, far faster than this.
constexpr milliseconds kEscapeTimeout{50};
constexpr std::size_t kMaxSequenceLength = 32;

// ---------------------------------------------------------------------------------------------
// The terminal as it was before we took it. The signal handlers need it, so it lives at file
// scope; only one TerminalPlatform may exist at a time.

termios g_saved_mode{};
volatile std::sig_atomic_t g_taken = 0;      // raw mode and the alternate screen are on
volatile std::sig_atomic_t g_resized = 0;    // SIGWINCH arrived
volatile std::sig_atomic_t g_continued = 0;  // SIGCONT arrived: take the terminal again
bool g_exit_hook_installed = false;

// Alternate screen, no cursor, no automatic wrap (the last cell of a row must not scroll).
constexpr std::string_view kEnterSequence = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
constexpr std::string_view kLeaveSequence = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

constexpr std::array<int, 5> kEndingSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT};

// Writes everything, retrying after interruptions. Async-signal-safe.
void WriteAll(std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = write(STDOUT_FILENO, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return;  // the terminal is gone; nothing more to tell it
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Leaves the alternate screen and restores the saved mode. Async-signal-safe and idempotent.
void GiveBackTerminal() {
    if (g_taken == 0) return;
    g_taken = 0;
    WriteAll(kLeaveSequence);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &g_saved_mode);
}

void GiveBackAtExit() {
    GiveBackTerminal();
}

// Installed with SA_RESETHAND: the default action is back in place, and the signal raised again
// here is delivered as soon as the handler returns.
void GiveBackAndRaise(int signal_number) {
    GiveBackTerminal();
    std::raise(signal_number);
}

void NoteResize(int) {
    g_resized = 1;
}

void NoteContinue(int) {
    g_continued = 1;
}

termios RawMode(const termios& saved) {
    termios raw = saved;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_cflag |= CS8;
    // ISIG stays on, so Ctrl+C still ends the program (with the terminal restored); Ctrl+Z is
    // switched off, as a stopped program would leave the terminal in raw mode.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
    raw.c_cc[VSUSP] = _POSIX_VDISABLE;
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    return raw;
}

// ---------------------------------------------------------------------------------------------
// Cells: what a terminal cell shows for the 8 x 16 pixels beneath it.

using Pattern = CellPattern;

struct PatternHash {
    std::size_t operator()(const Pattern& pattern) const {
        std::uint64_t upper = 0;
        std::uint64_t lower = 0;
        std::memcpy(&upper, pattern.data(), 8);
        std::memcpy(&lower, pattern.data() + 8, 8);
        return std::hash<std::uint64_t>{}(upper * 0x9E3779B97F4A7C15ull ^ lower);
    }
};

// Every glyph of the console font by its pixels. Where glyphs share their pixels the printable
// one wins (space over glyphs 0 and 255).
class GlyphIndex {
  public:
    GlyphIndex() {
        auto add = [this](int code) {
            Pattern pattern{};
            std::copy_n(kConsoleFont.begin() + code * kCellHeight, kCellHeight, pattern.begin());
            by_pattern_.emplace(pattern, static_cast<std::uint8_t>(code));
        };
        for (int code = 32; code < 256; ++code)
            add(code);
        for (int code = 0; code < 32; ++code)
            add(code);
    }
    std::optional<std::uint8_t> Find(const Pattern& pattern) const {
        const auto found = by_pattern_.find(pattern);
        if (found == by_pattern_.end()) return std::nullopt;
        return found->second;
    }

  private:
    std::unordered_map<Pattern, std::uint8_t, PatternHash> by_pattern_;
};

// A cell as the terminal shows it: a character in an ink colour on a ground colour, both colour
// indices of the picture.
struct CellLook {
    char32_t character = U' ';
    std::uint8_t ink = 0;
    std::uint8_t ground = 0;
    bool drawing = false;  // shown by block elements: no glyph in two colours
};

// Block elements by lit quarter: bit 0 upper left, 1 upper right, 2 lower left, 3 lower right.
constexpr std::array<char32_t, 16> kQuarterBlocks{
    U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
    U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588'};
constexpr char32_t kMediumShade = U'\u2592';
constexpr int kQuarterWidth = kCellWidth / 2;
constexpr int kQuarterHeight = kCellHeight / 2;
// A quarter counts as ink when a quarter of its pixels are ink (a doubled font pixel is 4 of
// 32), or when a line crosses it: 1-pixel frames must not vanish.
constexpr int kQuarterInkPixels = kQuarterWidth * kQuarterHeight / 4;
// All four quarters lit with this little ink and no line through any is a pattern fill (the
// dielectric's cross-hatch), shown as a shade.
constexpr int kShadeMaxInkPixels = kCellWidth * kCellHeight * 2 / 5;

CellPixels PixelsOf(const Framebuffer& frame, int column, int row) {
    CellPixels pixels{};
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            pixels[static_cast<std::size_t>(y * kCellWidth + x)] =
                frame.At(column * kCellWidth + x, row * kCellHeight + y) & 15;
        }
    }
    return pixels;
}

// The pixels around a cell, kOffPicture beyond the picture's edges.
CellSurround SurroundOf(const Framebuffer& frame, int column, int row) {
    auto at = [&](int x, int y) -> std::uint8_t {
        if (x < 0 || y < 0 || x >= Framebuffer::kWidth || y >= Framebuffer::kHeight) {
            return kOffPicture;
        }
        return frame.At(x, y) & 15;
    };
    const int left = column * kCellWidth;
    const int top = row * kCellHeight;
    CellSurround surround;
    for (int x = 0; x < kCellWidth; ++x) {
        surround.above[static_cast<std::size_t>(x)] = at(left + x, top - 1);
        surround.below[static_cast<std::size_t>(x)] = at(left + x, top + kCellHeight);
    }
    for (int y = 0; y < kCellHeight; ++y) {
        surround.left[static_cast<std::size_t>(y)] = at(left - 1, top + y);
        surround.right[static_cast<std::size_t>(y)] = at(left + kCellWidth, top + y);
    }
    return surround;
}

CellSurround NothingAround() {
    CellSurround surround;
    surround.above.fill(kOffPicture);
    surround.below.fill(kOffPicture);
    surround.left.fill(kOffPicture);
    surround.right.fill(kOffPicture);
    return surround;
}

Pattern PatternOf(const CellPixels& pixels, std::uint8_t colour) {
    Pattern pattern{};
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            if (pixels[static_cast<std::size_t>(y * kCellWidth + x)] == colour) {
                pattern[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> x);
            }
        }
    }
    return pattern;
}

// Drawing: the most common colour is the ground. Thin straight lines are shown as box-drawing
// characters in their colour. Anything else takes the most common of the other colours for its
// ink, every pixel off the ground counting as ink, and lights each quarter of the cell with ink.
CellLook DrawingLook(const CellPixels& pixels, const CellSurround& surround, std::uint8_t ground,
                     std::uint8_t ink) {
    if (const std::optional<ThinLineLook> lines = FindThinLines(pixels, surround, ground)) {
        return CellLook{lines->character, lines->ink, ground, true};
    }
    int mask = 0;
    int ink_pixels = 0;
    bool any_line = false;
    for (int quarter = 0; quarter < 4; ++quarter) {
        const int left = (quarter % 2) * kQuarterWidth;
        const int top = (quarter / 2) * kQuarterHeight;
        int count = 0;
        std::array<int, kQuarterWidth> column_ink{};
        bool line = false;
        for (int y = top; y < top + kQuarterHeight; ++y) {
            int row_ink = 0;
            for (int x = left; x < left + kQuarterWidth; ++x) {
                if (pixels[static_cast<std::size_t>(y * kCellWidth + x)] == ground) continue;
                ++count;
                ++row_ink;
                ++column_ink[static_cast<std::size_t>(x - left)];
            }
            line = line || row_ink == kQuarterWidth;
        }
        for (int n : column_ink)
            line = line || n == kQuarterHeight;
        if (count >= kQuarterInkPixels || line) mask |= 1 << quarter;
        ink_pixels += count;
        any_line = any_line || line;
    }
    if (mask == 15 && !any_line && ink_pixels <= kShadeMaxInkPixels) {
        return CellLook{kMediumShade, ink, ground, true};
    }
    return CellLook{kQuarterBlocks[static_cast<std::size_t>(mask)], ink, ground, true};
}

// The look of a cell from its pixels; the pixels around it tell thin lines from the sides of
// wider areas.
CellLook LookOf(const GlyphIndex& glyphs, const CellPixels& pixels, const CellSurround& surround) {
    std::array<int, 16> counts{};
    for (std::uint8_t p : pixels)
        ++counts[p];
    std::array<std::uint8_t, 16> order{};
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<std::uint8_t>(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint8_t a, std::uint8_t b) { return counts[a] > counts[b]; });
    const std::uint8_t ground = order[0];
    const std::uint8_t ink = order[1];
    if (counts[ink] == 0) return CellLook{U' ', ground, ground};
    if (counts[ground] + counts[ink] == kCellWidth * kCellHeight) {
        if (auto code = glyphs.Find(PatternOf(pixels, ink))) {
            return CellLook{kCp437Unicode[*code], ink, ground};
        }
        if (auto code = glyphs.Find(PatternOf(pixels, ground))) {
            return CellLook{kCp437Unicode[*code], ground, ink};
        }
    }
    return DrawingLook(pixels, surround, ground, ink);
}

// A letter of a double-size title: the 16 x 32 pixels from cell (column, row) are a font glyph
// with every pixel doubled both ways, in two colours. Blocks of a quarter resolution would make
// such letters unreadable, so the letter is shown in the upper-left cell of its four.
std::optional<CellLook> DoubledGlyphLook(const GlyphIndex& glyphs, const Framebuffer& frame,
                                         int column, int row) {
    const int left = column * kCellWidth;
    const int top = row * kCellHeight;
    std::array<int, 16> counts{};
    std::array<std::uint8_t, kCellWidth * kCellHeight> halved{};
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            const std::uint8_t p = frame.At(left + 2 * x, top + 2 * y) & 15;
            if ((frame.At(left + 2 * x + 1, top + 2 * y) & 15) != p ||
                (frame.At(left + 2 * x, top + 2 * y + 1) & 15) != p ||
                (frame.At(left + 2 * x + 1, top + 2 * y + 1) & 15) != p) {
                return std::nullopt;
            }
            halved[static_cast<std::size_t>(y * kCellWidth + x)] = p;
            ++counts[p];
        }
    }
    if (std::count_if(counts.begin(), counts.end(), [](int n) { return n > 0; }) != 2) {
        return std::nullopt;
    }
    const CellLook look = LookOf(glyphs, halved, NothingAround());
    if (look.drawing) return std::nullopt;
    // Blocks, shades and lines look the same at any size; only letters and signs are read.
    const char32_t c = look.character;
    if (c == U' ' || (c >= 0x2500 && c <= 0x259F)) return std::nullopt;
    return look;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c == 0 || c == 0xA0) c = U' ';  // glyph 0 shows nothing; no-break space as a space
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The nearest entry of the 256-colour palette's colour cube (16..231) or grey ramp (232..255);
// the first 16 are left alone, as every terminal theme changes them.
int Nearest256(Rgb rgb) {
    constexpr std::array<int, 6> kCubeLevels{0, 95, 135, 175, 215, 255};
    auto nearest_level = [&](int v) {
        int best = 0;
        for (int i = 1; i < 6; ++i) {
            if (std::abs(kCubeLevels[static_cast<std::size_t>(i)] - v) <
                std::abs(kCubeLevels[static_cast<std::size_t>(best)] - v)) {
                best = i;
            }
        }
        return best;
    };
    auto distance = [&](int r, int g, int b) {
        return (r - rgb.r) * (r - rgb.r) + (g - rgb.g) * (g - rgb.g) + (b - rgb.b) * (b - rgb.b);
    };
    const int ri = nearest_level(rgb.r);
    const int gi = nearest_level(rgb.g);
    const int bi = nearest_level(rgb.b);
    int best = 16 + 36 * ri + 6 * gi + bi;
    int best_distance = distance(kCubeLevels[static_cast<std::size_t>(ri)],
                                 kCubeLevels[static_cast<std::size_t>(gi)],
                                 kCubeLevels[static_cast<std::size_t>(bi)]);
    for (int k = 0; k < 24; ++k) {
        const int v = 8 + 10 * k;
        if (distance(v, v, v) < best_distance) {
            best_distance = distance(v, v, v);
            best = 232 + k;
        }
    }
    return best;
}

// ---------------------------------------------------------------------------------------------
// Keys: the sequences of xterm-compatible terminals and tmux as PC key pairs.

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
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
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

// ---------------------------------------------------------------------------------------------

class TerminalPlatform final : public Platform {
  public:
    TerminalPlatform() = default;
    TerminalPlatform(const TerminalPlatform&) = delete;
    TerminalPlatform& operator=(const TerminalPlatform&) = delete;
    ~TerminalPlatform() override;

    int Start();

    Framebuffer& Frame() override { return frame_; }
    void Present() override;
    bool KeyAvailable() override;
    Key ReadKey() override;
    void PushKey(Key key) override;
    ModifierState Modifiers() override { return ModifierState{}; }
    std::uint32_t Ticks() override;
    TimeOfDay Now() override;
    void ToneOn(double freq_hz) override;
    void ToneOff() override { tone_on_ = false; }
    void IdleWait(std::uint32_t wake_tick) override;
    void SetTitle(std::string_view) override {}
    bool QuitRequested() override { return quit_requested_; }

  private:
    // Waits up to timeout for input, reads what there is and turns it into keys.
    void Pump(milliseconds timeout);
    void ParsePending();
    void CheckSignals();
    void CheckSize();
    void Render();
    void ReadTitleLetters(std::vector<CellLook>& looks) const;
    void AppendColours(std::string& out, std::uint8_t ink_value, std::uint8_t ground_value);
    std::uint64_t ElapsedTicks() const;

    struct Shown {
        char32_t character = 0;
        std::uint8_t ink_value = 0xFF;  // 6-bit palette values; 0xFF: nothing shown yet
        std::uint8_t ground_value = 0xFF;
        bool operator==(const Shown&) const = default;
    };

    GlyphIndex glyphs_;
    Framebuffer frame_;
    std::vector<std::uint8_t> analysed_ = std::vector<std::uint8_t>(frame_.pixels.size());
    std::vector<CellLook> looks_ = std::vector<CellLook>(kColumns * kRows);  // cell by cell
    std::vector<CellLook> final_looks_ = looks_;  // with the double-size letters read
    std::vector<Shown> shown_ = std::vector<Shown>(kColumns * kRows);
    std::uint8_t shown_border_ = 0xFF;
    bool redraw_all_ = true;
    bool too_small_ = false;
    bool true_colour_ = false;
    std::array<int, 64> colour_256_{};

    std::string pending_;  // bytes read that make no whole key yet
    Clock::time_point last_input_{};
    KeyQueue queue_;
    bool quit_requested_ = false;
    bool tone_on_ = false;

    Clock::time_point last_present_{};
    bool presented_once_ = false;
    Clock::time_point start_{};
    std::uint32_t start_ticks_ = 0;

    std::array<struct sigaction, kEndingSignals.size()> old_ending_{};
    struct sigaction old_winch_ {};
    struct sigaction old_cont_ {};
    bool handlers_installed_ = false;
};

TerminalPlatform::~TerminalPlatform() {
    GiveBackTerminal();
    if (!handlers_installed_) return;
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
        sigaction(kEndingSignals[i], &old_ending_[i], nullptr);
    }
    sigaction(SIGWINCH, &old_winch_, nullptr);
    sigaction(SIGCONT, &old_cont_, nullptr);
}

int TerminalPlatform::Start() {
    if (!TerminalAvailable()) return kTerminalNotATerminal;
    if (tcgetattr(STDIN_FILENO, &g_saved_mode) != 0) return kTerminalModeFailed;

    struct sigaction ending {};
    ending.sa_handler = &GiveBackAndRaise;
    ending.sa_flags = SA_RESETHAND;
    sigemptyset(&ending.sa_mask);
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
        sigaction(kEndingSignals[i], &ending, &old_ending_[i]);
    }
    struct sigaction note {};
    note.sa_flags = SA_RESTART;
    sigemptyset(&note.sa_mask);
    note.sa_handler = &NoteResize;
    sigaction(SIGWINCH, &note, &old_winch_);
    note.sa_handler = &NoteContinue;
    sigaction(SIGCONT, &note, &old_cont_);
    handlers_installed_ = true;
    if (!g_exit_hook_installed) {
        std::atexit(&GiveBackAtExit);
        g_exit_hook_installed = true;
    }

    g_taken = 1;
    const termios raw = RawMode(g_saved_mode);
    if (tcsetattr(STDIN_FILENO, TCSADRAIN, &raw) != 0) {
        g_taken = 0;
        return kTerminalModeFailed;
    }
    WriteAll(kEnterSequence);

    const char* colour_term = std::getenv("COLORTERM");
    const std::string_view announced = colour_term != nullptr ? colour_term : "";
    true_colour_ = announced == "truecolor" || announced == "24bit";
    for (std::size_t v = 0; v < colour_256_.size(); ++v) {
        colour_256_[v] = Nearest256(PaletteToRgb(static_cast<std::uint8_t>(v)));
    }

    // The tick counter counts from midnight, local time.
    start_ticks_ = TicksSinceLocalMidnight();
    start_ = Clock::now();
    CheckSize();
    return 0;
}

void TerminalPlatform::CheckSignals() {
    if (g_continued != 0) {
        // Back from a stop: the shell had the terminal meanwhile.
        g_continued = 0;
        if (g_taken != 0) {
            const termios raw = RawMode(g_saved_mode);
            tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
            WriteAll(kEnterSequence);
        }
        redraw_all_ = true;
        frame_.changed = true;
        g_resized = 1;
    }
    if (g_resized != 0) {
        g_resized = 0;
        CheckSize();
    }
}

void TerminalPlatform::CheckSize() {
    winsize size{};
    int columns = kColumns;
    int rows = kRows;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        columns = size.ws_col;
        rows = size.ws_row;
    }
    const bool small = columns < kColumns || rows < kRows;
    if (small) {
        std::string request = "Please make the terminal at least 80 x 30 (it is " +
                              std::to_string(columns) + " x " + std::to_string(rows) + ").";
        request.resize(std::min<std::size_t>(request.size(), static_cast<std::size_t>(columns)));
        WriteAll("\x1b[0m\x1b[2J\x1b[H" + request);
    }
    if (!small) {
        // After any change of size the terminal's contents are not to be trusted.
        redraw_all_ = true;
        frame_.changed = true;
    }
    too_small_ = small;
}

void TerminalPlatform::AppendColours(std::string& out, std::uint8_t ink_value,
                                     std::uint8_t ground_value) {
    if (true_colour_) {
        const Rgb ink = PaletteToRgb(ink_value);
        const Rgb ground = PaletteToRgb(ground_value);
        out += "\x1b[38;2;" + std::to_string(ink.r) + ';' + std::to_string(ink.g) + ';' +
               std::to_string(ink.b) + ";48;2;" + std::to_string(ground.r) + ';' +
               std::to_string(ground.g) + ';' + std::to_string(ground.b) + 'm';
    } else {
        out += "\x1b[38;5;" + std::to_string(colour_256_[ink_value & 63]) + ";48;5;" +
               std::to_string(colour_256_[ground_value & 63]) + 'm';
    }
}

// Finds the letters of double-size titles among the cells shown as drawing. Each takes four
// cells; the letter goes into the upper-left one, the other three show its ground.
void TerminalPlatform::ReadTitleLetters(std::vector<CellLook>& looks) const {
    auto at = [](int column, int row) { return static_cast<std::size_t>(row * kColumns + column); };
    std::vector<bool> claimed(looks.size(), false);
    for (int row = 0; row + 1 < kRows; ++row) {
        for (int column = 0; column + 1 < kColumns; ++column) {
            const std::array<std::size_t, 4> cells{at(column, row), at(column + 1, row),
                                                   at(column, row + 1), at(column + 1, row + 1)};
            bool free = true;
            bool drawing = false;
            for (std::size_t cell : cells) {
                free = free && !claimed[cell];
                drawing = drawing || looks[cell].drawing;
            }
            if (!free || !drawing) continue;
            const std::optional<CellLook> letter = DoubledGlyphLook(glyphs_, frame_, column, row);
            if (!letter) continue;
            for (std::size_t cell : cells) {
                looks[cell] = CellLook{U' ', letter->ground, letter->ground};
                claimed[cell] = true;
            }
            looks[cells[0]] = *letter;
        }
    }
}

void TerminalPlatform::Render() {
    if (too_small_) return;
    std::string out;
    const bool whole = redraw_all_ || frame_.border != shown_border_;
    bool any_read = false;
    if (whole) {
        // The area beyond the grid takes the border colour.
        out += "\x1b[0m";
        AppendColours(out, frame_.border, frame_.border);
        out += "\x1b[2J";
        std::fill(shown_.begin(), shown_.end(), Shown{});
        shown_border_ = frame_.border;
    }
    // Cells whose pixels changed are read again, and so are their neighbours, whose lines may
    // look different beside them; the colours of all are checked, so a palette change repaints
    // exactly the cells that show the changed registers.
    std::vector<bool> changed(static_cast<std::size_t>(kColumns * kRows), whole);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const auto cell = static_cast<std::size_t>(row * kColumns + column);
            for (int y = 0; y < kCellHeight && !changed[cell]; ++y) {
                const auto at = static_cast<std::size_t>(
                    (row * kCellHeight + y) * Framebuffer::kWidth + column * kCellWidth);
                changed[cell] = std::memcmp(&frame_.pixels[at], &analysed_[at], kCellWidth) != 0;
            }
            if (!changed[cell]) continue;
            for (int y = 0; y < kCellHeight; ++y) {
                const auto at = static_cast<std::size_t>(
                    (row * kCellHeight + y) * Framebuffer::kWidth + column * kCellWidth);
                std::memcpy(&analysed_[at], &frame_.pixels[at], kCellWidth);
            }
        }
    }
    auto changed_at = [&](int column, int row) {
        return column >= 0 && row >= 0 && column < kColumns && row < kRows &&
               changed[static_cast<std::size_t>(row * kColumns + column)];
    };
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            if (!changed_at(column, row) && !changed_at(column - 1, row) &&
                !changed_at(column + 1, row) && !changed_at(column, row - 1) &&
                !changed_at(column, row + 1)) {
                continue;
            }
            looks_[static_cast<std::size_t>(row * kColumns + column)] =
                LookOf(glyphs_, PixelsOf(frame_, column, row), SurroundOf(frame_, column, row));
            any_read = true;
        }
    }
    if (any_read) {
        final_looks_ = looks_;
        ReadTitleLetters(final_looks_);
    }
    int cursor_row = -1;
    int cursor_column = -1;
    std::uint8_t ink_now = 0xFF;
    std::uint8_t ground_now = 0xFF;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const auto index = static_cast<std::size_t>(row * kColumns + column);
            const CellLook& look = final_looks_[index];
            Shown wanted{look.character, frame_.palette[look.ink], frame_.palette[look.ground]};
            if (wanted.character == U' ') wanted.ink_value = wanted.ground_value;
            if (wanted == shown_[index]) continue;
            shown_[index] = wanted;
            if (row != cursor_row || column != cursor_column) {
                out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
            }
            if (wanted.ink_value != ink_now || wanted.ground_value != ground_now) {
                AppendColours(out, wanted.ink_value, wanted.ground_value);
                ink_now = wanted.ink_value;
                ground_now = wanted.ground_value;
            }
            AppendUtf8(out, wanted.character);
            cursor_row = row;
            cursor_column = column + 1;
        }
    }
    redraw_all_ = false;
    if (!out.empty()) WriteAll(out);
}

void TerminalPlatform::Present() {
    CheckSignals();
    if (!frame_.changed) return;
    const Clock::time_point now = Clock::now();
    if (presented_once_ && now - last_present_ < kMinPresentInterval) return;
    frame_.changed = false;
    Render();
    last_present_ = now;
    presented_once_ = true;
}

void TerminalPlatform::ParsePending() {
    while (!pending_.empty()) {
        const Parsed parsed = ParseKey(pending_);
        if (parsed.kind == Parsed::Kind::kIncomplete) {
            if (Clock::now() - last_input_ < kEscapeTimeout) return;
            // Nothing more came: a lone Esc, or the rest of a broken character.
            if (pending_[0] == static_cast<char>(kEsc)) PushKey(kEscKey);
            pending_.erase(0, 1);
            continue;
        }
        pending_.erase(0, parsed.used);
        if (parsed.kind != Parsed::Kind::kKey) continue;
        // While the terminal is too small the program is held; only Alt+X still leaves.
        if (too_small_ && !(parsed.key.code == kQuitKey.code && parsed.key.scan == kQuitKey.scan)) {
            continue;
        }
        PushKey(parsed.key);
    }
}

void TerminalPlatform::Pump(milliseconds timeout) {
    CheckSignals();
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&input, 1, static_cast<int>(timeout.count()));
    if (ready > 0) {
        if ((input.revents & POLLIN) != 0) {
            std::array<char, 256> bytes{};
            const ssize_t got = read(STDIN_FILENO, bytes.data(), bytes.size());
            if (got > 0) {
                pending_.append(bytes.data(), static_cast<std::size_t>(got));
                last_input_ = Clock::now();
            } else if (got == 0) {
                quit_requested_ = true;  // the terminal went away
            }
        } else if ((input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            quit_requested_ = true;
        }
    }
    CheckSignals();
    ParsePending();
}

bool TerminalPlatform::KeyAvailable() {
    Pump(milliseconds{0});
    return !queue_.Empty() || quit_requested_;
}

Key TerminalPlatform::ReadKey() {
    for (;;) {
        Pump(milliseconds{0});
        if (const std::optional<Key> key = queue_.Take(quit_requested_)) return *key;
        IdleWait(Ticks() + kMaxIdleTicks);
    }
}

void TerminalPlatform::PushKey(Key key) {
    queue_.Push(key);
}

std::uint64_t TerminalPlatform::ElapsedTicks() const {
    const auto ms = std::chrono::duration_cast<milliseconds>(Clock::now() - start_).count();
    return TicksInMilliseconds(static_cast<std::uint64_t>(ms));
}

std::uint32_t TerminalPlatform::Ticks() {
    return static_cast<std::uint32_t>((start_ticks_ + ElapsedTicks()) % kTicksPerDay);
}

TimeOfDay TerminalPlatform::Now() {
    return LocalTimeOfDay();
}

void TerminalPlatform::ToneOn(double) {
    // A terminal has one sound: the bell, once per tone. The caller times the pause itself.
    if (!tone_on_) WriteAll("\a");
    tone_on_ = true;
}

void TerminalPlatform::IdleWait(std::uint32_t wake_tick) {
    Present();
    // Sleep until the wake tick, or sooner to show a picture that came too soon to be shown, or
    // to end the wait for the rest of a key sequence.
    const Clock::time_point now = Clock::now();
    const std::uint64_t wake = ElapsedTicks() + TicksUntil(Ticks(), wake_tick);
    const Clock::time_point next_tick_at = start_ + milliseconds(MillisecondsAtTick(wake));
    Clock::time_point until = next_tick_at;
    if (frame_.changed) until = std::min(until, last_present_ + kMinPresentInterval);
    if (!pending_.empty()) until = std::min(until, last_input_ + kEscapeTimeout);
    const auto wait = std::chrono::ceil<milliseconds>(until - now);
    Pump(std::max(wait, milliseconds{1}));
    Present();
}

}  // namespace

bool TerminalAvailable() {
    return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1;
}

TerminalStart StartTerminalPlatform() {
    auto platform = std::make_unique<TerminalPlatform>();
    const int error_number = platform->Start();
    if (error_number != 0) return TerminalStart{nullptr, error_number};
    return TerminalStart{std::move(platform), 0};
}

}  // namespace quarven
