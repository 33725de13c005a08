// A platform without a window: the picture kept in memory, keys from a script, and a virtual
// tick counter and clock that move only while the program waits, so every run repeats exactly.
// Writes PNG snapshots with libpng; never includes SDL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "screen/platform.h"

namespace quarven {

// Ticks at a time of day, rounded up so that TimeOfDayAtTicks gives that second back.
constexpr std::uint32_t TicksAtSecondOfDay(std::uint32_t second_of_day) {
    const std::uint64_t scaled = std::uint64_t{second_of_day} * kTimerClockHz;
    return static_cast<std::uint32_t>((scaled + 65535) / 65536);
}

constexpr TimeOfDay TimeOfDayAtTicks(std::uint32_t ticks) {
    const auto second_of_day =
        static_cast<int>((std::uint64_t{ticks % kTicksPerDay} * 65536) / kTimerClockHz);
    return TimeOfDay{second_of_day / 3600, second_of_day / 60 % 60, second_of_day % 60};
}

inline constexpr std::uint32_t kNoonTicks = TicksAtSecondOfDay(12 * 3600);

// A change of the tone, at the virtual tick it happened; freq_hz 0 means off.
struct ToneEvent {
    std::uint32_t ticks = 0;
    double freq_hz = 0;
};

class HeadlessPlatform final : public Platform {
  public:
    // Supplies keys lazily. Called whenever the program asks for a key (KeyAvailable or ReadKey)
    // and the queue is empty; it may look at the picture, change the modifiers or request the
    // quit. A key it returns is queued at once, with no tick passing; nothing means that the
    // program goes on waiting (a tick passes at its next IdleWait).
    using KeySource = std::function<std::optional<Key>(HeadlessPlatform&)>;

    explicit HeadlessPlatform(std::uint32_t start_ticks = kNoonTicks) : ticks_(start_ticks) {}

    Framebuffer& Frame() override { return frame_; }
    void Present() override;
    bool KeyAvailable() override;
    // With an empty queue and no key source, the script is over: the quit is requested.
    Key ReadKey() override;
    void PushKey(Key key) override { queue_.push_back(key); }
    ModifierState Modifiers() override { return modifiers_; }
    std::uint32_t Ticks() override { return ticks_; }
    TimeOfDay Now() override { return TimeOfDayAtTicks(ticks_); }
    void ToneOn(double freq_hz) override;
    void ToneOff() override;
    // Advances the virtual clock by one tick, whatever the wake tick: the virtual clock moves
    // only while the program waits, so every run repeats exactly.
    void IdleWait(std::uint32_t wake_tick) override;
    void SetTitle(std::string_view title) override { title_ = title; }
    bool QuitRequested() override { return quit_requested_; }

    // The script's side.
    void SetKeySource(KeySource source) { key_source_ = std::move(source); }
    void RequestQuit() { quit_requested_ = true; }
    void SetModifiers(const ModifierState& modifiers) { modifiers_ = modifiers; }
    void SetTicks(std::uint32_t ticks) { ticks_ = ticks % kTicksPerDay; }
    std::size_t QueuedKeys() const { return queue_.size(); }
    const std::vector<ToneEvent>& ToneLog() const { return tone_log_; }
    bool ToneSounding() const { return tone_hz_ > 0; }
    std::uint64_t PicturesShown() const { return pictures_shown_; }
    std::uint64_t IdleWaits() const { return idle_waits_; }
    const std::string& Title() const { return title_; }

  private:
    bool AskKeySource();

    Framebuffer frame_;
    std::deque<Key> queue_;
    KeySource key_source_;
    ModifierState modifiers_;
    std::uint32_t ticks_;
    double tone_hz_ = 0;
    std::vector<ToneEvent> tone_log_;
    std::string title_;
    bool quit_requested_ = false;
    std::uint64_t pictures_shown_ = 0;
    std::uint64_t idle_waits_ = 0;
};

// Writes the picture, palette applied, as a 16-colour palette PNG. False when it fails, with
// errno telling why, and always in a build without libpng (the WebAssembly replay harness,
// errno ENOTSUP).
bool WritePng(const Framebuffer& frame, const std::string& path);

}  // namespace quarven
