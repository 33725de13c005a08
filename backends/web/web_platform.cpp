// The web page backend: draws the indexed picture on the page's canvas through the palette,
// turns the canvas's key events into PC key pairs, counts PC timer ticks from
// performance.now() and plays the tone through WebAudio. The program's waits sleep in the
// browser through ASYNCIFY, so the page stays live while the program's loops run as they are.
// The only file of the program that holds the page's JavaScript for the platform.
#include "backends/web/web_platform.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "backends/host/frame_changes.h"
#include "backends/host/host_clock.h"
#include "backends/host/key_queue.h"
#include "backends/host/pacing.h"
#include "backends/web/web_keys.h"

// The JavaScript half. Each function keeps its state in Module.quarvenWeb, made by WebInstall.
// The bodies end every statement with a semicolon: the preprocessor joins them into one line.

// The JavaScript inside EM_JS is not C++: clang-format must leave it as it is.
// clang-format off
// Finds the canvas, listens to its keys and to the loss of focus; safe to call again.
EM_JS(void, WebInstall, (), {
    if (Module.quarvenWeb) return;
    var canvas = document.getElementById("screen");
    var web = {
        canvas : canvas,
        context : canvas.getContext("2d"),
        events : [],
        held : {},
        wake : null,
        settled : false,
        waits : 0,
        frames : 0,
        firstFrameMs : -1,
        audio : null,
        gain : null,
        oscillator : null
    };
    Module.quarvenWeb = web;
    var wakeUp = function() {
        if (web.wake) web.wake();
    };
    var functionKey = function(code) {
        return code.length >= 2 && code.length <= 3 && code.charAt(0) == "F" &&
               !isNaN(Number(code.substring(1)));
    };
    var startAudio = function() {
        if (web.audio !== null) return;
        web.audio = false;
        try {
            var AudioContextClass = window.AudioContext || window.webkitAudioContext;
            if (!AudioContextClass) return;
            var audio = new AudioContextClass();
            var oscillator = audio.createOscillator();
            var gain = audio.createGain();
            oscillator.type = "square";
            gain.gain.value = 0;
            oscillator.connect(gain);
            gain.connect(audio.destination);
            oscillator.start();
            web.audio = audio;
            web.gain = gain;
            web.oscillator = oscillator;
        } catch (error) {
            web.audio = false;
        }
    };
    canvas.addEventListener("keydown", function(e) {
        // The browser keeps its own shortcuts with Ctrl (Ctrl+R, Ctrl+T) or Meta; every other
        // key, F5 and Alt+X included, belongs to the program.
        var shortcut = e.metaKey || (e.ctrlKey && !e.altKey && !functionKey(e.code));
        if (!shortcut) e.preventDefault();
        web.held[e.code] = true;
        web.events.push({
            code : e.code,
            key : e.key,
            shift : e.shiftKey,
            ctrl : e.ctrlKey,
            alt : e.altKey,
            caps : e.getModifierState ? e.getModifierState("CapsLock") : false
        });
        if (web.events.length > 64) web.events.shift();
        startAudio();
        wakeUp();
    });
    canvas.addEventListener("keyup", function(e) {
        delete web.held[e.code];
        wakeUp();
    });
    canvas.addEventListener("blur", function() {
        web.held = {};
    });
});

// The oldest key event: its code and key into the buffers, and its modifiers as bits
// (1 Shift, 2 Ctrl, 4 Alt, 8 Caps Lock on); -1 when none waits.
EM_JS(int, WebTakeKey, (char* code, int code_size, char* key, int key_size), {
    var e = Module.quarvenWeb.events.shift();
    if (!e) return -1;
    stringToUTF8(e.code, code, code_size);
    stringToUTF8(e.key, key, key_size);
    return (e.shift ? 1 : 0) | (e.ctrl ? 2 : 0) | (e.alt ? 4 : 0) | (e.caps ? 8 : 0);
});

// Keys held now, as bits: 1 right Shift, 2 right Ctrl, 4 right Alt, 8 Scroll Lock, 16 Num
// Lock, 32 Caps Lock, 64 SysRq (Print Screen with Alt).
EM_JS(int, WebHeldKeys, (), {
    var held = Module.quarvenWeb.held;
    var alt = held.AltLeft || held.AltRight;
    return (held.ShiftRight ? 1 : 0) | (held.ControlRight ? 2 : 0) | (held.AltRight ? 4 : 0) |
           (held.ScrollLock ? 8 : 0) | (held.NumLock ? 16 : 0) | (held.CapsLock ? 32 : 0) |
           (alt && held.PrintScreen ? 64 : 0);
});

