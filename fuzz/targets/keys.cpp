// Key decoding: arbitrary bytes from the keyboard (escape sequences, UTF-8,
// broken characters) read through a pipe as from the terminal. Every key is
// one byte value, the decoder never reads past the end of the input nor
// waits for a key that cannot come, and the keys stop at the end.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "platform/platform.h"

namespace {

// A pipe holds at least this much without a reader.
constexpr std::size_t longest_input = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > longest_input) return 0;
    int fds[2];
    if (::pipe(fds) != 0) return 0;
    std::size_t written = 0;
    while (written < size) {
        ssize_t n = ::write(fds[1], data + written, size - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    ::close(fds[1]);
    ej::reset_platform_state();
    std::string screen;
    ej::console_capture(&screen);  // key_read flushes the console: keep it off the terminal
    // Not a terminal: no raw mode is set up, but the decoding is the same.
    ej::keyboard_source(fds[0], false);
    // Every key uses at least one input byte, so size + 1 reads reach the
    // end; after it the keyboard gives Escape every time.
    for (std::size_t i = 0; i <= size; ++i) {
        int key = ej::key_read();
        ej::fuzz::check(key >= 0 && key <= 255, "a key outside one byte");
    }
    for (int i = 0; i < 3; ++i) {
        ej::fuzz::check(ej::key_read() == ej::key_escape, "a key after the end of the input");
    }
    ej::fuzz::check(ej::key_waiting() == 0, "a key waiting after the end of the input");
    ej::keyboard_source(-1, false);
    ej::reset_platform_state();
    ::close(fds[0]);
    return 0;
}
