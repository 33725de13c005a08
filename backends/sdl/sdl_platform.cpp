// The SDL2 window backend: shows the indexed picture at a whole factor (or scaled down in a
// window smaller than it), turns SDL key events into PC key pairs, counts PC timer ticks from
// SDL's clock and plays the tone. With sdl_keys.cpp the only files that include SDL.
#include "backends/sdl/sdl_platform.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <optional>
#include <vector>

#include "backends/host/frame_changes.h"
#include "backends/host/host_clock.h"
#include "backends/host/key_queue.h"
#include "backends/host/pacing.h"
#include "backends/sdl/sdl_keys.h"
#include "backends/sdl/window_fit.h"

namespace quarven {
namespace {

constexpr int kAudioRate = 44100;
constexpr std::int16_t kToneAmplitude = 4000;
constexpr int kBandHeight = 16;  // one text row of pixels

// Standard error sent to /dev/null for as long as it lives. The sound libraries beneath SDL
// (ALSA above all) report a missing sound card on standard error themselves; a machine without
// one simply stays silent, so those lines are not shown.
class QuietStderr {
  public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null_fd >= 0) dup2(null_fd, STDERR_FILENO);
        if (null_fd >= 0) close(null_fd);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }

  private:
    int saved_ = -1;
};

class SdlPlatform final : public Platform {
  public:
    SdlPlatform() = default;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;
    ~SdlPlatform() override;

    // 0, or an error number with the reason in `message`.
    int Start(const SdlOptions& options, std::string& message);

    Framebuffer& Frame() override { return frame_; }
    void Present() override;
    bool KeyAvailable() override;
    Key ReadKey() override;
    void PushKey(Key key) override;
    ModifierState Modifiers() override;
    std::uint32_t Ticks() override;
    TimeOfDay Now() override;
    void ToneOn(double freq_hz) override;
    void ToneOff() override;
    void IdleWait(std::uint32_t wake_tick) override;
    void SetTitle(std::string_view title) override;
    bool QuitRequested() override { return quit_requested_; }

  private:
    void SetIcon(const SdlOptions& options);
    void HandleEvents();
    void ToggleFullScreen();
    void Render();
    SDL_Rect RenderWhole(SDL_Surface* surface, const PicturePlace& place,
                         const std::array<Uint32, 16>& colours, const SDL_Rect& part);
    SDL_Rect RenderScaledDown(SDL_Surface* surface, const PicturePlace& place,
                              const SDL_Rect& part);
    bool OpenAudio();
    void CloseAudio();
    static void FillAudio(void* user, Uint8* stream, int length);

    SDL_Window* window_ = nullptr;
    SDL_AudioDeviceID audio_ = 0;
    bool sound_missing_ = false;  // an open failed once: the program stays silent
    std::atomic<double> tone_hz_{0};
    double tone_phase_ = 0;  // audio thread only
    bool tone_playing_ = false;

    Framebuffer frame_;
    Framebuffer shown_;  // what the window shows, to send only what changed
    int shown_width_ = 0;
    int shown_height_ = 0;
    bool redraw_all_ = true;
    int windowed_width_ = Framebuffer::kWidth;  // the window's size before full screen
    int windowed_height_ = Framebuffer::kHeight;
    KeyQueue queue_;
    bool quit_requested_ = false;
    PresentThrottle throttle_;
    TickClock clock_;  // on SDL's millisecond clock
};

SdlPlatform::~SdlPlatform() {
    // The window goes first, so that nothing is left on the screen while the rest closes.
    if (window_ != nullptr) {
        SDL_HideWindow(window_);
        SDL_DestroyWindow(window_);
        SDL_PumpEvents();  // sends the destruction to the display server now
    }
    CloseAudio();
    SDL_Quit();
}