// Copies the rectangle (x, y, w, h) of the 640 x 480 RGBA picture at `rgba` to the canvas,
// through an image of that rectangle alone: the browser then converts no more than it shows.
EM_JS(void, WebDraw, (const void* rgba, int x, int y, int w, int h), {
    var web = Module.quarvenWeb;
    var image = web.context.createImageData(w, h);
    for (var row = 0; row < h; row++) {
        var from = rgba + ((y + row) * 640 + x) * 4;
        image.data.set(HEAPU8.subarray(from, from + w * 4), row * w * 4);
    }
    web.context.putImageData(image, x, y);
    web.frames++;
    if (web.firstFrameMs < 0) web.firstFrameMs = performance.now();
});

// The page around the picture shows the border colour.
EM_JS(void, WebSetBorder, (int red, int green, int blue), {
    var colour = "rgb(" + red + "," + green + "," + blue + ")";
    document.documentElement.style.setProperty("--border", colour);
});

// Sounds a square wave of `freq_hz` at the loudness of the window's tone (4000 of 32767), or
// stops it for 0. Silent until the first key has started the page's sound.
EM_JS(void, WebTone, (double freq_hz), {
    var web = Module.quarvenWeb;
    if (!web.audio) return;
    var now = web.audio.currentTime;
    if (freq_hz > 0) web.oscillator.frequency.setValueAtTime(freq_hz, now);
    web.gain.gain.setValueAtTime(freq_hz > 0 ? 4000 / 32767 : 0, now);
});

EM_JS(void, WebSetTitle, (const char* title), { document.title = UTF8ToString(title); });

// Sleeps until `ms` milliseconds have passed or a key event arrives. `settled` tells the
// page that the program waits for a key with nothing queued and nothing left to draw; it and
// the count of waits are there for the tests.
EM_ASYNC_JS(void, WebWait, (int ms, int settled), {
    var web = Module.quarvenWeb;
    if (web.events.length > 0) return;
    web.waits++;
    web.settled = settled != 0;
    await new Promise(function(resolve) {
        var timer = 0;
        var done = function() {
            clearTimeout(timer);
            web.wake = null;
            resolve();
        };
        timer = setTimeout(done, ms);
        web.wake = done;
    });
    web.settled = false;
});

// Shows the page's notice that the program has ended and sleeps until its button is pressed.
EM_ASYNC_JS(void, WebWaitForRestart, (), {
    await new Promise(function(resolve) {
        if (Module.onProgramEnd) {
            Module.onProgramEnd(resolve);
        } else {
            resolve();
        }
    });
});
// clang-format on

namespace quarven {
namespace {

constexpr int kBandHeight = 16;  // one text row of pixels

// performance.now(), in whole milliseconds.
std::uint64_t NowMs() {
    return static_cast<std::uint64_t>(emscripten_get_now());
}

class WebPlatform final : public Platform {
  public:
    WebPlatform();

    Framebuffer& Frame() override { return frame_; }
    void Present() override;
    bool KeyAvailable() override;
    Key ReadKey() override;
    void PushKey(Key key) override { queue_.Push(key); }
    ModifierState Modifiers() override;
    std::uint32_t Ticks() override { return clock_.Ticks(NowMs()); }
    TimeOfDay Now() override { return LocalTimeOfDay(); }
    void ToneOn(double freq_hz) override;
    void ToneOff() override;
    void IdleWait(std::uint32_t wake_tick) override;
    void SetTitle(std::string_view title) override;
    // A page has no close request of its own: closing the tab ends everything at once.
    bool QuitRequested() override { return false; }

  private:
    void HandleEvents();
    void Render();

