// A small repeatable pseudo-random generator (xorshift) for the tests and
// benchmarks that make many keys: the same seed gives the same keys on every
// machine.
#pragma once

#include <cstdint>

namespace ej::test {

struct Random {
    std::uint64_t state;
    std::uint32_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<std::uint32_t>(state >> 11);
    }
    // A number from 0 to n - 1.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
};

}  // namespace ej::test
