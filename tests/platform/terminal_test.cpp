#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "platform/platform.h"

namespace ej {
namespace {

// A pseudo-terminal stands for the user's terminal: the keyboard mode the
// program sets, and the one it leaves behind, are read off its slave side.
class TerminalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_platform_state();
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(::grantpt(master_), 0);
        ASSERT_EQ(::unlockpt(master_), 0);
        slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave_, 0);
        ASSERT_EQ(::tcgetattr(slave_, &original_), 0);
        ASSERT_TRUE(original_.c_lflag & ECHO);
        ASSERT_TRUE(original_.c_lflag & ICANON);
    }
    void TearDown() override {
        reset_platform_state();
        ::close(slave_);
        ::close(master_);
    }
    termios mode() const {
        termios t;
        ::tcgetattr(slave_, &t);
        return t;
    }
    bool is_raw() const {
        termios t = mode();
        return !(t.c_lflag & (ECHO | ICANON)) && !(t.c_iflag & ICRNL);
    }
    bool is_original() const {
        termios t = mode();
        return t.c_lflag == original_.c_lflag && t.c_iflag == original_.c_iflag &&
               t.c_cc[VSUSP] == original_.c_cc[VSUSP];
    }
    int master_ = -1;
    int slave_ = -1;
    termios original_;
};

TEST_F(TerminalTest, OpenSetsRawKeysAndRestorePutsTheModeBack) {
    keyboard_source(slave_, true);
    terminal_open();
    termios raw = mode();
    EXPECT_TRUE(is_raw());
    EXPECT_TRUE(raw.c_lflag & ISIG) << "Ctrl-C must still interrupt";
    EXPECT_EQ(raw.c_cc[VSUSP], _POSIX_VDISABLE) << "Ctrl-Z must not suspend in raw mode";
    terminal_open();  // twice is harmless: the saved mode stays the first one
    terminal_restore();
    EXPECT_TRUE(is_original());
}

TEST_F(TerminalTest, ReturnArrivesAsThirteenInRawMode) {
    keyboard_source(slave_, true);
    terminal_open();
    ASSERT_EQ(::write(master_, "\r", 1), 1);  // the user presses Return
    EXPECT_EQ(key_read(), 13);
}

TEST_F(TerminalTest, ExitRestoresTheMode) {
    EXPECT_EXIT(
        {
            keyboard_source(slave_, true);
            terminal_open();
            if (!is_raw()) std::_Exit(99);
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_TRUE(is_original());
}

TEST_F(TerminalTest, SignalsRestoreTheModeAndStillEndTheProgram) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
        EXPECT_EXIT(
            {
                keyboard_source(slave_, true);
                terminal_open();
                if (!is_raw()) std::_Exit(99);
                std::raise(sig);
                std::_Exit(98);
            },
            ::testing::KilledBySignal(sig), "")
            << "signal " << sig;
        EXPECT_TRUE(is_original()) << "signal " << sig;
    }
}

// A crash gives the terminal back too, and still ends the program by its
// signal.
//
// Under the sanitizers a fault they catch themselves (SIGSEGV, SIGBUS,
// SIGFPE) is reported by them and ends the process at once, without any
// handler: there only the end is checked, and the terminal is checked after
// the signals they leave to the program (SIGILL, SIGABRT).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitizer_ends_faults = true;
#else
constexpr bool sanitizer_ends_faults = false;
#endif

bool ended_by_crash(int exit_status, int sig) {
    if (sanitizer_ends_faults && WIFEXITED(exit_status))
        return WEXITSTATUS(exit_status) != 0 && WEXITSTATUS(exit_status) < 97;
    return WIFSIGNALED(exit_status) && WTERMSIG(exit_status) == sig;
}

void crash_with(int sig) {
    switch (sig) {
        case SIGSEGV: {
            volatile int* nowhere = nullptr;
            *nowhere = 1;
            break;
        }
        case SIGABRT:
            std::abort();
        default:
            std::raise(sig);
    }
}

TEST_F(TerminalTest, CrashesRestoreTheModeAndStillEndByTheirSignal) {
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        EXPECT_EXIT(
            {
                keyboard_source(slave_, true);
                terminal_open();
                if (!is_raw()) std::_Exit(99);
                crash_with(sig);
                std::_Exit(98);
            },
            [sig](int status) { return ended_by_crash(status, sig); }, "")
            << "signal " << sig;
        bool caught_by_sanitizer = sanitizer_ends_faults && sig != SIGILL && sig != SIGABRT;
        if (!caught_by_sanitizer) {
            EXPECT_TRUE(is_original()) << "signal " << sig;
        }
        ::tcsetattr(slave_, TCSANOW, &original_);  // each case starts from the user's mode
    }
}

}  // namespace
}  // namespace ej