    Framebuffer frame_;
    Framebuffer shown_;  // what the canvas shows, to send only what changed
    std::vector<std::uint32_t> rgba_;
    bool redraw_all_ = true;
    KeyQueue queue_;
    double tone_hz_ = 0;  // the tone that sounds, 0 for none
    PresentThrottle throttle_;
    TickClock clock_;  // on performance.now()
    // Set when the program found no key and goes on waiting for one; cleared by each wait, so
    // that the waits of the error beep do not count.
    bool waiting_for_key_ = false;
};

WebPlatform::WebPlatform()
    : rgba_(static_cast<std::size_t>(Framebuffer::kWidth * Framebuffer::kHeight)) {
    WebInstall();
    clock_ = TickClock{NowMs(), TicksSinceLocalMidnight()};
}

void WebPlatform::Render() {
    const bool whole =
        redraw_all_ || frame_.palette != shown_.palette || frame_.border != shown_.border;
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // ImageData holds red, green, blue, alpha in that byte order: little-endian words.
        const Rgb rgb = PaletteToRgb(frame_.palette[i]);
        colours[i] = 0xFF000000u | std::uint32_t{rgb.b} << 16 | std::uint32_t{rgb.g} << 8 | rgb.r;
    }
    if (whole || frame_.border != shown_.border) {
        const Rgb border = PaletteToRgb(frame_.border);
        WebSetBorder(border.r, border.g, border.b);
    }
    // The picture in bands of one text row: each band that changed is sent from its first to
    // its last changed column of pixels.
    for (int band = 0; band < Framebuffer::kHeight; band += kBandHeight) {
        const std::optional<ColumnSpan> span =
            whole ? ColumnSpan{0, Framebuffer::kWidth - 1}
                  : ChangedColumns(frame_, shown_, band, kBandHeight);
        if (!span) continue;
        for (int y = band; y < band + kBandHeight; ++y) {
            for (int x = span->first; x <= span->last; ++x) {
                shown_.At(x, y) = frame_.At(x, y);
                rgba_[static_cast<std::size_t>(y * Framebuffer::kWidth + x)] =
                    colours[frame_.At(x, y) & 15];
            }
        }
        WebDraw(rgba_.data(), span->first, band, span->last - span->first + 1, kBandHeight);
    }
    shown_.palette = frame_.palette;
    shown_.border = frame_.border;
    redraw_all_ = false;
}

void WebPlatform::Present() {
    throttle_.Present(frame_, NowMs(), [this] { Render(); });
}

void WebPlatform::HandleEvents() {
    std::array<char, 32> code{};
    std::array<char, 32> key{};
    for (;;) {
        const int bits = WebTakeKey(code.data(), static_cast<int>(code.size()), key.data(),
                                    static_cast<int>(key.size()));
        if (bits < 0) return;
        WebKeyEvent event;
        event.code = code.data();
        event.key = key.data();
        event.shift = (bits & 1) != 0;
        event.ctrl = (bits & 2) != 0;
        event.alt = (bits & 4) != 0;
        event.caps_lock = (bits & 8) != 0;
        if (const std::optional<Key> pc_key = TranslateWebKey(event)) queue_.Push(*pc_key);
    }
}

bool WebPlatform::KeyAvailable() {
    HandleEvents();
    if (queue_.Empty()) waiting_for_key_ = true;
    return !queue_.Empty();
}

Key WebPlatform::ReadKey() {
    for (;;) {
        HandleEvents();
        if (const std::optional<Key> key = queue_.Take(false)) return *key;
        waiting_for_key_ = true;
        IdleWait(Ticks() + kMaxIdleTicks);
    }
}

ModifierState WebPlatform::Modifiers() {
    HandleEvents();
    const int held = WebHeldKeys();
    // A caller that sees a held key may poll again at once, without waiting in between (the
    // key wait on a hidden cursor queues a key for it and looks again). The release of the
    // key can only arrive once the browser has run, so yield to it for a moment.
    if (held != 0) emscripten_sleep(0);
    ModifierState state;
    state.right_shift = (held & 1) != 0;
    state.right_ctrl = (held & 2) != 0;
    state.right_alt = (held & 4) != 0;
    state.scroll_lock = (held & 8) != 0;
    state.num_lock = (held & 16) != 0;
    state.caps_lock = (held & 32) != 0;
    state.sys_req = (held & 64) != 0;
    return state;
}

void WebPlatform::ToneOn(double freq_hz) {
    if (freq_hz == tone_hz_) return;
    tone_hz_ = freq_hz;
    WebTone(freq_hz);
}

void WebPlatform::ToneOff() {
    if (tone_hz_ == 0) return;
    tone_hz_ = 0;
    WebTone(0);
}

void WebPlatform::SetTitle(std::string_view title) {
    WebSetTitle(std::string(title).c_str());
}

void WebPlatform::IdleWait(std::uint32_t wake_tick) {
    HandleEvents();
    Present();
    // Sleep until the wake tick, or sooner to show a picture that came too soon to be shown.
    const std::uint64_t now = NowMs();
    std::uint64_t until = clock_.WakeAt(now, wake_tick);
    if (frame_.changed) until = std::min(until, throttle_.Due());
    const bool settled = waiting_for_key_ && queue_.Empty() && !frame_.changed;
    WebWait(static_cast<int>(SleepMilliseconds(now, until)), settled ? 1 : 0);
    waiting_for_key_ = false;
    HandleEvents();
    Present();
}

}  // namespace

std::unique_ptr<Platform> StartWebPlatform() {
    return std::make_unique<WebPlatform>();
}

void WaitForRestart() {
    WebWaitForRestart();
}

}  // namespace quarven
