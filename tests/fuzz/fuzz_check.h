// The checks of the fuzz targets: a broken invariant prints what broke and aborts, so that
// libFuzzer keeps the input as a crash and the corpus replay of the ordinary build fails.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, ...)                                                      \
    do {                                                                                \
        if (!(condition)) {                                                             \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n  ", __FILE__, __LINE__, \
                         #condition);                                                   \
            std::fprintf(stderr, __VA_ARGS__);                                          \
            std::fprintf(stderr, "\n");                                                 \
            std::abort();                                                               \
        }                                                                               \
    } while (false)

namespace quarven::fuzz {

inline bool FiniteAndNonNegative(float value) {
    return std::isfinite(value) && value >= 0.0f;
}

}  // namespace quarven::fuzz
