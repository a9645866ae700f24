#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "base/base.h"
#include "platform/platform.h"

namespace ej {
namespace {

class FieldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_platform_state();
        console_capture(&screen);
    }
    void TearDown() override { reset_platform_state(); }
    int bells() const { return static_cast<int>(std::count(screen.begin(), screen.end(), '\x07')); }
    std::string screen;
};

std::string at(int column, int row) {
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// ---- yes_no_field ----

TEST_F(FieldTest, YesNoTable) {
    struct {
        const char* keys;
        char preset;
        char answer;
        int key;
        int bells;
    } cases[] = {
        {"Y\r", 'n', 'y', 13, 0},   {"y\r", 'n', 'y', 13, 0},   {"N\x1b", 'y', 'n', 27, 0},
        {"yN\r", 'y', 'n', 13, 0},  {"x1 \r", 'y', 'y', 13, 3}, {"\x0b", 'y', 'y', 11, 0},
        {"n\x0a", 'y', 'n', 10, 0}, {"", 'y', 'y', 27, 0},  // end of input acts as Escape
    };
    for (const auto& c : cases) {
        screen.clear();
        keyboard_script(c.keys);
        char answer = c.preset;
        EXPECT_EQ(yes_no_field(40, 20, &answer), c.key) << c.keys;
        EXPECT_EQ(answer, c.answer) << c.keys;
        EXPECT_EQ(bells(), c.bells) << c.keys;
    }
}

TEST_F(FieldTest, YesNoEchoesTheKeyAsTyped) {
    keyboard_script("Y\r");
    char answer = 'n';
    yes_no_field(40, 20, &answer);
    EXPECT_EQ(screen, at(40, 20) + "Y" + at(40, 20));
    EXPECT_EQ(answer, 'y');
}

// ---- number_field ----

TEST_F(FieldTest, NumberTable) {
    struct {
        std::int16_t old_value;
        int max;
        const char* keys;
        std::int16_t value;
        int key;
        int bells;
    } cases[] = {
        {40, 99, "73\r", 73, 13, 0},
        {40, 99, "7\b2\r", 2, 13, 0},  // the backspace cleared the units position
        {12, 99, "5\r", 52, 13, 0},    // the old units digit stays
        {5, 99, "1\r", 1, 13, 0},      // a one-digit value becomes the typed digit
        {5, 99, "17\r", 17, 13, 0},
        {40, 99, "123\r", 13, 13, 0},  // every further digit overtypes the units
        {40, 99, "\r", 40, 13, 0},     // nothing typed: unchanged
        {40, 99, "\b\r", 40, 13, 1},   // backspace at the first position
        {40, 99, "7\b\b\r", 7, 13, 1},
        {40, 99, "x7\r", 70, 13, 1},
        {40, 99, "7\x1b", 70, 27, 0},  // the edit stays on Escape
        {40, 99, "7\x0b", 70, 11, 0},
        {40, 99, "7\x0a", 70, 10, 0},
        {1, 3, "0\r", 0, 13, 0},
        {1, 3, "7\r", 7, 13, 0},
        {1, 3, "79\r", 9, 13, 0},  // one position: the second digit replaces the first
        {1, 3, "\b5\r", 5, 13, 1},
        {2, 9, "", 2, 27, 0},
    };
    for (const auto& c : cases) {
        screen.clear();
        keyboard_script(c.keys);
        std::int16_t value = c.old_value;
        EXPECT_EQ(number_field(22, 7, &value, c.max), c.key) << c.old_value << " " << c.keys;
        EXPECT_EQ(value, c.value) << c.old_value << " " << c.keys;
        EXPECT_EQ(bells(), c.bells) << c.old_value << " " << c.keys;
    }
}

TEST_F(FieldTest, NumberEchoesFromTheCursorAndBlanksOnBackspace) {
    keyboard_script("7\b2\r");
    std::int16_t value = 40;
    number_field(22, 7, &value, 99);
    EXPECT_EQ(screen, at(22, 7) + "70" + at(23, 7) + " " + at(22, 7) + "2" + at(23, 7));
}

TEST_F(FieldTest, NumberFieldHoldsAnyOldValue) {
    keyboard_script("5\r");
    std::int16_t value = -32768;  // wider than the field: nothing is written past its buffer
    number_field(22, 7, &value, 99);
    EXPECT_EQ(value, 53);  // "-32768" with "5" over the sign, cut after the second place
}

// ---- text_field ----

TEST_F(FieldTest, TextTable) {
    const std::string thirty(30, 'a');
    struct {
        std::string old_text;
        int max;
        std::string keys;
        std::string text;
        int key;
        int bells;
    } cases[] = {
        {"", 31, "abc\r", "abc", 13, 0},
        {"abc", 31, "\b\r", "ab", 13, 0},
        {"", 31, "\b\r", "", 13, 1},
        {thirty, 31, "あ\r", thirty, 13, 1},  // no room for two bytes: refused whole
        {thirty, 31, "あb\r", thirty + "b", 13, 1},
        {"あa", 31, "\b\r", "あ", 13, 0},  // only the single-byte character
        {"あa", 31, "\b\b\r", "", 13, 0},  // then both bytes of the double-byte one
        {"aあ", 31, "\b\r", "a", 13, 0},
        {"ab", 4, "あ\r", "abあ", 13, 0},
        {"abc", 4, "あd\r", "abcd", 13, 1},
        {"abcd", 4, "e\r", "abcd", 13, 1},
        {"", 31, "ｱｲ\r", "ｱｲ", 13, 0},  // half-width katakana are single bytes
        {"", 31, "a\x01\tb\x7f\r", "ab", 13, 3},
        {"", 31, "ab\x1b", "ab", 27, 0},  // the edits stay on Escape
        {"x", 31, "\x0b", "x", 11, 0},
        {"x", 31, "y\x0a", "xy", 10, 0},
        {"", 31, "\x82\r", "", 13, 1},  // a first byte followed by Return
        {"a", 31, "\x82", "a", 27, 1},  // a first byte at the end of the input
    };
    for (const auto& c : cases) {
        screen.clear();
        keyboard_script(c.keys);
        char buffer[32] = {};
        std::strcpy(buffer, c.old_text.c_str());
        EXPECT_EQ(text_field(22, 6, buffer, c.max), c.key) << c.old_text << " + " << c.keys;
        EXPECT_EQ(std::string(buffer), c.text) << c.old_text << " + " << c.keys;
        EXPECT_EQ(bells(), c.bells) << c.old_text << " + " << c.keys;
    }
}

TEST_F(FieldTest, TextEchoesAndErasesWholeCharacters) {
    keyboard_script("あb\b\b\r");
    char buffer[32] = "x";
    text_field(22, 6, buffer, 31);
    const std::string expected = at(23, 6) + "あ" + at(25, 6) + "b" + at(26, 6) +  // typing
                                 at(25, 6) + " " + at(25, 6) +                     // "b" removed
                                 at(23, 6) + "  " + at(23, 6);                     // "あ" removed
    EXPECT_EQ(screen, expected);
    EXPECT_STREQ(buffer, "x");
}

TEST_F(FieldTest, TextNeverWritesPastTheMaximum) {
    keyboard_script(std::string(40, 'z') + "\r");
    char buffer[8 + 1 + 4];
    std::memset(buffer, '#', sizeof buffer);
    buffer[0] = '\0';
    text_field(1, 1, buffer, 8);
    EXPECT_EQ(std::string(buffer), std::string(8, 'z'));
    EXPECT_EQ(std::string(buffer + 9, 4), "####");
}

}  // namespace
}  // namespace ej
