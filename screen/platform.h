// The machine beneath the text screen: the indexed picture, the key queue and modifier keys,
// the tick counter and clock, and the tone. Abstract only: no backend and no platform header
// may be included here.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "screen/framebuffer.h"

namespace quarven {

// A key as the PC keyboard reports it: character code, and scan code of the key. Extended keys
// (function keys, cursor block, Alt combinations) have character code 0.
struct Key {
    std::uint8_t code = 0;
    std::uint8_t scan = 0;
};

// Modifier keys held down at this moment. The lock keys count while pressed, not by their toggle
// state; left Shift, left Ctrl and left Alt are not reported.
struct ModifierState {
    bool right_shift = false;
    bool right_ctrl = false;
    bool right_alt = false;
    bool scroll_lock = false;
    bool num_lock = false;
    bool caps_lock = false;
    bool sys_req = false;
};

struct TimeOfDay {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
};

// The PC timer: an input clock of 1193182 Hz divided by 65536 gives about 18.2065 ticks a
// second, counted from midnight and restarting at 0x1800B0 ticks (24 hours).
inline constexpr std::uint32_t kTimerClockHz = 1193182;
inline constexpr std::uint32_t kTicksPerDay = 0x1800B0;

class Platform {
  public:
    virtual ~Platform() = default;

    // The picture: 640 x 480 colour indices, palette and border. Callers draw into it freely and
    // set `changed`; nothing reaches the display before Present. Never blocks.
    virtual Framebuffer& Frame() = 0;

    // Shows the picture if `changed` is set, then clears it. At most about 60 pictures a second:
    // a call that comes too soon leaves the picture pending, and the next Present or IdleWait
    // shows it. Never blocks.
    virtual void Present() = 0;

    // True when a key waits in the queue; takes nothing. Also handles pending window events, so
    // a loop that polls this keeps the window alive. Never blocks. After a quit request it is
    // always true (the queue then reads as kQuitKey, screen/pc_keys.h).
    virtual bool KeyAvailable() = 0;

    // Takes the oldest key from the queue. With an empty queue it shows any pending picture and
    // sleeps until a key arrives. After a quit request an empty queue gives kQuitKey at once.
    virtual Key ReadKey() = 0;

    // Appends a key to the queue as if it had been typed. Never blocks.
    virtual void PushKey(Key key) = 0;

    // The modifier keys held at this moment. Never blocks.
    virtual ModifierState Modifiers() = 0;

    // Timer ticks since midnight, 0 .. kTicksPerDay - 1. Callers that keep 16 bits of it must
    // allow for wrap-around. Never blocks.
    virtual std::uint32_t Ticks() = 0;

    // Local time of day, whole seconds. Never blocks.
    virtual TimeOfDay Now() = 0;

    // Starts a square-wave tone of the given frequency, replacing any tone that sounds; it
    // sounds until ToneOff. Silent where there is no sound device; the caller's timing is the
    // same either way. Never blocks.
    virtual void ToneOn(double freq_hz) = 0;

    // Stops the tone; harmless when none sounds. Never blocks.
    virtual void ToneOff() = 0;

    // Sleeps until the tick counter reaches `wake_tick` (ticks since midnight; a tick that is
    // now or has passed means the next tick), or until a key or window event arrives, whichever
    // is first; shows a pending picture first, and wakes in time to show one that came too
    // soon. It may return early, so callers re-test what they wait for. Never spins.
    virtual void IdleWait(std::uint32_t wake_tick) = 0;

    // Names what the program shows, for the window's title ("Quarven - Microstrip"). Backends
    // without a title may ignore it. Never blocks.
    virtual void SetTitle(std::string_view title) = 0;

    // True once the user closed the window; the program then ends as after Alt+X.
    virtual bool QuitRequested() = 0;
};

}  // namespace quarven