int SdlPlatform::Start(const SdlOptions& options, std::string& message) {
    // The reason of a failure is given back in `message`; the display libraries' own lines on
    // standard error (Wayland's about XDG_RUNTIME_DIR, say) would only repeat it.
    int video = 0;
    {
        QuietStderr quiet;
        video = SDL_Init(SDL_INIT_VIDEO);
    }
    if (video != 0) {
        message = std::string("SDL could not start its video: ") + SDL_GetError();
        return kSdlVideoFailed;
    }
    // Where no display server answers, SDL falls back to drivers that show nothing; those count
    // as a failure unless they were asked for by name.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && (asked == nullptr || *asked == '\0')) {
        message = "no display server answered there";
        return kSdlVideoFailed;
    }
    SDL_Rect usable{0, 0, Framebuffer::kWidth, Framebuffer::kHeight};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    const int scale = options.scale > 0 ? options.scale : FirstWindowScale(usable.w, usable.h);
    const int width = Framebuffer::kWidth * scale;
    const int height = Framebuffer::kHeight * scale;
    // The window surface without a GPU texture behind it: changed rows go to the display as
    // they are, where a texture would be redrawn whole for every blink of the cursor.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window_ = SDL_CreateWindow(options.title.c_str(), usable.x + std::max(0, usable.w - width) / 2,
                               usable.y + std::max(0, usable.h - height) / 2, width, height,
                               SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) {
        message = std::string("SDL could not make the window: ") + SDL_GetError();
        return kSdlWindowFailed;
    }
    SDL_SetWindowMinimumSize(window_, Framebuffer::kWidth, Framebuffer::kHeight);
    SetIcon(options);
    // The picture goes straight into the window surface, and only the parts that changed are
    // sent: the blinking cursor and the clock then cost almost nothing.
    if (SDL_GetWindowSurface(window_) == nullptr) {
        message = std::string("SDL gave the window no surface: ") + SDL_GetError();
        return kSdlSurfaceFailed;
    }
    // Keys come from key-down events alone; text input would repeat them (Alt+X also types x).
    SDL_StopTextInput();

    // The tick counter counts from midnight, local time.
    clock_ = TickClock{SDL_GetTicks64(), TicksSinceLocalMidnight()};
    return 0;
}

// The window manager's icon for the window (_NET_WM_ICON under X11), from the RGBA pixels of the
// options; SDL copies them, so the surface goes at once.
void SdlPlatform::SetIcon(const SdlOptions& options) {
    const auto side = static_cast<std::size_t>(options.icon_size);
    if (options.icon_size <= 0 || options.icon_rgba.size() != side * side * 4) return;
    std::vector<std::uint8_t> pixels = options.icon_rgba;
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), options.icon_size, options.icon_size, 32,
                                           options.icon_size * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr) return;  // the window keeps the window manager's own icon
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

void SdlPlatform::Render() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);  // renewed by SDL after a resize
    if (surface == nullptr) return;
    const PicturePlace place = FitPicture(surface->w, surface->h);
    const bool same_window = !redraw_all_ && surface->w == shown_width_ &&
                             surface->h == shown_height_ && frame_.palette == shown_.palette &&
                             frame_.border == shown_.border;
    if (same_window && frame_.pixels == shown_.pixels) return;  // a clock redrawn unchanged
    const bool whole = !same_window;

    std::array<Uint32, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const Rgb rgb = PaletteToRgb(frame_.palette[i]);
        colours[i] = SDL_MapRGB(surface->format, rgb.r, rgb.g, rgb.b);
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    if (whole) {
        const Rgb border = PaletteToRgb(frame_.border);
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, border.r, border.g, border.b));
    }
    // The picture in bands of one text row: each band that changed is redrawn from its first
    // to its last changed column of pixels, and only those parts are sent.
    std::vector<SDL_Rect> rects;
    for (int band = 0; band < Framebuffer::kHeight && place.width > 0; band += kBandHeight) {
        const std::optional<ColumnSpan> columns =
            whole ? ColumnSpan{0, Framebuffer::kWidth - 1}
                  : ChangedColumns(frame_, shown_, band, kBandHeight);
        if (!columns) continue;
        const SDL_Rect part{columns->first, band, columns->last - columns->first + 1, kBandHeight};
        rects.push_back(place.scale > 0 ? RenderWhole(surface, place, colours, part)
                                        : RenderScaledDown(surface, place, part));
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (whole) {
        SDL_UpdateWindowSurface(window_);
    } else if (!rects.empty()) {
        SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
    }
    shown_ = frame_;
    shown_width_ = surface->w;
    shown_height_ = surface->h;
    redraw_all_ = false;
}

