// Start-up in its order, and the exit handler with the fatal error screen.
#include "app/program.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <new>

namespace quarven {
namespace {

// Each exactly 25 characters, indexed by the fatal code.
constexpr std::array<std::string_view, 6> kFatalMessages{{
    "",
    "",
    "  Needs DOS 4 or higher. ",
    "Needs VGA colour monitor ",
    " Graphics error number : ",
    "The programme has crashed",
}};

// The message of a fatal code; a code with none (or outside the table) shows no message.
std::string_view FatalMessage(int code) {
    if (code < 0 || code >= static_cast<int>(kFatalMessages.size())) return {};
    return kFatalMessages[static_cast<std::size_t>(code)];
}

std::string_view FailureText(int number) {
    switch (number) {
        case kDivideByZero:
            return "Divide by zero";
        case kFloatingOverflow:
            return "Floating point overflow";
        case kInvalidOperation:
            return "Invalid floating point operation";
        default:
            return "";
    }
}

void StartUp(Session& s, std::span<const std::string> colour_args) {
    // The operating-system and display checks of the program's first home have nothing to
    // test here: any machine on which a backend runs qualifies.
    if (!colour_args.empty()) {
        if (auto c = ParseColourArgument(colour_args[0])) s.screen.background_colour = *c;
    }
    if (colour_args.size() > 1) {
        if (auto c = ParseColourArgument(colour_args[1])) s.screen.menu_colour = *c;
    }
    LoadFont(s.screen);
    // Every "#" the program draws shows as the musical note pair of glyph 14.
    std::copy_n(s.screen.font_table.begin() + 14 * 16, 16, s.screen.font_table.begin() + 35 * 16);
    ComposeHelp(s.help);
    SetPaletteEntry(s.screen, kOrangeIndex, kOrangeValue);
    ApplyColours(s.screen, s.screen.background_colour, 3);
    LoadConfigurationFile(s);
}

}  // namespace

std::optional<int> ParseColourArgument(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    }
    if (i == text.size()) return std::nullopt;
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int digit;
        if (std::isdigit(c)) {
            digit = c - '0';
        } else if (base == 16 && std::isxdigit(c)) {
            digit = std::tolower(c) - 'a' + 10;
        } else {
            return std::nullopt;
        }
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        // Decimal numbers must fit a signed 32-bit integer; hexadecimal ones its 32 bits.
        const std::uint64_t limit =
            base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
        if (value > limit) return std::nullopt;
    }
    const std::uint32_t bits = static_cast<std::uint32_t>(negative ? (~value + 1) : value);
    return static_cast<int>(bits & 15u);
}

int ExitHandler(Session& s, const EndProgram& end) {
    ClearScreen(s.screen, 0);
    s.screen.text_attribute = kWhiteTextAttribute;
    int code = end.fatal_code;
    if (code != fatal::kNone) {
        if (code == fatal::kRunTimeFailure) {
            const int number = end.failure_number;
            if (!FailureText(number).empty()) WriteAttrText(s.screen, 39, 10, FailureText(number));
            WriteAttrText(s.screen, 27, 10, "Error = " + NumberText(number, ' '));
            WriteAttrText(s.screen, 27, 8, "Error Address =      :");
            // A code address does not split into 16-bit parts here: both show 0.
            WriteAttrText(s.screen, 49, 8, NumberText(0, ' '));
            WriteAttrText(s.screen, 43, 8, NumberText(0, ' '));
        } else {
            WriteAttrText(s.screen, 30, 8, "Programme can't run");
        }
        WriteAttrText(s.screen, 26, 6, FatalMessage(code));
        if (code == fatal::kGraphicsError)
            WriteAttrText(s.screen, 50, 6, NumberText(end.failure_number, ' '));
        WriteAttrText(s.screen, 34, 14, "Press a key");
        s.platform.Present();
        ReadKey(s.keyboard, s.platform);
    }
    s.platform.Present();
    return code;
}

int RunProgram(Platform& platform, FileSystem& files, std::span<const std::string> colour_args,
               Session** live) {
    Session session(platform, files);
    if (live) *live = &session;
    struct Unpublish {
        Session** live;
        ~Unpublish() {
            if (live) *live = nullptr;
        }
    } unpublish{live};
    try {
        try {
            StartUp(session, colour_args);
            FrontPage(session);
        } catch (const std::bad_alloc&) {
            throw EndProgram{fatal::kRunTimeFailure, kHeapOverflow};
        }
    } catch (const EndProgram& end) {
        return ExitHandler(session, end);
    }
    return ExitHandler(session, EndProgram{});
}

}  // namespace quarven
