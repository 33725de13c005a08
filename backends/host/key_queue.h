// The type-ahead buffer of the window and terminal backends: up to 15 keys, as the PC's
// keyboard buffer holds; a key typed beyond that is dropped. Standard library only.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "screen/pc_keys.h"
#include "screen/platform.h"

namespace quarven {

class KeyQueue {
  public:
    static constexpr std::size_t kLength = 15;

    bool Empty() const { return keys_.empty(); }

    void Push(Key key) {
        if (keys_.size() < kLength) keys_.push_back(key);
    }

    // The oldest key; once the quit was requested an empty queue reads as the quit key, so
    // that no wait for a key can outlast the program.
    std::optional<Key> Take(bool quit_requested) {
        if (keys_.empty()) return quit_requested ? std::optional<Key>(kQuitKey) : std::nullopt;
        const Key key = keys_.front();
        keys_.pop_front();
        return key;
    }

  private:
    std::deque<Key> keys_;
};

}  // namespace quarven
