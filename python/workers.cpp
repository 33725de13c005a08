// The threads of WorkerPool wait for a run number beyond the last one they served; each run
// wakes them all, and those beyond the run's count go back to waiting.
//
// Waking a sleeping thread takes the system tens to a hundred microseconds here, a virtual
// machine's processors being woken through the host: twice a run (the threads at its start,
// the caller at its end), as long as a hundred calculations. So each side first watches for
// what it waits for a little while, and sleeps only when it does not come: the threads for a
// next run right after one (a script calling in a loop), the caller for the threads' shares,
// which take about as long as its own.
#include "python/workers.h"

#include <unistd.h>

#include <chrono>

namespace quarven::python {
namespace {

// How long a thread watches for the next run, and the caller for the end of one, before
// sleeping: a few wake-ups' worth, a thousandth of a second of one processor at most.
constexpr std::chrono::microseconds kWatchForNextRun{200};
constexpr std::chrono::microseconds kWatchForEnd{1000};

// A hint to the processor that this is a wait loop (it lets a sibling thread run, and saves
// power).
inline void Relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// True once done() holds, false when `watch` passed first.
template <typename Done>
bool WatchFor(std::chrono::microseconds watch, Done done) {
    const auto until = std::chrono::steady_clock::now() + watch;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (done()) return true;
            Relax();
        }
        if (std::chrono::steady_clock::now() >= until) return done();
    }
}

}  // namespace

WorkerPool::~WorkerPool() {
    {
        const std::lock_guard lock(mutex_);
        closing_.store(true, std::memory_order_release);
    }
    start_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void WorkerPool::Run(unsigned count, const std::function<void(unsigned)>& work) {
    if (count == 0) return;
    const std::lock_guard run(run_mutex_);
    // Started before the run is announced: a failure to start one leaves no run half done.
    while (threads_.size() + 1 < count) {
        const unsigned index = static_cast<unsigned>(threads_.size());
        const std::uint64_t first_run = run_number_.load(std::memory_order_relaxed) + 1;
        threads_.emplace_back([this, index, first_run] { Serve(index, first_run); });
    }
    {
        const std::lock_guard lock(mutex_);
        work_ = &work;
        taking_part_ = count - 1;
        running_.store(count - 1, std::memory_order_relaxed);
        run_number_.fetch_add(1, std::memory_order_release);
    }
    start_.notify_all();
    work(0);
    const auto ended = [this] { return running_.load(std::memory_order_acquire) == 0; };
    if (!WatchFor(kWatchForEnd, ended)) {
        std::unique_lock lock(mutex_);
        done_.wait(lock, ended);
    }
    const std::lock_guard lock(mutex_);
    work_ = nullptr;
}

void WorkerPool::Serve(unsigned index, std::uint64_t first_run) {
    // A thread serves the run it was started for, whether that is announced before or after
    // the thread first looks.
    std::uint64_t served = first_run - 1;
    const auto called = [&] {
        return closing_.load(std::memory_order_acquire) ||
               run_number_.load(std::memory_order_acquire) != served;
    };
    for (;;) {
        if (!WatchFor(kWatchForNextRun, called)) {
            std::unique_lock lock(mutex_);
            start_.wait(lock, called);
        }
        if (closing_.load(std::memory_order_acquire)) return;
        const std::function<void(unsigned)>* work = nullptr;
        {
            // The run's count and work, as announced with its number.
            const std::lock_guard lock(mutex_);
            served = run_number_.load(std::memory_order_relaxed);
            if (index < taking_part_) work = work_;
        }
        if (work == nullptr) continue;
        (*work)(index + 1);
        // The last one done wakes the caller, under the lock that its wait checks within.
        if (running_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            const std::lock_guard lock(mutex_);
            done_.notify_one();
        }
    }
}

WorkerPool& SharedWorkerPool() {
    // Made on first use and never destroyed: its threads wait until the process ends, which
    // ends them; a destructor run at exit could find the interpreter's threads still there.
    struct Owned {
        WorkerPool* pool;
        pid_t process;
    };
    static std::atomic<Owned*> owned{nullptr};
    Owned* now = owned.load(std::memory_order_acquire);
    const pid_t process = getpid();
    while (now == nullptr || now->process != process) {
        // In a child of fork() the parent's pool has no threads and its locks may be held:
        // it is left untouched.
        Owned* made = new Owned{new WorkerPool, process};
        if (owned.compare_exchange_strong(now, made, std::memory_order_acq_rel)) return *made->pool;
        delete made->pool;
        delete made;
    }
    return *now->pool;
}

}  // namespace quarven::python
