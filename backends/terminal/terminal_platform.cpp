// The terminal backend: takes the terminal (raw mode, the alternate screen) and gives it back on
// every way out, reads keys with a timeout for a lone Esc, sends the picture through
// TerminalPicture and keeps the real ticks and clock. POSIX only; never SDL or ui/.
#include "backends/terminal/terminal_platform.h"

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
#include <optional>
#include <string>
#include <string_view>

#include "backends/host/host_clock.h"
#include "backends/host/key_queue.h"
#include "backends/host/pacing.h"
#include "backends/terminal/terminal_keys.h"
#include "backends/terminal/terminal_output.h"
#include "screen/pc_keys.h"
#include "screen/textscreen.h"

namespace quarven {
namespace {

// A lone Esc and the start of a key sequence look alike; bytes that follow an ESC within this
// time belong to it. Terminals send a whole sequence in one write, far faster than this.
constexpr std::uint64_t kEscapeTimeoutMs = 50;

// The steady clock in milliseconds.
std::uint64_t NowMs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

// ---------------------------------------------------------------------------------------------
// The terminal as it was before we took it. The signal handlers need it, so it lives at file
// scope; only one TerminalPlatform may exist at a time.

termios g_saved_mode{};
volatile std::sig_atomic_t g_taken = 0;      // raw mode and the alternate screen are on
volatile std::sig_atomic_t g_shaped = 0;     // the cursor's shape was set: give back the default
volatile std::sig_atomic_t g_resized = 0;    // SIGWINCH arrived
volatile std::sig_atomic_t g_continued = 0;  // SIGCONT arrived: take the terminal again
volatile std::sig_atomic_t g_stopped = 0;    // SIGTSTP gave the terminal back until SIGCONT
bool g_exit_hook_installed = false;

// Alternate screen, no cursor, no automatic wrap (the last cell of a row must not scroll).
constexpr std::string_view kEnterSequence = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
constexpr std::string_view kLeaveSequence = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
constexpr std::string_view kDefaultCursorShape = "\x1b[0 q";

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
    if (g_shaped != 0) WriteAll(kDefaultCursorShape);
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

// SIGTSTP: the shell is to have the terminal as it was while the program is stopped. Gives it
// back, then stops the process with the default action; SIGCONT lets the stop end here, and
// the program takes the terminal again (see CheckSignals).
void GiveBackAndStop(int) {
    const int saved_errno = errno;
    if (g_taken != 0) {
        GiveBackTerminal();
        g_stopped = 1;
    }
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    struct sigaction ours {};
    sigaction(SIGTSTP, &stop, &ours);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    raise(SIGTSTP);
    // Continued.
    sigaction(SIGTSTP, &ours, nullptr);
    errno = saved_errno;
}

void NoteResize(int) {
    g_resized = 1;
}

void NoteContinue(int) {
    g_continued = 1;
}

// COLORTERM announces true colour. The Linux console reads CSI n q as its keyboard lights, so
// the cursor keeps its shape there; every other terminal is asked for the program's shape.
TerminalTraits TraitsFromEnvironment() {
    const char* colour_term = std::getenv("COLORTERM");
    const std::string_view announced = colour_term != nullptr ? colour_term : "";
    const char* term = std::getenv("TERM");
    const std::string_view name = term != nullptr ? term : "";
    TerminalTraits traits;
    traits.true_colour = announced == "truecolor" || announced == "24bit";
    traits.cursor_shapes = !name.starts_with("linux");
    return traits;
}

termios RawMode(const termios& saved) {
    termios raw = saved;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_cflag |= CS8;
    // ISIG stays on, so Ctrl+C still ends the program (with the terminal restored); Ctrl+Z is
    // switched off, so that no key stops it: a stop comes only from outside (SIGTSTP).
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
    raw.c_cc[VSUSP] = _POSIX_VDISABLE;
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    return raw;
}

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
    void Pump(std::uint64_t timeout_ms);
    void ParsePending();
    void CheckSignals();
    void CheckSize();
    void Render();

    Framebuffer frame_;
    std::optional<TerminalPicture> picture_;  // made at the start, when the colours are known
    bool too_small_ = false;

