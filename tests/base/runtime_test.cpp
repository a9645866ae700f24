#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/base.h"
#include "platform/ems.h"
#include "platform/platform.h"

namespace ej {
namespace {

std::string utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

TEST(AppendText, EmptyToNullGivesFreshEmptyString) {
    char* s = append_text(nullptr, "");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "");
    std::free(s);
}

TEST(AppendText, EmptyToOwnedStringKeepsItsContents) {
    char* s = append_text(nullptr, "abc");
    s = append_text(s, "");
    EXPECT_STREQ(s, "abc");
    s = append_text(s, nullptr);
    EXPECT_STREQ(s, "abc");
    std::free(s);
}

TEST(AppendText, GrowsOwnedStringPieceByPiece) {
    char* s = append_text(nullptr, "ab");
    s = append_text(s, nullptr);
    s = append_text(s, "日本");
    EXPECT_STREQ(s, "ab日本");
    EXPECT_EQ(std::strlen(s), 6u);  // two double-byte characters in Shift-JIS
    std::free(s);
}

TEST(CheckedAlloc, ReallocOfNullAllocatesAndKeepsContentsWhenGrowing) {
    char* block = static_cast<char*>(checked_realloc(nullptr, 4));
    std::memcpy(block, "xyz", 4);
    block = static_cast<char*>(checked_realloc(block, 4096));
    EXPECT_STREQ(block, "xyz");
    std::free(block);
    std::free(checked_alloc(0));  // a zero-byte request still gives a block
}

// The child's standard output goes to a file; its readable form is read back.
class OutOfMemoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::snprintf(path_, sizeof path_, "/tmp/ej-oom-XXXXXX");
        int fd = ::mkstemp(path_);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    void TearDown() override { ::unlink(path_); }
    // In the child: fresh console state writing to the file.
    void redirect() {
        reset_platform_state();
        reset_program_state();
        int fd = ::open(path_, O_WRONLY | O_TRUNC);
        ::dup2(fd, STDOUT_FILENO);
        ::close(fd);
    }
    std::string output() const {
        std::string text;
        std::FILE* f = std::fopen(path_, "rb");
        for (int c; f && (c = std::fgetc(f)) != EOF;) text.push_back(static_cast<char>(c));
        if (f) std::fclose(f);
        return text;
    }
    char path_[32];
};

// What a dying child still holds when it ends: reachable from here, as a
// program's live data is, so the leak check at its exit has nothing to report
// (volatile, so the compiler keeps the stores).
void* volatile held_block = nullptr;
char* volatile held_text = nullptr;

TEST_F(OutOfMemoryTest, EveryHelperEndsWithTheMessageOnStandardErrorAndTheGivenStatus) {
    // Standard output is no terminal: the message goes to standard error
    // (the death test's pattern reads it). The status is the library's (the
    // program's own hook makes it a failure status, see program tests).
    EXPECT_EXIT(
        {
            redirect();
            con_printf("%c[3;1Hscreen", 27);
            program.fail_allocation = 1;
            checked_alloc(16);
            std::_Exit(99);
        },
        ::testing::ExitedWithCode(0), "DOS");
    EXPECT_EQ(output(), "screen\n");  // the clear ended the screen's line; nothing more

    EXPECT_EXIT(
        {
            redirect();
            held_block = checked_alloc(8);
            program.fail_allocation = 1;
            checked_realloc(held_block, 64);
            std::_Exit(99);
        },
        ::testing::ExitedWithCode(0), "DOS");
    EXPECT_EQ(output(), "");

    EXPECT_EXIT(
        {
            redirect();
            held_text = append_text(nullptr, "a");
            program.fail_allocation = 2;  // the next one still succeeds
            held_text = append_text(held_text, "b");
            if (std::strcmp(held_text, "ab") != 0) std::_Exit(98);
            append_text(held_text, "c");
            std::_Exit(99);
        },
        ::testing::ExitedWithCode(0), "DOS");
    EXPECT_EQ(output(), "");
}

// Run at exit in the child: the memory of every configured dictionary must be
// gone by then, released by shutdown before the message.
void exit_if_a_dictionary_handle_remains() {
    for (const char* name : {"EJDIC#0", "EJDIC#1", "EJDIC#2"}) {
        char full[8] = {};
        std::memcpy(full, name, 7);
        std::int16_t handle = -1;
        if (ems_search_handle_name(full, &handle) == ems_ok) std::_Exit(3);
    }
}

TEST_F(OutOfMemoryTest, TheExpandedMemoryOfEveryDictionaryIsReleased) {
    EXPECT_EXIT(
        {
            redirect();
            ems_reset();
            for (const char* name : {"EJDIC#0", "EJDIC#1", "EJDIC#2"}) {
                char full[8] = {};
                std::memcpy(full, name, 7);
                if (ems_leave_named_handle(full, 4) < 0) std::_Exit(97);
            }
            program.dict_count = 3;
            std::atexit(exit_if_a_dictionary_handle_remains);
            program.fail_allocation = 1;
            checked_alloc(32);
            std::_Exit(99);
        },
        ::testing::ExitedWithCode(0), "DOS");
    EXPECT_EQ(output(), "");
}

// On a terminal the message comes last, on a cleared screen, with the
// cursor shown again.
TEST_F(OutOfMemoryTest, OnATerminalTheScreenIsClearedAndRestoredFirst) {
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    EXPECT_EXIT(
        {
            reset_platform_state();
            ::dup2(slave, STDOUT_FILENO);
            con_printf("%c[>1h%c[>5h%c[2J%c[5;27H%c[45mtitle%c[0m", 27, 27, 27, 27, 27, 27);
            program.fail_allocation = 1;
            checked_alloc(16);
            std::_Exit(99);
        },
        ::testing::ExitedWithCode(0), "");
    std::string out;
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    char buffer[4096];
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) out.append(buffer, n);
    ::close(slave);
    ::close(master);
    const std::string message = utf8(u8"DOSメモリ不足です.");
    std::size_t title = out.find("title");
    std::size_t clear = out.find("\x1b[2J\x1b[H", title);
    std::size_t cursor = out.find("\x1b[?25h", clear);
    std::size_t text = out.find(message, cursor);
    ASSERT_NE(title, std::string::npos) << out;
    ASSERT_NE(clear, std::string::npos) << out;
    ASSERT_NE(cursor, std::string::npos) << out;
    ASSERT_NE(text, std::string::npos) << out;
    EXPECT_EQ(out.substr(text + message.size()), "\x1b[0m\x1b[?25h\r\n");
}

// The hook a library's fatal error goes through: the registered one decides
// the end; without one only the message is printed (no screen clearing, no
// release of expanded memory: those belong to the program's hook).
[[noreturn]] void exit_with_seven(const char* message, int) {
    con_printf("hook:%s", message);
    con_flush();
    std::_Exit(7);
}

TEST_F(OutOfMemoryTest, TheRegisteredHookDecidesTheEnd) {
    EXPECT_EXIT(
        {
            redirect();
            set_fatal_hook(exit_with_seven);
            con_printf("%c[3;1Hscreen", 27);
            fatal_error("\nEMS メモリ異常です.", 1);
        },
        ::testing::ExitedWithCode(7), "");
    EXPECT_EQ(output(), "screenhook:\n" + utf8(u8"EMS メモリ異常です."));

    EXPECT_EXIT(
        {
            redirect();
            set_fatal_hook(nullptr);
            con_printf("%c[3;1Hscreen", 27);
            fatal_error("\nEMS メモリ異常です.", 1);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(output(), "screen\n" + utf8(u8"EMS メモリ異常です.\n"));
}

}  // namespace
}  // namespace ej
