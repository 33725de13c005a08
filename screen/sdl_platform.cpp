// The SDL2 window backend: shows the indexed picture scaled by a whole factor, turns SDL key
// events into PC key pairs, counts PC timer ticks from SDL's clock and plays the tone.
// The only file of the program that includes SDL.
#include "screen/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <deque>
#include <vector>

#include "screen/host_clock_and_disk.h"
#include "screen/key_queue.h"

namespace quarven {
namespace {

constexpr std::uint64_t kMinPresentIntervalMs = 16;  // about 60 pictures a second at most
constexpr int kAudioRate = 44100;
constexpr std::int16_t kToneAmplitude = 4000;
constexpr int kBandHeight = 16;  // one text row of pixels

// PC scan codes of the letters A..Z, in the order of SDL_SCANCODE_A..SDL_SCANCODE_Z.
constexpr std::array<std::uint8_t, 26> kLetterScans{
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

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
constexpr std::array<CursorKey, 21> kCursorKeys{{
    {SDL_SCANCODE_HOME, 0x47, 0},        {SDL_SCANCODE_UP, 0x48, 0},
    {SDL_SCANCODE_PAGEUP, 0x49, 0},      {SDL_SCANCODE_LEFT, 0x4B, 0},
    {SDL_SCANCODE_RIGHT, 0x4D, 0},       {SDL_SCANCODE_END, 0x4F, 0},
    {SDL_SCANCODE_DOWN, 0x50, 0},        {SDL_SCANCODE_PAGEDOWN, 0x51, 0},
    {SDL_SCANCODE_INSERT, 0x52, 0},      {SDL_SCANCODE_DELETE, 0x53, 0},
    {SDL_SCANCODE_KP_7, 0x47, '7'},      {SDL_SCANCODE_KP_8, 0x48, '8'},
    {SDL_SCANCODE_KP_9, 0x49, '9'},      {SDL_SCANCODE_KP_4, 0x4B, '4'},
    {SDL_SCANCODE_KP_5, 0x4C, '5'},      {SDL_SCANCODE_KP_6, 0x4D, '6'},
    {SDL_SCANCODE_KP_1, 0x4F, '1'},      {SDL_SCANCODE_KP_2, 0x50, '2'},
    {SDL_SCANCODE_KP_3, 0x51, '3'},      {SDL_SCANCODE_KP_0, 0x52, '0'},
    {SDL_SCANCODE_KP_PERIOD, 0x53, '.'},
}};

// Function keys F1..F12: scan codes plain, with Shift, with Ctrl and with Alt.
struct FunctionKeyScans {
    std::uint8_t plain, shift, ctrl, alt;
};
constexpr FunctionKeyScans FunctionKey(int index) {
    if (index < 10) {
        const auto i = static_cast<std::uint8_t>(index);
        return {static_cast<std::uint8_t>(0x3B + i), static_cast<std::uint8_t>(0x54 + i),
                static_cast<std::uint8_t>(0x5E + i), static_cast<std::uint8_t>(0x68 + i)};
    }
    const auto i = static_cast<std::uint8_t>(index - 10);
    return {static_cast<std::uint8_t>(0x85 + i), static_cast<std::uint8_t>(0x87 + i),
            static_cast<std::uint8_t>(0x89 + i), static_cast<std::uint8_t>(0x8B + i)};
}

// The PC key pair for a key-down event, or nothing for keys without one (modifiers alone).
std::optional<Key> TranslateKey(SDL_Scancode sdl, Uint16 mod) {
    const bool shift = (mod & KMOD_SHIFT) != 0;
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    const bool alt = (mod & KMOD_ALT) != 0;
    if (sdl >= SDL_SCANCODE_A && sdl <= SDL_SCANCODE_Z) {
        const int index = sdl - SDL_SCANCODE_A;
        const std::uint8_t scan = kLetterScans[static_cast<std::size_t>(index)];
        if (alt) return Key{0, scan};
        if (ctrl) return Key{static_cast<std::uint8_t>(index + 1), scan};
        const bool upper = shift != ((mod & KMOD_CAPS) != 0);
        return Key{static_cast<std::uint8_t>((upper ? 'A' : 'a') + index), scan};
    }
    if (sdl >= SDL_SCANCODE_F1 && sdl <= SDL_SCANCODE_F12) {
        const FunctionKeyScans scans = FunctionKey(sdl - SDL_SCANCODE_F1);
        return Key{0, alt ? scans.alt : ctrl ? scans.ctrl : shift ? scans.shift : scans.plain};
    }
    for (const CursorKey& key : kCursorKeys) {
        if (key.sdl != sdl) continue;
        const bool digit = key.keypad_character != 0 && ((mod & KMOD_NUM) != 0) != shift;
        if (digit) return Key{key.keypad_character, key.scan};
        if (key.scan == 0x4C) return std::nullopt;  // keypad 5 without Num Lock types nothing
        return Key{0, key.scan};
    }
    if (alt || ctrl) return std::nullopt;
    for (const CharacterKey& key : kCharacterKeys) {
        if (key.sdl == sdl) return Key{shift ? key.shifted : key.normal, key.scan};
    }
    return std::nullopt;
}

class SdlPlatform final : public Platform {
  public:
    SdlPlatform() = default;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;
    ~SdlPlatform() override;

    int Start(const SdlOptions& options);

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
    void HandleEvents();
    void Render();
    std::uint64_t ElapsedTicks() const;
    static void FillAudio(void* user, Uint8* stream, int length);

    SDL_Window* window_ = nullptr;
    SDL_AudioDeviceID audio_ = 0;
    bool audio_initialised_ = false;
    std::atomic<double> tone_hz_{0};
    double tone_phase_ = 0;  // audio thread only
    bool tone_playing_ = false;

    Framebuffer frame_;
    Framebuffer shown_;  // what the window shows, to send only what changed
    int shown_width_ = 0;
    int shown_height_ = 0;
    bool redraw_all_ = true;
    KeyQueue queue_;
    bool quit_requested_ = false;
    std::uint64_t last_present_ms_ = 0;
    bool presented_once_ = false;
    std::uint64_t start_ms_ = 0;     // SDL clock at start
    std::uint32_t start_ticks_ = 0;  // timer ticks since midnight at start
};

SdlPlatform::~SdlPlatform() {
    if (audio_ != 0) SDL_CloseAudioDevice(audio_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (audio_initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_Quit();
}

int SdlPlatform::Start(const SdlOptions& options) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
        return kSdlVideoFailed;
    }
    const int scale = std::max(options.scale, 1);
    // The window surface without a GPU texture behind it: changed rows go to the display as
    // they are, where a texture would be redrawn whole for every blink of the cursor.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, Framebuffer::kWidth * scale,
                               Framebuffer::kHeight * scale, SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) {
        std::fprintf(stderr, "SDL window: %s\n", SDL_GetError());
        return kSdlWindowFailed;
    }
    SDL_SetWindowMinimumSize(window_, Framebuffer::kWidth, Framebuffer::kHeight);
    // The picture goes straight into the window surface, and only the parts that changed are
    // sent: the blinking cursor and the clock then cost almost nothing.
    if (SDL_GetWindowSurface(window_) == nullptr) {
        std::fprintf(stderr, "SDL window surface: %s\n", SDL_GetError());
        return kSdlSurfaceFailed;
    }
    // Keys come from key-down events alone; text input would repeat them (Alt+X also types x).
    SDL_StopTextInput();

    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        audio_initialised_ = true;
        SDL_AudioSpec wanted{};
        wanted.freq = kAudioRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 1;
        wanted.samples = 512;
        wanted.callback = &SdlPlatform::FillAudio;
        wanted.userdata = this;
        SDL_AudioSpec got{};
        audio_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);  // 0: no device, silent
    }

