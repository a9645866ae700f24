// First cut of the console: passes the program's bytes through unchanged.
// The full translation to the host terminal replaces it.
#include <cstdarg>
#include <cstdio>
#include <string>
#include <ctime>

#include "platform/platform.h"

namespace ej {
namespace {
struct ConsoleState {
    std::string* capture = nullptr;
    std::string script;
    std::size_t script_pos = 0;
    bool use_script = false;
    double delay_factor = 1.0;
};
ConsoleState console;
}  // namespace

void con_write(const char* bytes, std::size_t length) {
    if (console.capture) {
        console.capture->append(bytes, length);
        return;
    }
    std::fwrite(bytes, 1, length, stdout);
}

void con_printf(const char* format, ...) {
    char buffer[4096];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return;
    std::size_t length = static_cast<std::size_t>(n);
    if (length >= sizeof buffer) length = sizeof buffer - 1;
    con_write(buffer, length);
}

void con_putc(int byte) {
    char c = static_cast<char>(byte);
    con_write(&c, 1);
}

void con_cursor(int column, int row) { con_printf("%c[%d;%dH", 27, row, column); }

void con_flush() {
    if (!console.capture) std::fflush(stdout);
}

int key_read() {
    if (console.use_script) {
        if (console.script_pos >= console.script.size()) return 27;
        return static_cast<unsigned char>(console.script[console.script_pos++]);
    }
    int c = std::getchar();
    return c == EOF ? 27 : c;
}

int key_waiting() {
    if (console.use_script) return console.script_pos < console.script.size() ? 1 : 0;
    return 0;
}

void delay_ms(unsigned milliseconds) {
    double ms = milliseconds * console.delay_factor;
    if (ms <= 0) return;
    timespec ts;
    ts.tv_sec = static_cast<time_t>(ms / 1000);
    ts.tv_nsec = static_cast<long>((ms - ts.tv_sec * 1000.0) * 1e6);
    nanosleep(&ts, nullptr);
}

int text_getc(std::FILE* file) {
    int c = std::fgetc(file);
    if (c == '\r') {
        int d = std::fgetc(file);
        if (d == '\n') return d;
        if (d != EOF) std::ungetc(d, file);
        return c;
    }
    if (c == 0x1A) return EOF;
    return c;
}

void terminal_open() {}
void terminal_restore() { con_flush(); }

void console_capture(std::string* sink) { console.capture = sink; }

void keyboard_script(const std::string& keys, bool use_script) {
    console.script = keys;
    console.script_pos = 0;
    console.use_script = use_script;
}

void delay_scale(double factor) { console.delay_factor = factor; }

}  // namespace ej
