// Threads kept from one array call to the next. Starting a thread and ending it costs a few
// hundred microseconds here (its stack and its allocator's memory are mapped and unmapped
// each time, and every processor running the program is told), as much as a thousand
// calculations: an array call hands its ranges to threads that wait for work instead.
// Standard library and POSIX only, no Python.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quarven::python {

class WorkerPool {
  public:
    WorkerPool() = default;
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Calls work(i) for each i in [0, count) at once: work(0) on the calling thread, the
    // others on the pool's threads, which are started where there are fewer than count - 1.
    // Returns when every call has returned; work must not throw. One run at a time: a second
    // caller waits for the first to end.
    void Run(unsigned count, const std::function<void(unsigned)>& work);

  private:
    void Serve(unsigned index, std::uint64_t first_run);

    std::mutex run_mutex_;  // held for the length of a run
    std::mutex mutex_;      // held to announce a run, and to sleep and wake on the two below
    std::condition_variable start_;
    std::condition_variable done_;
    std::vector<std::thread> threads_;
    // Written under mutex_ before the run number moves on, and read once it has.
    const std::function<void(unsigned)>* work_ = nullptr;
    unsigned taking_part_ = 0;          // of the threads, those that the present run uses
    std::atomic<unsigned> running_{0};  // of those, the ones not yet done
    std::atomic<std::uint64_t> run_number_{0};
    std::atomic<bool> closing_{false};
};

// The pool of this process. A child made by fork() has none of its parent's threads: it
// gets a pool of its own on its first call.
WorkerPool& SharedWorkerPool();

}  // namespace quarven::python