    // The tick counter counts from midnight, local time.
    start_ticks_ = TicksSinceLocalMidnight();
    start_ms_ = SDL_GetTicks64();
    return 0;
}

void SdlPlatform::Render() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);  // renewed by SDL after a resize
    if (surface == nullptr) return;
    const int scale =
        std::max(1, std::min(surface->w / Framebuffer::kWidth, surface->h / Framebuffer::kHeight));
    const int left = (surface->w - Framebuffer::kWidth * scale) / 2;
    const int top = (surface->h - Framebuffer::kHeight * scale) / 2;
    const bool whole = redraw_all_ || surface->w != shown_width_ || surface->h != shown_height_ ||
                       frame_.palette != shown_.palette || frame_.border != shown_.border;

    std::array<Uint32, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const Rgb rgb = PaletteToRgb(frame_.palette[i]);
        colours[i] = SDL_MapRGB(surface->format, rgb.r, rgb.g, rgb.b);
    }
    const bool direct = surface->format->BytesPerPixel == 4;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    if (whole) {
        const Rgb border = PaletteToRgb(frame_.border);
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, border.r, border.g, border.b));
    }

    // The picture in bands of one text row: each band that changed is redrawn from its first
    // to its last changed column of pixels.
    std::vector<SDL_Rect> rects;
    for (int band = 0; band < Framebuffer::kHeight; band += kBandHeight) {
        int first = Framebuffer::kWidth;
        int last = -1;
        for (int y = band; y < band + kBandHeight; ++y) {
            for (int x = 0; x < Framebuffer::kWidth; ++x) {
                if (whole || frame_.At(x, y) != shown_.At(x, y)) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        }
        if (last < 0) continue;
        for (int y = band; y < band + kBandHeight; ++y) {
            for (int x = first; x <= last; ++x) {
                const Uint32 colour = colours[frame_.At(x, y) & 15];
                shown_.At(x, y) = frame_.At(x, y);
                SDL_Rect block{left + x * scale, top + y * scale, scale, scale};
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
        rects.push_back(SDL_Rect{left + first * scale, top + band * scale,
                                 (last - first + 1) * scale, kBandHeight * scale});
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);

    if (whole) {
        SDL_UpdateWindowSurface(window_);
    } else if (!rects.empty()) {
        SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
    }
    shown_.palette = frame_.palette;
    shown_.border = frame_.border;
    shown_width_ = surface->w;
    shown_height_ = surface->h;
    redraw_all_ = false;
}

void SdlPlatform::Present() {
    if (!frame_.changed) return;
    const std::uint64_t now = SDL_GetTicks64();
    if (presented_once_ && now - last_present_ms_ < kMinPresentIntervalMs) return;
    frame_.changed = false;
    Render();
    last_present_ms_ = now;
    presented_once_ = true;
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
            case SDL_KEYDOWN:
                if (std::optional<Key> key =
                        TranslateKey(event.key.keysym.scancode, event.key.keysym.mod)) {
                    PushKey(*key);
                }
                break;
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

std::uint64_t SdlPlatform::ElapsedTicks() const {
    return TicksInMilliseconds(SDL_GetTicks64() - start_ms_);
}

std::uint32_t SdlPlatform::Ticks() {
    return static_cast<std::uint32_t>((start_ticks_ + ElapsedTicks()) % kTicksPerDay);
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

void SdlPlatform::ToneOn(double freq_hz) {
    tone_hz_.store(freq_hz);
    if (audio_ != 0 && !tone_playing_) SDL_PauseAudioDevice(audio_, 0);
    tone_playing_ = true;
}

void SdlPlatform::ToneOff() {
    if (!tone_playing_) return;
    if (audio_ != 0) SDL_PauseAudioDevice(audio_, 1);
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
    const std::uint64_t wake = ElapsedTicks() + TicksUntil(Ticks(), wake_tick);
    const std::uint64_t next_tick_ms = start_ms_ + MillisecondsAtTick(wake);
    std::uint64_t wait_ms = next_tick_ms > now ? next_tick_ms - now : 1;
    if (frame_.changed) {
        const std::uint64_t due = last_present_ms_ + kMinPresentIntervalMs;
        wait_ms = std::min(wait_ms, due > now ? due - now : std::uint64_t{1});
    }
    SDL_WaitEventTimeout(nullptr, static_cast<int>(wait_ms));
    HandleEvents();
    Present();
}

}  // namespace

SdlStart StartSdlPlatform(const SdlOptions& options) {
    auto platform = std::make_unique<SdlPlatform>();
    const int error_number = platform->Start(options);
    if (error_number != 0) return SdlStart{nullptr, error_number};
    return SdlStart{std::move(platform), 0};
}

}  // namespace quarven
