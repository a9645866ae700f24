/*
 * Feeds bytes into a pipe and checks the key codes that key_read returns and what key_waiting
 * reports. The fixture makes the pipe's read end the keyboard source, with a flag that has it
 * treated as a terminal, and resets the shared platform state before and after. Tests send bytes
 * first and then read, and closing the write end stands for the end of input. The last test takes
 * keys from a script instead, which is not decoded.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/platform.h"

namespace ej {
namespace {

// Keys come from a pipe, decoded exactly as from the terminal.
class KeyboardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_platform_state();
        ASSERT_EQ(::pipe(fds_), 0);
        keyboard_source(fds_[0], true);
    }
    void TearDown() override {
        close_writer();
        ::close(fds_[0]);
        reset_platform_state();
    }
    void send(const std::string& bytes) {
        // On failure ASSERT_EQ returns from the function, which works only in one that returns
        // void.
        ASSERT_EQ(::write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void close_writer() {
        // A test may already have closed the write end; the -1 keeps TearDown from closing it
        // twice.
        if (fds_[1] >= 0) ::close(fds_[1]);
        fds_[1] = -1;
    }
    std::vector<int> read_keys(std::size_t count) {
        std::vector<int> keys;
        for (std::size_t i = 0; i < count; ++i) keys.push_back(key_read());
        return keys;
    }
    int fds_[2] = {-1, -1};
};

std::string utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

// keys has one entry for each key_read call, so a double-byte character takes two and a swallowed
// sequence a single key_unknown.
struct KeyCase {
    const char* name;
    std::string bytes;
    std::vector<int> keys;
};

TEST_F(KeyboardTest, DecodesTerminalBytesIntoKeyCodes) {
    // Each case ends in "x", which must arrive on its own after the key:
    // a swallowed sequence leaves nothing behind.
    const KeyCase cases[] = {
        {"return", "\rx", {13, 'x'}},
        {"line feed is cursor down", "\nx", {10, 'x'}},
        {"cursor up", "\x1b[Ax", {11, 'x'}},
        {"cursor up, application mode", "\x1bOAx", {11, 'x'}},
        {"cursor down", "\x1b[Bx", {10, 'x'}},
        {"cursor down, application mode", "\x1bOBx", {10, 'x'}},
        {"cursor left", "\x1b[Dx", {8, 'x'}},
        {"delete", "\x7fx", {8, 'x'}},
        {"backspace", "\bx", {8, 'x'}},
        {"cursor right swallowed", "\x1b[Cx", {key_unknown, 'x'}},
        {"home swallowed", "\x1b[Hx", {key_unknown, 'x'}},
        {"function key 5 swallowed", "\x1b[15~x", {key_unknown, 'x'}},
        {"function key 1 swallowed", "\x1bOPx", {key_unknown, 'x'}},
        {"control-up swallowed", "\x1b[1;5Ax", {key_unknown, 'x'}},
        {"alt with a letter swallowed", "\x1bqx", {key_unknown, 'x'}},
        {"escape twice", "\x1b\x1b[Ax", {27, 11, 'x'}},
        {"kana as two Shift-JIS bytes", utf8(u8"あx"), {0x82, 0xA0, 'x'}},
        {"kanji as two Shift-JIS bytes", utf8(u8"語x"), {0x8C, 0xEA, 'x'}},
        {"half-width katakana as one byte", utf8(u8"ｱx"), {0xB1, 'x'}},
        {"character Shift-JIS cannot hold", utf8(u8"😀x"), {key_unknown, 'x'}},
        {"stray continuation byte", "\x80x", {key_unknown, 'x'}},
        {"character cut by a plain byte", "\xE3\x81x", {key_unknown, 'x'}},
        {"printable bytes as typed", "aZ9 x", {'a', 'Z', '9', ' ', 'x'}},
    };
    for (const KeyCase& c : cases) {
        send(c.bytes);
        EXPECT_EQ(read_keys(c.keys.size()), c.keys) << c.name;
        EXPECT_EQ(key_waiting(), 0) << c.name << ": bytes left over";
    }
}

// The second send comes after key_read has returned. Had [A arrived during the wait, it would have
// completed the cursor-up sequence and given 11.
TEST_F(KeyboardTest, LoneEscapeIsEscapeWhenNothingFollows) {
    send("\x1b");
    EXPECT_EQ(key_read(), 27);  // nothing came after it within the wait
    send("[A");                 // typed later: ordinary keys, no cursor key
    EXPECT_EQ(read_keys(2), (std::vector<int>{'[', 'A'}));
}

TEST_F(KeyboardTest, EndOfInputActsAsEscapeEveryTime) {
    send("a\x1b");
    close_writer();
    // The first 27 is the byte that was sent; the other two come from the closed pipe.
    EXPECT_EQ(read_keys(4), (std::vector<int>{'a', 27, 27, 27}));
    EXPECT_EQ(key_waiting(), 0);
}

TEST_F(KeyboardTest, SequenceCutByEndOfInputIsOneKey) {
    send("\x1b[1");
    close_writer();
    EXPECT_EQ(read_keys(2), (std::vector<int>{key_unknown, 27}));
}

TEST_F(KeyboardTest, KeyWaitingPollsWithoutTakingTheKey) {
    EXPECT_EQ(key_waiting(), 0);
    send("q");
    EXPECT_EQ(key_waiting(), 1);
    EXPECT_EQ(key_waiting(), 1);
    EXPECT_EQ(key_read(), 'q');
    EXPECT_EQ(key_waiting(), 0);
    send(utf8(u8"あ"));
    EXPECT_EQ(key_read(), 0x82);
    // Input is decoded by character but delivered by byte, so 0xA0 is held between the two reads
    // and must count as a waiting key.
    EXPECT_EQ(key_waiting(), 1);  // the second byte of the character
    EXPECT_EQ(key_read(), 0xA0);
}

TEST_F(KeyboardTest, NoKeyIsEverWaitingFromAPipe) {
    // With the flag off, key_waiting reports 0 although a byte is there, and key_read still
    // returns it.
    keyboard_source(fds_[0], false);
    send("q");
    EXPECT_EQ(key_waiting(), 0);
    EXPECT_EQ(key_read(), 'q');  // it is still read
}

TEST(KeyboardScript, GivesBytesAsTheyAreThenEscape) {
    reset_platform_state();
    // ESC [ A arrives as 27, [ and A, not as 11. The script has five bytes, so the sixth read is
    // past its end and gives 27.
    keyboard_script("a\x1b[A\r");
    EXPECT_EQ(key_waiting(), 1);
    std::vector<int> keys;
    for (int i = 0; i < 6; ++i) keys.push_back(key_read());
    EXPECT_EQ(keys, (std::vector<int>{'a', 27, '[', 'A', 13, 27}));
    EXPECT_EQ(key_waiting(), 0);
    reset_platform_state();
}

}  // namespace
}  // namespace ej
