// The terminal's lifetime: the keyboard is put into raw mode while the
// program runs, and the terminal is given back as it was (keyboard mode,
// attributes, cursor) on every way out, signals included.
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/platform_state.h"

namespace ej {
namespace {

// Signals that end the program: those a user or the system sends, and the
// faults of a crash. Either way the terminal is given back first.
constexpr int restored_signals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGPIPE,
                                    SIGSEGV, SIGBUS,  SIGFPE, SIGILL,  SIGABRT};
constexpr int signal_count = sizeof restored_signals / sizeof restored_signals[0];
static_assert(signal_count <= SignalRestore::max_signals);

// Only async-signal-safe calls: the terminal is put back and the signal's
// earlier action (the default one, or a handler installed before ours, such
// as a sanitizer's) is put back and the signal delivered again, so the
// program ends as it would have without the handler. A fault delivered by
// the hardware comes again when the handler returns to the faulting
// instruction.
void on_signal(int signal_number) {
    if (signal_restore.output_touched) {
        static const char reset[] = "\x1b[0m\x1b[?25h\n";
        ssize_t ignored = ::write(STDOUT_FILENO, reset, sizeof reset - 1);
        (void)ignored;
        signal_restore.output_touched = 0;
    }
    if (signal_restore.keyboard_raw) {
        ::tcsetattr(signal_restore.key_fd, TCSANOW, &signal_restore.saved_mode);
        signal_restore.keyboard_raw = 0;
    }
    for (int i = 0; i < signal_count; ++i) {
        if (restored_signals[i] != signal_number) continue;
        ::sigaction(signal_number, &signal_restore.previous[i], nullptr);
    }
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal_number);
    ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    ::raise(signal_number);
}

void restore_at_exit() {
    terminal_restore();
}

void install_handlers() {
    PlatformState& s = platform_state;
    if (!s.exit_hook_installed) {
        std::atexit(restore_at_exit);
        s.exit_hook_installed = true;
    }
    if (s.handlers_installed) return;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    for (int sig : restored_signals) sigaddset(&action.sa_mask, sig);
    for (int i = 0; i < signal_count; ++i) {
        int sig = restored_signals[i];
        struct sigaction& previous = signal_restore.previous[i];
        if (::sigaction(sig, nullptr, &previous) != 0) continue;
        if (previous.sa_handler == SIG_IGN) {
            continue;  // ignored by whoever started the program (nohup): stays ignored
        }
        ::sigaction(sig, &action, nullptr);
    }
    s.handlers_installed = true;
}

}  // namespace

void terminal_open() {
    PlatformState& s = platform_state;
    install_handlers();
    if (s.keyboard_raw || s.use_script || !keyboard_is_terminal()) return;
    struct termios mode;
    if (::tcgetattr(s.key_fd, &mode) != 0) return;
    s.saved_mode = mode;
    // Unechoed single keys; Return stays 13; Ctrl-C still interrupts, but
    // Ctrl-Z arrives as a key instead of suspending with the mode changed.
    mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
    mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    mode.c_cc[VSUSP] = _POSIX_VDISABLE;
    signal_restore.key_fd = s.key_fd;
    signal_restore.saved_mode = s.saved_mode;
    signal_restore.keyboard_raw = 1;
    if (::tcsetattr(s.key_fd, TCSANOW, &mode) != 0) {
        signal_restore.keyboard_raw = 0;
        return;
    }
    s.keyboard_raw = true;
}

void terminal_restore() {
    PlatformState& s = platform_state;
    if (s.translator_ready && !s.capture) {
        std::string* target = s.host_sink ? s.host_sink : &s.unwritten;
        translator_finish(&s.translator, target);
        s.translator.lead = -1;
        if (s.translator.touched) {
            target->append("\x1b[0m\x1b[?25h");
            s.translator.touched = false;
        }
        if (s.translator.line_open) {
            target->push_back('\n');  // the shell's prompt starts on a line of its own
            s.translator.line_open = false;
        }
    }
    con_flush();
    signal_restore.output_touched = 0;
    if (s.keyboard_raw) {
        ::tcsetattr(s.key_fd, TCSADRAIN, &s.saved_mode);
        s.keyboard_raw = false;
        signal_restore.keyboard_raw = 0;
    }
}

void reset_platform_state() {
    PlatformState& s = platform_state;
    if (s.capture || s.host_sink) {
        // A test's sink may be gone already: nothing more is written to it,
        // and what the test's translator saw is not the real terminal's.
        s.capture = nullptr;
        s.host_sink = nullptr;
        translator_close(&s.translator);
        s.translator_ready = false;
    }
    terminal_restore();
    keyboard_close();
    translator_close(&s.translator);
    bool handlers = s.handlers_installed;
    bool exit_hook = s.exit_hook_installed;
    s = PlatformState{};
    s.handlers_installed = handlers;
    s.exit_hook_installed = exit_hook;
}

}  // namespace ej
