// The threads of WorkerPool wait for a run number beyond the last one they served; each run
// wakes them all, and those beyond the run's count go back to waiting.
#include "python/workers.h"

#include <unistd.h>

#include <atomic>

namespace quarven::python {

WorkerPool::~WorkerPool() {
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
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
        const std::uint64_t first_run = run_number_ + 1;
        threads_.emplace_back([this, index, first_run] { Serve(index, first_run); });
    }
    {
        const std::lock_guard lock(mutex_);
        work_ = &work;
        taking_part_ = count - 1;
        running_ = count - 1;
        ++run_number_;
    }
    start_.notify_all();
    work(0);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return running_ == 0; });
    work_ = nullptr;
}

void WorkerPool::Serve(unsigned index, std::uint64_t first_run) {
    // A thread serves the run it was started for, whether that is announced before or after
    // the thread first takes the lock.
    std::uint64_t served = first_run - 1;
    std::unique_lock lock(mutex_);
    for (;;) {
        start_.wait(lock, [&] { return closing_ || run_number_ != served; });
        if (closing_) return;
        served = run_number_;
        if (index >= taking_part_) continue;
        const std::function<void(unsigned)>& work = *work_;
        lock.unlock();
        work(index + 1);
        lock.lock();
        if (--running_ == 0) done_.notify_one();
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
