// The kept threads of array calls: every share of every run is called once, on the thread
// given, and a run returns only once all of them have returned; runs follow each other from
// several callers, with the threads awake or asleep between them.
#include "python/workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace quarven::python {
namespace {

// Runs of varying sizes, each share adding its index to its own slot: a share called twice,
// or not at all, or not yet returned when the run does, leaves a slot off.
void CheckRuns(WorkerPool& pool, int runs, unsigned seed, std::chrono::microseconds pause) {
    for (int run = 0; run < runs; ++run) {
        const unsigned count = 1 + (seed * 7919u + static_cast<unsigned>(run) * 104729u) % 9;
        std::vector<std::atomic<unsigned>> slots(count);
        pool.Run(count, [&](unsigned share) {
            // Shares of unequal length, so that the caller waits for some.
            std::this_thread::sleep_for(std::chrono::microseconds(share % 3 * 50));
            slots[share].fetch_add(share + 1);
        });
        for (unsigned i = 0; i < count; ++i)
            ASSERT_EQ(slots[i].load(), i + 1) << "run " << run << " share " << i;
        if (pause.count() > 0) std::this_thread::sleep_for(pause);
    }
}

TEST(WorkerPool, EveryShareOfEveryRunIsCalledOnceBeforeTheRunReturns) {
    WorkerPool pool;
    // Back to back, the threads still watching for the next run; then with pauses longer
    // than they watch, so that they sleep between runs.
    CheckRuns(pool, 300, 1, std::chrono::microseconds(0));
    CheckRuns(pool, 20, 2, std::chrono::microseconds(3000));
}

TEST(WorkerPool, RunsFromSeveralCallersTakeTurns) {
    WorkerPool pool;
    std::vector<std::thread> callers;
    for (unsigned c = 0; c < 4; ++c)
        callers.emplace_back(
            [&pool, c] { CheckRuns(pool, 100, 10 + c, std::chrono::microseconds(0)); });
    for (std::thread& caller : callers)
        caller.join();
}

TEST(WorkerPool, ThreadsThatSleptOrWatchedEndWithThePool) {
    // Destroyed while its threads watch for a next run, and once they sleep: either way the
    // destructor returns (a thread left waiting would hang it).
    for (const auto pause : {std::chrono::microseconds(0), std::chrono::microseconds(5000)}) {
        WorkerPool pool;
        std::atomic<int> calls{0};
        pool.Run(6, [&](unsigned) { calls.fetch_add(1); });
        std::this_thread::sleep_for(pause);
        EXPECT_EQ(calls.load(), 6);
    }
}

}  // namespace
}  // namespace quarven::python
