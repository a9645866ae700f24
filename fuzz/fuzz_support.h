// Helpers shared by the fuzz targets: reading a fuzz input as a sequence of
// small choices and a remainder, and a check that stops the run with a
// message (a failed check is a finding, as a crash is).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace ej::fuzz {

// The input read front to back: choices first, then the rest as bytes.
struct InputReader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;

    // One byte (0 when the input has ended).
    unsigned byte() { return pos < size ? data[pos++] : 0u; }
    // Up to `length` bytes.
    std::string bytes(std::size_t length) {
        std::size_t n = length < size - pos ? length : size - pos;
        std::string out(reinterpret_cast<const char*>(data + pos), n);
        pos += n;
        return out;
    }
    std::string rest() { return bytes(size - pos); }
    bool done() const { return pos >= size; }
};

// Ends the run with a report when a property the target checks is broken.
inline void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

}  // namespace ej::fuzz