// A part of the picture at its whole factor. Gives the window rectangle drawn.
SDL_Rect SdlPlatform::RenderWhole(SDL_Surface* surface, const PicturePlace& place,
                                  const std::array<Uint32, 16>& colours, const SDL_Rect& part) {
    const int scale = place.scale;
    const bool direct = surface->format->BytesPerPixel == 4;
    for (int y = part.y; y < part.y + part.h; ++y) {
        for (int x = part.x; x < part.x + part.w; ++x) {
            const Uint32 colour = colours[frame_.At(x, y) & 15];
            SDL_Rect block{place.left + x * scale, place.top + y * scale, scale, scale};
            if (!direct) {
                SDL_FillRect(surface, &block, colour);
                continue;
            }
            for (int dy = 0; dy < scale; ++dy) {
                auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                                      (block.y + dy) * surface->pitch) +
                            block.x;
                std::fill_n(out, scale, colour);
            }
        }
    }
    return SDL_Rect{place.left + part.x * scale, place.top + part.y * scale, part.w * scale,
                    part.h * scale};
}

// A part of the picture in a window smaller than it: each window pixel that the part touches
// shows the mean colour of the picture pixels it covers, so thin lines and text fade rather
// than vanish. Gives the window rectangle drawn.
SDL_Rect SdlPlatform::RenderScaledDown(SDL_Surface* surface, const PicturePlace& place,
                                       const SDL_Rect& part) {
    constexpr int kW = Framebuffer::kWidth;
    constexpr int kH = Framebuffer::kHeight;
    const bool direct = surface->format->BytesPerPixel == 4;
    std::array<Rgb, 16> rgb{};
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = PaletteToRgb(frame_.palette[i]);
    // Window pixel o covers picture pixels o * k / n up to (o + 1) * k / n: the window pixels
    // that touch picture pixels first..last run from first * n / k to ((last + 1) * n - 1) / k.
    const int ox_first = part.x * place.width / kW;
    const int ox_last = std::min(place.width - 1, ((part.x + part.w) * place.width - 1) / kW);
    const int oy_first = part.y * place.height / kH;
    const int oy_last = std::min(place.height - 1, ((part.y + part.h) * place.height - 1) / kH);
    for (int oy = oy_first; oy <= oy_last; ++oy) {
        const int y0 = oy * kH / place.height;
        const int y1 = std::max(y0 + 1, (oy + 1) * kH / place.height);
        for (int ox = ox_first; ox <= ox_last; ++ox) {
            const int x0 = ox * kW / place.width;
            const int x1 = std::max(x0 + 1, (ox + 1) * kW / place.width);
            int r = 0, g = 0, b = 0;
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    const Rgb& c = rgb[frame_.At(x, y) & 15];
                    r += c.r;
                    g += c.g;
                    b += c.b;
                }
            }
            const int n = (y1 - y0) * (x1 - x0);
            const Uint32 colour = SDL_MapRGB(surface->format, static_cast<Uint8>(r / n),
                                             static_cast<Uint8>(g / n), static_cast<Uint8>(b / n));
            if (direct) {
                auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                                      (place.top + oy) * surface->pitch);
                row[place.left + ox] = colour;
            } else {
                SDL_Rect pixel{place.left + ox, place.top + oy, 1, 1};
                SDL_FillRect(surface, &pixel, colour);
            }
        }
    }
    return SDL_Rect{place.left + ox_first, place.top + oy_first, ox_last - ox_first + 1,
                    oy_last - oy_first + 1};
}

void SdlPlatform::Present() {
    throttle_.Present(frame_, SDL_GetTicks64(), [this] { Render(); });
}

// Desktop full screen and back; the window events that follow bring the new size. Back in the
// window, its size is set again: without a window manager SDL would keep the full screen's.
void SdlPlatform::ToggleFullScreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (full) {
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowSize(window_, windowed_width_, windowed_height_);
    } else {
        SDL_GetWindowSize(window_, &windowed_width_, &windowed_height_);
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    frame_.changed = true;
    redraw_all_ = true;
}

void SdlPlatform::HandleEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_QUIT:
                quit_requested_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    frame_.changed = true;  // the window needs the whole picture again
                    redraw_all_ = true;
                }
                break;
            case SDL_KEYDOWN: {
                const SDL_Keysym& sym = event.key.keysym;
                // Alt+Enter belongs to the window: full screen on and off, nothing for the
                // program.
                const bool enter =
                    sym.scancode == SDL_SCANCODE_RETURN || sym.scancode == SDL_SCANCODE_KP_ENTER;
                if (enter && (sym.mod & KMOD_ALT) != 0) {
                    if (event.key.repeat == 0) ToggleFullScreen();
                    break;
                }
                if (std::optional<Key> key = TranslateSdlKey(sym.scancode, sym.sym, sym.mod)) {
                    PushKey(*key);
                }
                break;
            }
            default:
                break;
        }
    }
}

