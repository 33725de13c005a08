// Keys, the blinking cursor, the clock in the bottom right corner and the error beep, all timed
// from the platform's tick counter. Builds on the text screen; never includes a backend or ui/.
#pragma once

#include <cstdint>
#include <string>

#include "screen/clock.h"
#include "screen/platform.h"
#include "screen/textscreen.h"

namespace quarven {

// Divisor 1440 of the 1193182 Hz timer clock: about 828.6 Hz.
inline constexpr double kBeepFreqHz = 1193182.0 / 1440.0;
inline constexpr std::uint8_t kModifierKeyCode = 31;  // made up by WaitKey for a held modifier
inline constexpr int kHiddenCursorRow = 30;           // a cursor parked here is never seen

struct Keyboard {
    std::uint8_t last_scan_code = 0;  // scan code of the key ReadKey returned last
    bool insert_mode = false;         // cursor shape: block when on, underline when off
    bool beep_on = true;
    std::uint16_t last_tick = 0;  // low 16 bits of the tick counter at the last poll
};

// Waits for a key and takes it; a comma becomes a full stop and a..z become upper case. Sets
// last_scan_code and returns the character code.
std::uint8_t ReadKey(Keyboard& keyboard, Platform& platform);

// Returns when a key is available, without taking it. Meanwhile blinks the cursor at (column,
// row), three ticks shown and three erased, and redraws the clock once per blink and when the
// key arrives; returns with the cell as it was. On row 30 or below, a held right Shift, right
// Ctrl, right Alt, Scroll Lock, Num Lock, Caps Lock or SysRq queues the key (31, 0).
void WaitKey(Keyboard& keyboard, TextScreen& screen, int column, int row);

// Sounds the error tone when beep_on and returns 15 ticks after the tick of the last poll
// (about 0.82 s), the tone lasting the first 8 of them; waits the same with the beep off.
// Shows the picture while it waits.
void ErrorBeep(Keyboard& keyboard, Platform& platform);

// Puts a key at the end of the keyboard queue as if it had been typed.
void PushKey(Platform& platform, std::uint8_t code, std::uint8_t scan);

}  // namespace quarven
