// Calculations of a sweep or batch on several threads at once, their results kept in the
// order of their indices, with the progress shown on a terminal. Standard library only.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace quarven::calc {

// The threads --jobs 0 stands for: one per core.
int DefaultJobs();

// Calls progress(done, total) about every tenth of a second while work runs, from the
// calling thread; nothing when the work is over within `quiet` (about a second).
struct Progress {
    std::function<void(std::size_t, std::size_t)> report;  // empty: no progress shown
    std::chrono::milliseconds quiet{1000};
};

// results[i] = work(i) for i in [0, count), on up to `jobs` threads (0: DefaultJobs()). Each
// work(i) must touch nothing that another shares; the order of the results is that of i.
template <typename Result>
std::vector<Result> ParallelMap(std::size_t count, int jobs,
                                const std::function<Result(std::size_t)>& work,
                                const Progress& progress = {}) {
    std::vector<Result> results(count);
    const std::size_t threads =
        std::min<std::size_t>(count, static_cast<std::size_t>(jobs > 0 ? jobs : DefaultJobs()));
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    auto run = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            results[i] = work(i);
            ++done;
        }
    };
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t)
        pool.emplace_back(run);
    if (!progress.report) {
        run();
    } else {
        // The calling thread watches and reports while the others work.
        std::thread worker(run);
        const auto start = std::chrono::steady_clock::now();
        bool shown = false;
        while (done < count) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (std::chrono::steady_clock::now() - start >= progress.quiet) {
                progress.report(done, count);
                shown = true;
            }
        }
        worker.join();
        if (shown) progress.report(count, count);
    }
    for (std::thread& t : pool)
        t.join();
    return results;
}

}  // namespace quarven::calc
