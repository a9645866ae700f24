// The platform layer's program-wide state, shared by its files (console,
// keyboard, terminal lifetime, time). Nothing outside src/platform includes it.
#pragma once

#include <termios.h>

#include <csignal>
#include <cstddef>
#include <string>

#include "platform/console_translate.h"

namespace ej {

struct PlatformState {
    // Console output.
    std::string* capture = nullptr;    // test hook: untranslated bytes
    std::string* host_sink = nullptr;  // test hook: translated bytes
    OutputTranslator translator;
    bool translator_ready = false;
    bool output_terminal = false;       // standard output is a terminal
    std::string unwritten;              // translated bytes not yet written
    bool discard = false;               // console bytes go nowhere
    std::string* error_sink = nullptr;  // test hook: error_line's bytes
    // The state of the open text streams (open_text_reader/_writer), held
    // here as well as by their FILE, so a program that ends in the middle of
    // a run still holds it (plain pointers: they outlive the exit).
    void* text_streams[4] = {};
    // Keyboard.
    std::string script;  // test hook: keys in place of the keyboard
    std::size_t script_pos = 0;
    bool use_script = false;
    int key_fd = 0;  // where keys are read from
    bool key_fd_terminal = false;
    bool key_fd_known = false;    // key_fd_terminal has been determined
    bool key_eof = false;         // the input has ended
    std::string key_pending;      // decoded bytes not yet delivered
    int key_unread = -1;          // one raw byte read ahead and given back
    void* key_decoder = nullptr;  // iconv descriptor host -> CP932, opened on first use
    // Time.
    double delay_factor = 1.0;
    // Terminal lifetime.
    bool keyboard_raw = false;  // the terminal's mode was changed and must go back
    struct termios saved_mode {};
    bool handlers_installed = false;
    bool exit_hook_installed = false;
};
extern PlatformState platform_state;

// What a signal handler may look at: plain flags and the saved mode.
struct SignalRestore {
    volatile std::sig_atomic_t keyboard_raw = 0;
    volatile std::sig_atomic_t output_touched = 0;  // terminal attributes or cursor changed
    int key_fd = 0;
    struct termios saved_mode {};
    // The action each handled signal had before the program's own.
    static constexpr int max_signals = 16;
    struct sigaction previous[max_signals] {};
};
extern SignalRestore signal_restore;

// Writes translated bytes to standard output, all of them.
void write_host(const char* bytes, std::size_t length);
// Sets up the console translator for standard output if not yet done.
void console_prepare();
// 1 when keys come from a terminal (determined once per keyboard source).
bool keyboard_is_terminal();
// Releases the keyboard decoder.
void keyboard_close();

}  // namespace ej
