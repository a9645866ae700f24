// Console output: the program's PC-9801 console bytes go through the
// translator and are written to standard output in large pieces.
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "platform/platform_state.h"

namespace ej {

PlatformState platform_state;
SignalRestore signal_restore;

namespace {
constexpr std::size_t flush_threshold = 8192;
}  // namespace

void write_host(const char* bytes, std::size_t length) {
    while (length > 0) {
        ssize_t n = ::write(STDOUT_FILENO, bytes, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;  // the terminal or pipe is gone: nothing more can be shown
        }
        bytes += n;
        length -= static_cast<std::size_t>(n);
    }
}

void console_prepare() {
    PlatformState& s = platform_state;
    if (s.translator_ready) return;
    s.output_terminal = ::isatty(STDOUT_FILENO) == 1;
    translator_open(&s.translator, s.output_terminal, host_codeset().c_str());
    // A file or pipe gets the readable form: its text is converted once per
    // line rather than once per piece written (UTF-8 only, where converting
    // a line whole gives the same bytes as converting it piece by piece).
    s.translator.defer_text = !s.output_terminal && s.translator.host_utf8;
    s.translator_ready = true;
}

void con_write(const char* bytes, std::size_t length) {
    PlatformState& s = platform_state;
    if (s.capture) {
        s.capture->append(bytes, length);
        return;
    }
    if (s.discard) return;
    console_prepare();
    std::string* out = s.host_sink ? s.host_sink : &s.unwritten;
    if (translate_plain_text(&s.translator, bytes, length, out)) {
        // Off a terminal a word or blank goes on as it stands.
        if (!s.host_sink && s.unwritten.size() >= flush_threshold) con_flush();
        return;
    }
    if (s.host_sink) {
        translate_output(&s.translator, bytes, length, s.host_sink);
        return;
    }
    translate_output(&s.translator, bytes, length, &s.unwritten);
    if (s.translator.touched) signal_restore.output_touched = 1;
    if (s.unwritten.size() >= flush_threshold) con_flush();
}

void con_printf(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) {
        va_end(again);
        return;
    }
    std::size_t length = static_cast<std::size_t>(n);
    if (length < sizeof buffer) {
        va_end(again);
        con_write(buffer, length);
        return;
    }
    std::string large(length + 1, '\0');
    std::vsnprintf(large.data(), large.size(), format, again);
    va_end(again);
    con_write(large.data(), length);
}

void con_putc(int byte) {
    char c = static_cast<char>(byte);
    con_write(&c, 1);
}

void con_cursor(int column, int row) {
    con_printf("%c[%d;%dH", 27, row, column);
}

void con_cursor_aligned(int column, int row) {
    con_printf("%c[%2d;%2dH", 27, row, column);
}

void con_clear_screen() {
    con_printf("%c[2J", 27);
}

void con_clear_below() {
    con_printf("%c[0J", 27);
}

void con_clear_line() {
    con_printf("%c[2K", 27);
}

void con_save_cursor() {
    con_printf("%c[s", 27);
}

void con_restore_cursor() {
    con_printf("%c[u", 27);
}

void con_show_cursor(bool shown) {
    con_printf(shown ? "%c[>5l" : "%c[>5h", 27);
}

void con_show_function_keys(bool shown) {
    con_printf(shown ? "%c[>1l" : "%c[>1h", 27);
}

void con_attribute(const char* codes) {
    // Written as it is, without formatting: the screens set attributes
    // around every word they show.
    char sequence[64];
    const std::size_t length = std::strlen(codes);
    if (length + 3 > sizeof sequence) {
        con_printf("%c[%sm", 27, codes);
        return;
    }
    sequence[0] = 27;
    sequence[1] = '[';
    std::memcpy(sequence + 2, codes, length);
    sequence[length + 2] = 'm';
    con_write(sequence, length + 3);
}

void con_attribute_code(int code) {
    con_printf("%c[%dm", 27, code);
}

void con_in_attribute(const char* codes, const char* text) {
    PlatformState& s = platform_state;
    if (!s.capture && !s.discard) {
        // Off a terminal the attributes write nothing: the screens colour
        // every word they show, and the text goes on without the sequences.
        console_prepare();
        std::string* out = s.host_sink ? s.host_sink : &s.unwritten;
        if (translate_attribute_text(&s.translator, codes, text, std::strlen(text), attr_normal,
                                     out)) {
            if (!s.host_sink && s.unwritten.size() >= flush_threshold) con_flush();
            return;
        }
    }
    con_attribute(codes);
    con_write(text, std::strlen(text));
    con_attribute(attr_normal);
}

bool con_attributes_silent() {
    PlatformState& s = platform_state;
    if (s.capture || s.discard) return false;
    console_prepare();
    return s.translator.defer_text && translator_plain_text_allowed(&s.translator);
}

void con_flush() {
    PlatformState& s = platform_state;
    if (s.capture || s.host_sink) return;
    if (s.translator_ready) translator_finish(&s.translator, &s.unwritten);
    if (s.unwritten.empty()) return;
    std::string pending;
    pending.swap(s.unwritten);
    write_host(pending.data(), pending.size());
}

void con_flush_shown() {
    if (console_on_terminal()) con_flush();
}

void console_capture(std::string* sink) {
    platform_state.capture = sink;
}

void console_host_output(std::string* sink, bool as_terminal, const char* codeset) {
    PlatformState& s = platform_state;
    con_flush();
    s.host_sink = sink;
    if (sink) {
        translator_open(&s.translator, as_terminal, codeset);
        s.translator_ready = true;
    } else {
        translator_close(&s.translator);
        s.translator_ready = false;  // standard output's translator is set up again
    }
}

}  // namespace ej