bool SdlPlatform::KeyAvailable() {
    HandleEvents();
    return !queue_.Empty() || quit_requested_;
}

Key SdlPlatform::ReadKey() {
    for (;;) {
        HandleEvents();
        if (const std::optional<Key> key = queue_.Take(quit_requested_)) return *key;
        IdleWait(Ticks() + kMaxIdleTicks);
    }
}

void SdlPlatform::PushKey(Key key) {
    queue_.Push(key);
}

ModifierState SdlPlatform::Modifiers() {
    HandleEvents();
    const Uint8* held = SDL_GetKeyboardState(nullptr);
    const bool alt = (SDL_GetModState() & KMOD_ALT) != 0;
    ModifierState state;
    state.right_shift = held[SDL_SCANCODE_RSHIFT] != 0;
    state.right_ctrl = held[SDL_SCANCODE_RCTRL] != 0;
    state.right_alt = held[SDL_SCANCODE_RALT] != 0;
    state.scroll_lock = held[SDL_SCANCODE_SCROLLLOCK] != 0;
    state.num_lock = held[SDL_SCANCODE_NUMLOCKCLEAR] != 0;
    state.caps_lock = held[SDL_SCANCODE_CAPSLOCK] != 0;
    // X11 reports Alt+Print (the SysRq combination) as Print Screen with Alt.
    state.sys_req = held[SDL_SCANCODE_SYSREQ] != 0 || (alt && held[SDL_SCANCODE_PRINTSCREEN] != 0);
    return state;
}

std::uint32_t SdlPlatform::Ticks() {
    return clock_.Ticks(SDL_GetTicks64());
}

TimeOfDay SdlPlatform::Now() {
    return LocalTimeOfDay();
}

void SdlPlatform::FillAudio(void* user, Uint8* stream, int length) {
    auto* self = static_cast<SdlPlatform*>(user);
    const double step = self->tone_hz_.load() / kAudioRate;
    auto* samples = reinterpret_cast<std::int16_t*>(stream);
    const int count = length / static_cast<int>(sizeof(std::int16_t));
    for (int i = 0; i < count; ++i) {
        samples[i] = self->tone_phase_ < 0.5 ? kToneAmplitude : -kToneAmplitude;
        self->tone_phase_ += step;
        if (self->tone_phase_ >= 1.0) self->tone_phase_ -= 1.0;
    }
}

// The sound device is open only while a tone sounds: an open device keeps SDL's audio thread
// (and with ALSA a device watch) waking many times a second, even when paused.
bool SdlPlatform::OpenAudio() {
    if (audio_ != 0) return true;
    if (sound_missing_) return false;
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        sound_missing_ = true;
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kAudioRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    wanted.callback = &SdlPlatform::FillAudio;
    wanted.userdata = this;
    SDL_AudioSpec got{};
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (audio_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sound_missing_ = true;
        return false;
    }
    return true;
}

void SdlPlatform::CloseAudio() {
    if (audio_ == 0) return;
    QuietStderr quiet;
    SDL_CloseAudioDevice(audio_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio_ = 0;
}

void SdlPlatform::ToneOn(double freq_hz) {
    tone_hz_.store(freq_hz);
    if (!tone_playing_ && OpenAudio()) SDL_PauseAudioDevice(audio_, 0);
    tone_playing_ = true;
}

void SdlPlatform::ToneOff() {
    if (!tone_playing_) return;
    CloseAudio();
    tone_playing_ = false;
}

void SdlPlatform::SetTitle(std::string_view title) {
    if (window_ != nullptr) SDL_SetWindowTitle(window_, std::string(title).c_str());
}

void SdlPlatform::IdleWait(std::uint32_t wake_tick) {
    HandleEvents();
    Present();
    // Sleep until the wake tick, or sooner to show a picture that came too soon to be shown.
    const std::uint64_t now = SDL_GetTicks64();
    std::uint64_t until = clock_.WakeAt(now, wake_tick);
    if (frame_.changed) until = std::min(until, throttle_.Due());
    SDL_WaitEventTimeout(nullptr, static_cast<int>(SleepMilliseconds(now, until)));
    HandleEvents();
    Present();
}

}  // namespace

SdlStart StartSdlPlatform(const SdlOptions& options) {
    auto platform = std::make_unique<SdlPlatform>();
    std::string message;
    const int error_number = platform->Start(options, message);
    if (error_number != 0) return SdlStart{nullptr, error_number, message};
    return SdlStart{std::move(platform), 0, {}};
}

}  // namespace quarven