    std::string pending_;  // bytes read that make no whole key yet
    std::uint64_t last_input_ms_ = 0;
    KeyQueue queue_;
    bool quit_requested_ = false;
    bool tone_on_ = false;

    PresentThrottle throttle_;
    TickClock clock_;

    std::array<struct sigaction, kEndingSignals.size()> old_ending_{};
    struct sigaction old_winch_ {};
    struct sigaction old_cont_ {};
    struct sigaction old_tstp_ {};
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
    sigaction(SIGTSTP, &old_tstp_, nullptr);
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
    note.sa_handler = &GiveBackAndStop;
    sigaction(SIGTSTP, &note, &old_tstp_);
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

    const TerminalTraits traits = TraitsFromEnvironment();
    picture_.emplace(traits);
    g_shaped = traits.cursor_shapes ? 1 : 0;

    // The tick counter counts from midnight, local time.
    clock_ = TickClock{NowMs(), TicksSinceLocalMidnight()};
    CheckSize();
    return 0;
}

void TerminalPlatform::CheckSignals() {
    if (g_continued != 0) {
        // Back from a stop: the shell had the terminal meanwhile, in its own mode, or it was
        // given back on SIGTSTP.
        g_continued = 0;
        if (g_taken != 0 || g_stopped != 0) {
            g_stopped = 0;
            g_taken = 1;
            const termios raw = RawMode(g_saved_mode);
            tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
            WriteAll(kEnterSequence);
        }
        picture_->Forget();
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
        WriteAll("\x1b[0m\x1b[?25l\x1b[2J\x1b[H" + request);
    }
    // After any change of size the terminal's contents are not to be trusted. A larger
    // terminal shows the grid in its middle.
    picture_->SetOrigin(small ? 0 : (columns - kColumns) / 2, small ? 0 : (rows - kRows) / 2);
    frame_.changed = true;
    too_small_ = small;
}

void TerminalPlatform::Render() {
    if (too_small_) return;
    const std::string out = picture_->Update(frame_);
    if (!out.empty()) WriteAll(out);
}

void TerminalPlatform::Present() {
    CheckSignals();
    throttle_.Present(frame_, NowMs(), [this] { Render(); });
}

void TerminalPlatform::ParsePending() {
    const bool timed_out = NowMs() - last_input_ms_ >= kEscapeTimeoutMs;
    const DecodedKeys decoded = DecodeTerminalKeys(pending_, timed_out);
    pending_.erase(0, decoded.used);
    for (const Key key : decoded.keys) {
        // While the terminal is too small the program is held; only Alt+X still leaves.
        if (too_small_ && !(key.code == kQuitKey.code && key.scan == kQuitKey.scan)) continue;
        PushKey(key);
    }
}

void TerminalPlatform::Pump(std::uint64_t timeout_ms) {
    CheckSignals();
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&input, 1, static_cast<int>(std::min<std::uint64_t>(timeout_ms, 60000)));
    if (ready > 0) {
        if ((input.revents & POLLIN) != 0) {
            std::array<char, 256> bytes{};
            const ssize_t got = read(STDIN_FILENO, bytes.data(), bytes.size());
            if (got > 0) {
                pending_.append(bytes.data(), static_cast<std::size_t>(got));
                last_input_ms_ = NowMs();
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
    Pump(0);
    return !queue_.Empty() || quit_requested_;
}

Key TerminalPlatform::ReadKey() {
    for (;;) {
        Pump(0);
        if (const std::optional<Key> key = queue_.Take(quit_requested_)) return *key;
        IdleWait(Ticks() + kMaxIdleTicks);
    }
}

void TerminalPlatform::PushKey(Key key) {
    queue_.Push(key);
}

std::uint32_t TerminalPlatform::Ticks() {
    return clock_.Ticks(NowMs());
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
    const std::uint64_t now = NowMs();
    std::uint64_t until = clock_.WakeAt(now, wake_tick);
    if (frame_.changed) until = std::min(until, throttle_.Due());
    if (!pending_.empty()) until = std::min(until, last_input_ms_ + kEscapeTimeoutMs);
    Pump(SleepMilliseconds(now, until));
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
