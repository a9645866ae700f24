// Keyboard: raw bytes from the terminal decoded into the program's key
// codes. Cursor keys and DEL become the PC-9801 codes, a lone Escape is told
// from the start of a sequence by a short wait, every other sequence is
// swallowed whole, and typed characters arrive as Shift-JIS bytes.
#include <iconv.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/platform.h"
#include "platform/platform_state.h"

namespace ej {
namespace {

// How long the rest of a sequence may take to arrive after its first byte.
constexpr int sequence_wait_ms = 50;
constexpr int timed_out = -1;
constexpr int input_ended = -2;
constexpr std::size_t longest_sequence = 64;
constexpr std::size_t longest_character = 6;

// Waits for input on the keyboard: 1 when a byte can be read, 0 when the
// wait ran out. A negative wait blocks.
int wait_for_input(int wait_ms) {
    pollfd p{platform_state.key_fd, POLLIN, 0};
    while (true) {
        int r = ::poll(&p, 1, wait_ms);
        if (r >= 0) return r > 0 ? 1 : 0;
        if (errno != EINTR) return 1;  // let read report the trouble
    }
}

// One raw byte, timed_out when none came within wait_ms (negative: wait
// without limit), input_ended at the end of the input.
int next_byte(int wait_ms) {
    PlatformState& s = platform_state;
    if (s.key_unread >= 0) {
        int c = s.key_unread;
        s.key_unread = -1;
        return c;
    }
    if (s.key_eof) return input_ended;
    if (wait_ms >= 0 && !wait_for_input(wait_ms)) return timed_out;
    while (true) {
        unsigned char c;
        ssize_t n = ::read(s.key_fd, &c, 1);
        if (n == 1) return c;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            wait_for_input(-1);
            continue;
        }
        s.key_eof = true;
        return input_ended;
    }
}

int cursor_key(int final) {
    switch (final) {
        case 'A':
            return 11;  // up
        case 'B':
            return 10;  // down
        case 'D':
            return 8;  // left: deletes like backspace
        default:
            return key_unknown;
    }
}

int decode_escape() {
    int c = next_byte(sequence_wait_ms);
    if (c == timed_out || c == input_ended) return 27;  // a lone Escape
    if (c == 27) {
        platform_state.key_unread = c;  // Escape pressed twice
        return 27;
    }
    if (c == 'O') {
        int final = next_byte(sequence_wait_ms);
        return final < 0 ? key_unknown : cursor_key(final);
    }
    if (c != '[') return key_unknown;  // Alt with a key
    std::string params;
    while (true) {
        int b = next_byte(sequence_wait_ms);
        if (b < 0) return key_unknown;
        if (b >= 0x40 && b <= 0x7E) return params.empty() ? cursor_key(b) : key_unknown;
        if (params.size() >= longest_sequence) return key_unknown;
        params.push_back(static_cast<char>(b));
    }
}

iconv_t decoder() {
    PlatformState& s = platform_state;
    if (!s.key_decoder) {
        iconv_t cd = iconv_open("CP932", host_codeset().c_str());
        if (cd == reinterpret_cast<iconv_t>(-1)) cd = iconv_open("CP932", "UTF-8");
        s.key_decoder = cd;
    }
    return static_cast<iconv_t>(s.key_decoder);
}

// A typed character of the host's character set, starting with `first`,
// delivered as its Shift-JIS bytes; the second byte waits in key_pending.
int decode_character(int first) {
    iconv_t cd = decoder();
    if (cd == reinterpret_cast<iconv_t>(-1)) return key_unknown;
    std::string typed(1, static_cast<char>(first));
    while (true) {
        char* src = typed.data();
        std::size_t src_left = typed.size();
        char result[8];
        char* dst = result;
        std::size_t dst_left = sizeof result;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        std::size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
        std::size_t produced = static_cast<std::size_t>(dst - result);
        if (r != static_cast<std::size_t>(-1) && src_left == 0 && produced > 0) {
            if (produced > 1) platform_state.key_pending.assign(result + 1, produced - 1);
            return static_cast<unsigned char>(result[0]);
        }
        if (r == static_cast<std::size_t>(-1) && errno == EINVAL &&
            typed.size() < longest_character) {
            int next = next_byte(sequence_wait_ms);
            if (next < 0) return key_unknown;
            typed.push_back(static_cast<char>(next));
            continue;
        }
        // Not a character Shift-JIS can hold, or broken input. A plain byte
        // that broke the character is a key of its own.
        unsigned char last = static_cast<unsigned char>(typed.back());
        if (typed.size() > 1 && last < 0x80) platform_state.key_unread = last;
        return key_unknown;
    }
}

int decode_key() {
    int c = next_byte(-1);
    if (c == input_ended) return 27;
    if (c == 27) return decode_escape();
    if (c == 127) return 8;
    if (c < 0x80) return c;
    return decode_character(c);
}

}  // namespace

bool keyboard_is_terminal() {
    PlatformState& s = platform_state;
    if (!s.key_fd_known) {
        s.key_fd_terminal = ::isatty(s.key_fd) == 1;
        s.key_fd_known = true;
    }
    return s.key_fd_terminal;
}

int key_read() {
    PlatformState& s = platform_state;
    if (s.use_script) {
        if (s.script_pos >= s.script.size()) return 27;
        return static_cast<unsigned char>(s.script[s.script_pos++]);
    }
    con_flush();
    if (!s.key_pending.empty()) {
        int c = static_cast<unsigned char>(s.key_pending[0]);
        s.key_pending.erase(0, 1);
        return c;
    }
    terminal_open();
    return decode_key();
}

int key_waiting() {
    PlatformState& s = platform_state;
    if (s.use_script) return s.script_pos < s.script.size() ? 1 : 0;
    if (!s.key_pending.empty() || s.key_unread >= 0) return 1;
    if (s.key_eof || !keyboard_is_terminal()) return 0;
    pollfd p{s.key_fd, POLLIN, 0};
    int r = ::poll(&p, 1, 0);
    return (r > 0 && (p.revents & POLLIN)) ? 1 : 0;
}

void keyboard_script(const std::string& keys, bool use_script) {
    PlatformState& s = platform_state;
    s.script = keys;
    s.script_pos = 0;
    s.use_script = use_script;
}

void keyboard_source(int fd, bool as_terminal) {
    PlatformState& s = platform_state;
    s.key_fd = fd < 0 ? STDIN_FILENO : fd;
    s.key_fd_terminal = as_terminal;
    s.key_fd_known = fd >= 0;
    s.key_eof = false;
    s.key_pending.clear();
    s.key_unread = -1;
}

void keyboard_close() {
    PlatformState& s = platform_state;
    if (s.key_decoder && s.key_decoder != reinterpret_cast<void*>(-1)) {
        iconv_close(static_cast<iconv_t>(s.key_decoder));
    }
    s.key_decoder = nullptr;
}

}  // namespace ej
