// Key reading, the blinking cursor, the clock and the error beep, polled from the tick counter.
// Builds on the text screen and Platform; never includes a backend or anything of ui/.
#include "screen/keyboard.h"

#include <algorithm>
#include <cstddef>

namespace quarven {
namespace {

// One blink phase lasts three ticks: even phases show the cursor, odd ones erase it.
constexpr std::uint16_t kTicksPerPhase = 3;
// The cursor's underline in overwrite mode: pixel rows 13 and 14 of the cell.
constexpr int kUnderlineFirstRow = 13;
constexpr int kUnderlineLastRow = 14;
// The error beep: the tone stops once 9 ticks have passed since the reference (one tick before
// the key that led to it), and the call returns once 16 have passed.
constexpr std::uint16_t kToneOffElapsed = 9;
constexpr std::uint16_t kBeepEndElapsed = 16;

// The next tick at which the blink phase of the low word of the tick counter changes: the next
// multiple of kTicksPerPhase, or the wrap of the low word, whichever comes first.
std::uint32_t NextPhaseTick(std::uint32_t ticks) {
    const std::uint32_t low = ticks & 0xFFFF;
    const std::uint32_t boundary =
        std::min<std::uint32_t>((low / kTicksPerPhase + 1) * kTicksPerPhase, 0x10000);
    return ticks + (boundary - low);
}

bool AnyWakingModifier(const ModifierState& m) {
    return m.right_shift || m.right_ctrl || m.right_alt || m.scroll_lock || m.num_lock ||
           m.caps_lock || m.sys_req;
}

void DrawCursor(Keyboard& keyboard, TextScreen& screen, int column, int row) {
    if (keyboard.insert_mode) {
        PutGlyphs(screen, column, row, std::string(1, static_cast<char>(kFullBlock)));
        return;
    }
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return;
    Framebuffer& frame = screen.platform->Frame();
    for (int j = kUnderlineFirstRow; j <= kUnderlineLastRow; ++j) {
        for (int b = 0; b < kCellWidth; ++b) {
            frame.At(column * kCellWidth + b, row * kCellHeight + j) = kWhiteIndex;
        }
    }
    frame.changed = true;
}

}  // namespace

std::uint8_t ReadKey(Keyboard& keyboard, Platform& platform) {
    Key key = platform.ReadKey();
    if (key.code == ',') key.code = '.';  // the comma key types a decimal point
    if (key.code >= 'a' && key.code <= 'z') key.code = static_cast<std::uint8_t>(key.code - 32);
    keyboard.last_scan_code = key.scan;
    return key.code;
}

void WaitKey(Keyboard& keyboard, TextScreen& screen, int column, int row) {
    Platform& platform = *screen.platform;
    const std::string noted = ReadCells(screen, column, row, 1);
    Framebuffer& frame = platform.Frame();
    if (column >= 0 && column < kColumns && row >= 0 && row < kRows) {
        frame.cursor =
            TextCursor{column, row, keyboard.insert_mode, static_cast<std::uint8_t>(noted[0])};
        frame.changed = true;
    }
    bool shown = false;
    for (;;) {
        const bool available = platform.KeyAvailable();
        keyboard.last_tick = static_cast<std::uint16_t>(platform.Ticks());
        const bool even_phase = (keyboard.last_tick / kTicksPerPhase) % 2 == 0;
        if (even_phase && !shown) {
            DrawCursor(keyboard, screen, column, row);
            shown = true;
        }
        if ((!even_phase && shown) || available) {
            PutGlyphs(screen, column, row, noted);
            ShowClock(screen);
            shown = false;
        }
        if (available) break;
        bool pushed = false;
        if (row >= kHiddenCursorRow && AnyWakingModifier(platform.Modifiers())) {
            PushKey(platform, kModifierKeyCode, 0);
            pushed = true;
        }
        platform.Present();
        // Nothing on the screen changes before the next blink (the clock is redrawn with it), so
        // sleep until then unless a key or window event comes first.
        if (!pushed) platform.IdleWait(NextPhaseTick(platform.Ticks()));
    }
    if (frame.cursor != TextCursor{}) {
        frame.cursor = TextCursor{};
        frame.changed = true;
    }
    platform.Present();
}

void ErrorBeep(Keyboard& keyboard, Platform& platform) {
    // 16-bit arithmetic throughout, so the pause is right across a wrap of the low word.
    const auto reference = static_cast<std::uint16_t>(keyboard.last_tick - 1);
    auto elapsed = [&] { return static_cast<std::uint16_t>(keyboard.last_tick - reference); };
    if (keyboard.beep_on) platform.ToneOn(kBeepFreqHz);
    while (elapsed() < kBeepEndElapsed) {
        const std::uint32_t now = platform.Ticks();
        keyboard.last_tick = static_cast<std::uint16_t>(now);
        if (elapsed() >= kToneOffElapsed) platform.ToneOff();
        if (elapsed() < kBeepEndElapsed) {
            const std::uint16_t due =
                elapsed() < kToneOffElapsed ? kToneOffElapsed : kBeepEndElapsed;
            platform.Present();
            platform.IdleWait(now + (due - elapsed()));
        }
    }
}

void PushKey(Platform& platform, std::uint8_t code, std::uint8_t scan) {
    platform.PushKey(Key{code, scan});
}

}  // namespace quarven
