/*
 * Checks the numbered list of a key's entries that is drawn on the console, the answer read from
 * the keyboard, and the part-of-speech names shown in it. A test builds small dictionaries,
 * selects one, finds the key's position, scripts the keys and only then runs the list with its
 * output captured. Expected screen text is put together from escape sequences by the two helpers,
 * so a changed column, colour or width shows up as a missing substring.
 */
#include "run/entry_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "english/lexicon_fixture.h"

namespace ej {
namespace {

using test::LexiconTest;
using test::Row;

const std::string esc = "\x1b";
const std::string vertical = "\x86\x46";

// The line of entry k at row r, as the list writes it.
std::string entry_line(int row, int k, const std::string& name, const std::string& japanese) {
    char number[8];
    std::snprintf(number, sizeof number, "%2d", k);
    // The text is padded to 32 bytes. A longer one would make the unsigned subtraction wrap round,
    // so test texts must stay within 32.
    std::string text = japanese + std::string(32 - japanese.size(), ' ');
    return esc + "[" + std::to_string(row) + ";15H" + esc + "[31m" + vertical + esc + "[0m" + esc +
           "[33m" + number + esc + "[0m  " + name + "  " + text + esc + "[31m" + vertical + esc +
           "[0m";
}

std::string border(int row, const char* left, const char* right) {
    std::string line = esc + "[" + std::to_string(row) + ";15H" + esc + "[31m" + left;
    // 44 pieces match the 44 bytes between an entry's verticals: 2 for the number, 2 spaces, 6 for
    // the name, 2 spaces and 32 for the text.
    for (int i = 0; i < 44; i++) line += "\x86\x44";
    return line + right + esc + "[0m";
}

class EntryList : public LexiconTest {
  protected:
    // Lists the key's entries with the keys typed and returns the result.
    int list(const char* key, const std::string& keys) {
        select_dictionary(0);
        DictPosition found{};
        EXPECT_EQ(find_key(key, &found), 1);
        keyboard_script(keys);
        // One test calls this repeatedly and counts bells, so output of an earlier call must not
        // remain.
        console_.clear();
        console_capture(&console_);
        int result = entry_list("先頭にする単語番号", key, IndexPosition{found.block, found.slot});
        console_capture(nullptr);
        return result;
    }
    std::string console_;
};

TEST_F(EntryList, OneEntryBoxAndReturn) {
    build({{{"dog", 1, 4, {}, "", "犬"}, {"zebra", 1, 4, {}, "", "縞馬"}}});
    EXPECT_EQ(list("dog", "\r"), 1);
    std::string expected = esc + "[13;15H" + esc + "[0J" + "辞書番号： 1" +
                           border(14, "\x86\x52", "\x86\x56") + entry_line(15, 1, "名　詞", "犬") +
                           border(16, "\x86\x5A", "\x86\x5E") + esc + "[17;15H" +
                           "先頭にする単語番号（1 - 1 ）［ESCｷｰで中止］［1 ］";
    // Only the start is compared; whatever follows the prompt is left open.
    EXPECT_EQ(console_.substr(0, expected.size()), expected);
}

TEST_F(EntryList, TwelveEntriesWrapBackToRowFifteen) {
    std::vector<Row> rows;
    for (int i = 1; i <= 12; i++) rows.push_back({"set", 1, 0, {}, "", "s" + std::to_string(i)});
    // A neighbouring key directly after the run, to show that listing stops when the key changes.
    rows.push_back({"sex", 1, 0, {}, "", "x"});
    build({rows});
    EXPECT_EQ(list("set", "12\r"), 12);
    EXPECT_NE(console_.find(entry_line(15, 1, "名　詞", "s1")), std::string::npos);
    EXPECT_NE(console_.find(entry_line(23, 9, "名　詞", "s9")), std::string::npos);
    // Rows 15 to 23 hold nine entries, so entry k lands on row 15 + (k - 1) % 9: entry 10 is back
    // on row 15 and entry 12 on row 17.
    EXPECT_NE(console_.find(entry_line(15, 10, "名　詞", "s10")), std::string::npos);
    EXPECT_NE(console_.find(entry_line(17, 12, "名　詞", "s12")), std::string::npos);
    EXPECT_EQ(console_.find(esc + "[33m13"), std::string::npos)
        << "the key after the run is not listed";
    // Once the list has wrapped, the border stays below the lowest row used, 23, and not below the
    // last entry on row 17.
    EXPECT_NE(console_.find(border(24, "\x86\x5A", "\x86\x5E")), std::string::npos);
    EXPECT_NE(console_.find(esc + "[25;15H" + "先頭にする単語番号（1 - 12）"), std::string::npos);
}

TEST_F(EntryList, ShortListBorderFollowsTheLastLine) {
    build({{{"can", 7, 0, {}, "", "できる"},
            {"can", 1, 0x10, {}, "", "缶"},
            {"can", 6, 3, {75}, "can", "2を缶詰にする"}}});
    EXPECT_EQ(list("can", "3\r"), 3);
    EXPECT_NE(console_.find(entry_line(15, 1, "助動詞", "できる")), std::string::npos);
    EXPECT_NE(console_.find(entry_line(17, 3, "他動詞", "を缶詰にする")), std::string::npos)
        << "a verb's text without its class digit";
    // Three entries fill rows 15 to 17, so the border takes 18 and the prompt 19.
    EXPECT_NE(console_.find(border(18, "\x86\x5A", "\x86\x5E")), std::string::npos);
    EXPECT_NE(console_.find(esc + "[19;15H"), std::string::npos);
}

TEST_F(EntryList, NumbersOutsideTheListAreAskedAgain) {
    build({{{"bank", 1, 0, {}, "", "銀行"}, {"bank", 1, 0, {}, "", "土手"}}});
    // Return alone answers 1 and Escape gives -1, even after a digit. A number outside 1 to 2
    // rings once and is asked again: 3 then 2 gives 2 with one bell. After a refused 0, Return
    // alone still answers 1. The two control keys before the last Return ring once each.
    struct Case {
        std::string keys;
        int result;
        int bells;
    } cases[] = {
        {"\r", 1, 0},    {"2\r", 2, 0},      {"\x1b", -1, 0},    {"3\r2\r", 2, 1},
        {"0\r\r", 1, 1}, {"9\r\x1b", -1, 1}, {"\x0b\n\r", 1, 2}, {"2\x1b", -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list("bank", c.keys), c.result) << c.keys;
        EXPECT_EQ(std::count(console_.begin(), console_.end(), '\x07'), c.bells) << c.keys;
    }
}

TEST_F(EntryList, KeyInTheWindowIsCopiedFirst) {
    build({{{"bank", 1, 0, {}, "", "銀行"}, {"bank", 1, 0, {}, "", "土手"}}});
    select_dictionary(0);
    DictPosition found{};
    ASSERT_EQ(find_key("bank", &found), 1);
    IndexPosition at{found.block, found.slot};
    keyboard_script("2\r");
    std::string console;
    console_capture(&console);
    // The key is the one position_key returns for the list's own position, not a literal. It has
    // to stay usable while entries are read, or the second one would not be matched.
    EXPECT_EQ(entry_list("番号", position_key(at), at), 2);
    console_capture(nullptr);
    EXPECT_NE(console.find(entry_line(16, 2, "名　詞", "土手")), std::string::npos);
}

TEST_F(EntryList, ListsTheCurrentDictionaryByItsNumber) {
    build({{{"bank", 1, 0, {}, "", "銀行"}},
           {{"bank", 1, 0, {}, "", "土手"}, {"bank", 5, 0, {}, "", "岸に"}}});
    select_dictionary(1);
    IndexPosition at{};
    ASSERT_EQ(find_in_index("bank", &at), 1);
    keyboard_script("\r");
    std::string console;
    console_capture(&console);
    EXPECT_EQ(entry_list("番号", "bank", at), 1);
    console_capture(nullptr);
    // Dictionaries are selected from 0 but shown from 1, so index 1 appears as 2. Position 0 means
    // the heading is the first thing written.
    EXPECT_EQ(console.find(esc + "[13;15H" + esc + "[0J" + "辞書番号： 2"), 0u);
    // the records come from the second dictionary's data file
    EXPECT_NE(console.find(entry_line(15, 1, "名　詞", "土手")), std::string::npos);
    EXPECT_NE(console.find(entry_line(16, 2, "副　詞", "岸に")), std::string::npos);
    EXPECT_EQ(console.find("銀行"), std::string::npos);
}

TEST(PosName, NamesByCodeAndVerbType) {
    // The attribute matters only for code 6: 1 and 2 give the intransitive name, the other values
    // tried, 0 included, the transitive one. Codes outside 1 to 10 get the catch-all name.
    struct Case {
        int pos;
        int attr;
        const char* name;
    } cases[] = {
        {1, 0, "名　詞"}, {2, 0, "冠　詞"},  {3, 0, "代名詞"},  {4, 0, "形容詞"}, {5, 0, "副　詞"},
        {6, 1, "自動詞"}, {6, 2, "自動詞"},  {6, 3, "他動詞"},  {6, 4, "他動詞"}, {6, 5, "他動詞"},
        {6, 0, "他動詞"}, {7, 0, "助動詞"},  {8, 0, "接続詞"},  {9, 0, "前置詞"}, {10, 0, "間投詞"},
        {0, 0, "その他"}, {11, 0, "その他"}, {-1, 0, "その他"}, {1, 2, "名　詞"},
    };
    for (const Case& c : cases) {
        DictEntry entry{};
        entry.pos = static_cast<std::int16_t>(c.pos);
        entry.attr = static_cast<std::uint16_t>(c.attr);
        char buffer[8];
        // Filled with a non-zero byte so that a missing terminator cannot be hidden by a stray
        // zero.
        std::memset(buffer, 'X', sizeof buffer);
        pos_name(&entry, buffer);
        EXPECT_STREQ(buffer, c.name) << c.pos << "/" << c.attr;
        // The list's columns rely on names of exactly 6 bytes.
        EXPECT_EQ(std::strlen(buffer), 6u);
    }
}

}  // namespace
}  // namespace ej
