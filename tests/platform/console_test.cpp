/*
 * Checks both views of console output: console_capture gets the program's bytes as written, in
 * Shift-JIS, while console_host_output gets UTF-8, with escapes translated for a terminal or
 * dropped for a pipe. Each test attaches a local string, writes through the con_ functions and
 * compares the whole string.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"

namespace ej {
namespace {

// Expected host text is a u8 literal, since plain literals here are Shift-JIS bytes.
std::string utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

class ConsoleTest : public ::testing::Test {
  protected:
    void SetUp() override { reset_platform_state(); }
    void TearDown() override { reset_platform_state(); }
};

TEST_F(ConsoleTest, CaptureKeepsTheProgramsOwnBytes) {
    std::string raw;
    console_capture(&raw);
    con_printf("%c[ 5;27H%s", 27, "英");
    // Column first here, row first in the sequence: (7, 25) gives 25;7.
    con_cursor(7, 25);
    con_putc(7);
    EXPECT_EQ(raw, "\x1b[ 5;27H\x89\x70\x1b[25;7H\x07");
}

TEST_F(ConsoleTest, LongFormattedOutputIsWrittenWhole) {
    std::string raw;
    console_capture(&raw);
    std::string long_text(5000, 'a');
    long_text += "end";
    con_printf("[%s]", long_text.c_str());
    EXPECT_EQ(raw, "[" + long_text + "]");
}

TEST_F(ConsoleTest, WritesReachTheTerminalTranslated) {
    std::string host;
    console_host_output(&host, true);
    con_printf("%c[2J%c[ 8;32H%c[45m翔　文　堂%c[0m", 27, 27, 27, 27);
    con_write("\x82", 1);  // a character split across two writes
    con_write("\xa0", 1);
    // Background 45 becomes foreground 35 plus reverse (7), and the clear also homes the cursor.
    EXPECT_EQ(host, "\x1b[2J\x1b[H\x1b[8;32H\x1b[35;7m" + utf8(u8"翔　文　堂") + "\x1b[0m" +
                        utf8(u8"あ"));
}

TEST_F(ConsoleTest, RestoreResetsWhatTheProgramChanged) {
    std::string host;
    console_host_output(&host, true);
    con_printf("%c[>5h%c[36mA", 27, 27);
    host.clear();
    terminal_restore();
    // The newline ends the line that A left open.
    EXPECT_EQ(host, "\x1b[0m\x1b[?25h\n");
    host.clear();
    terminal_restore();  // nothing left to restore
    EXPECT_EQ(host, "");
}

TEST_F(ConsoleTest, RestoreLeavesAnUntouchedConsoleAlone) {
    std::string host;
    console_host_output(&host, true);
    con_printf("\nスイッチが正しくありません.");
    terminal_restore();
    EXPECT_EQ(host, utf8(u8"\nスイッチが正しくありません.\n"));
}

TEST_F(ConsoleTest, PipeOutputHasNoEscapes) {
    std::string host;
    console_host_output(&host, false);
    con_printf("%c[>1h%c[>5h%c[2J%c[ 5;27H%c[36mA%c[0m%c[22;26HB", 27, 27, 27, 27, 27, 27, 27);
    terminal_restore();
    // Moving from row 5 to row 22 gives one newline, not seventeen.
    EXPECT_EQ(host, "A\nB\n");
}

}  // namespace
}  // namespace ej
