/*
 * Tests register_file, which turns text lines of the form key;base;japanese; into dictionary
 * entries. The fixture opens a dictionary in memory, writes the lines to a scratch file and
 * registers them with a template entry that supplies what a line does not carry, such as part of
 * speech and attributes. The tests then compare the index slots (key and data offset) with the
 * expected ones and read entries back by offset. A record takes 78 bytes, so with an empty data
 * file the third accepted line is at offset 156.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dict/dict.h"
#include "dict/dict_test_support.h"
#include "platform/platform.h"

namespace ej {
namespace {

using test::SlotView;

class BulkRegistrationTest : public test::DictTest {
  protected:
    void SetUp() override {
        // The base SetUp resets the dictionary state, so it has to run before the dictionary is
        // opened; the other way round the open dictionary would be lost.
        test::DictTest::SetUp();
        test::open_memory_dictionary(0, 8);
        console_capture(&console);
    }
    // Registers the file's bytes with the template; returns the count.
    int register_text(const std::string& text, const DictEntry& template_entry) {
        std::string name = path("WORDS.TXT");
        test::write_file(name, text);
        return register_file(name.c_str(), &template_entry);
    }
    DictEntry entry_at(std::uint32_t offset) {
        DictEntry e = {};
        // The 0 is fixed: this reads dictionary 0 whichever one is selected, so the offset must
        // belong to that one.
        read_entry(0, offset, &e);
        return e;
    }
    std::string console;
};

DictEntry noun_template() {
    DictEntry e = {};
    e.pos = pos_noun;
    e.attr = attr_inanimate;
    return e;
}

DictEntry verb_template(char conjugation) {
    DictEntry e = {};
    e.pos = pos_verb;
    e.attr = 3;
    e.subj_attr = attr_human;
    e.codes[0] = 75;
    e.codes[1] = 76;
    // The conjugation digit fills the first byte of the Japanese field. Registration keeps it and
    // puts the line's text behind it, which leaves a verb one byte less for its text than a noun.
    e.japanese[0] = conjugation;
    return e;
}

TEST_F(BulkRegistrationTest, ANounLineTakesItsKeyAndJapaneseAndTheTemplatesFields) {
    EXPECT_EQ(register_text("apple;;りんご;\n", noun_template()), 1);
    EXPECT_EQ(test::tree_slots(), (std::vector<SlotView>{{"apple", 0}}));
    DictEntry e = entry_at(0);
    EXPECT_STREQ(e.base_form, "");
    EXPECT_STREQ(e.japanese, "りんご");
    EXPECT_EQ(e.pos, pos_noun);
    EXPECT_EQ(e.attr, attr_inanimate);
}

TEST_F(BulkRegistrationTest, AVerbLineKeepsTheConjugationDigitBeforeItsText) {
    EXPECT_EQ(register_text("went ; go ; 行く ;\n", verb_template('1')), 1);
    EXPECT_EQ(test::tree_slots(), (std::vector<SlotView>{{"went", 0}}));
    DictEntry e = entry_at(0);
    EXPECT_STREQ(e.base_form, "go");
    EXPECT_EQ(e.japanese[0], '1');
    EXPECT_STREQ(e.japanese + 1, "行く");
    EXPECT_EQ(e.codes[0], 75);
    EXPECT_EQ(e.subj_attr, attr_human);
}

TEST_F(BulkRegistrationTest, BlanksTabsAndStarsAreDroppedEverywhere) {
    EXPECT_EQ(
        register_text("look after;;世話をする;\nlook+after+;;世話をする;\n*big\tcat*;;大猫;\n",
                      noun_template()),
        3);
    // The slots are in key order while the offsets tell the line order: bigcat came third, so 2 ×
    // 78 = 156. The plus signs are kept, and '+' (2Bh) sorts before 'a' (61h), which puts
    // look+after+ ahead of lookafter.
    EXPECT_EQ(test::tree_slots(),
              (std::vector<SlotView>{{"bigcat", 156}, {"look+after+", 78}, {"lookafter", 0}}));
}

TEST_F(BulkRegistrationTest, ProgressIsShownOnRow25ForEveryEntry) {
    EXPECT_EQ(register_text("a;;あ;\nb;;い;\nc;;う;\n", noun_template()), 3);
    const std::string last = "\x1b[25;1H3 \x1b[5;31m語目を登録中です...\x1b[0m";
    ASSERT_GE(console.size(), last.size());
    // Only the tail is compared, since the earlier counts precede it in the same capture; the two
    // searches below find those.
    EXPECT_EQ(console.substr(console.size() - last.size()), last);
    EXPECT_NE(console.find("\x1b[25;1H1 \x1b[5;31m"), std::string::npos);
    EXPECT_NE(console.find("\x1b[25;1H2 \x1b[5;31m"), std::string::npos);
}

TEST_F(BulkRegistrationTest, OffsetsGrowBy78FromTheEndOfTheDataFile) {
    DictEntry existing = noun_template();
    // Two records without index slots occupy offsets 0 and 78, so the first new line must land at
    // 2 × 78 = 156.
    append_entry(0, &existing);
    append_entry(0, &existing);
    EXPECT_EQ(register_text("x;;一;\ny;;二;\r\nz;;三;\n", noun_template()), 3);
    EXPECT_EQ(test::tree_slots(), (std::vector<SlotView>{{"x", 156}, {"y", 234}, {"z", 312}}));
    EXPECT_STREQ(entry_at(234).japanese, "二");  // the CR before the LF was dropped
}

TEST_F(BulkRegistrationTest, TheSameKeyTwicePutsTheLaterLineFirst) {
    EXPECT_EQ(register_text("bank;;銀行;\nbank;;土手;\n", noun_template()), 2);
    IndexPosition position{};
    ASSERT_EQ(find_in_index("bank", &position), 1);
    // The search stops at the first of the equal keys, and a new slot goes in front of its equals,
    // so the second line (record 78) is the one found.
    EXPECT_STREQ(entry_at(position_offset(position)).japanese, "土手");
}

TEST_F(BulkRegistrationTest, IncompleteAndEmptyLinesFollowTheChosenRules) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<SlotView> slots;
        std::vector<std::string> japanese;
    } cases[] = {
        {"empty and blank lines are skipped", "\n  \n\t*\na;;あ;\n\n", {{"a", 0}}, {"あ"}},
        {"the line end closes an open third field",
         "a;;あ\nb;x;い",
         {{"a", 0}, {"b", 78}},
         {"あ", "い"}},
        {"fewer than three fields are skipped", "a\nb;\nc;;う;\n", {{"c", 0}}, {"う"}},
        {"an empty key is skipped", ";go;行く;\n;;;\n", {}, {}},
        {"bytes after the third field are dropped", "a;b;あ;extra;more\n", {{"a", 0}}, {"あ"}},
        {"a byte FFh ends the file",
         "a;;あ;\n\xff"
         "b;;い;\n",
         {{"a", 0}},
         {"あ"}},
        {"a last line without its line end counts",
         "a;;あ;\nb;;い;",
         {{"a", 0}, {"b", 78}},
         {"あ", "い"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting over for each case empties the data file too, so the expected offsets begin at
        // 0 again.
        reset_dict_state();
        test::open_memory_dictionary(0, 8);
        // A rejected line is neither counted nor given a record: "a\nb;\nc;;う;\n" returns 1 and c
        // gets offset 0.
        EXPECT_EQ(register_text(c.text, noun_template()), static_cast<int>(c.slots.size()));
        EXPECT_EQ(test::tree_slots(), c.slots);
        for (std::size_t i = 0; i < c.japanese.size(); ++i)
            EXPECT_STREQ(entry_at(78 * i).japanese, c.japanese[i].c_str());
    }
}

TEST_F(BulkRegistrationTest, OverLongFieldsAreCutAtTheirLimitsOnWholeCharacters) {
    const std::string long_key(40, 'k'), long_base(35, 'b');
    std::string long_japanese;
    for (int i = 0; i < 20; ++i) long_japanese += "語";  // 40 bytes
    // A single-byte character first makes the cut fall inside a double-byte one.
    const std::string odd_japanese = "x" + long_japanese;
    // The limits are 31 bytes for a noun and 30 for a verb, whose digit takes one. Fifteen
    // double-byte characters make 30 bytes and fit both. With the leading x a noun holds 1 + 30 =
    // 31, but a verb stops at 1 + 28 = 29, because one more character would need 31.
    struct Case {
        DictEntry template_entry;
        std::string japanese;
        std::string expected_japanese;  // as stored from the text's first byte
    } cases[] = {
        {noun_template(), long_japanese, long_japanese.substr(0, 30)},  // 31 bytes: 15 whole
        {noun_template(), odd_japanese, odd_japanese.substr(0, 31)},
        {verb_template('4'), long_japanese, long_japanese.substr(0, 30)},
        {verb_template('4'), odd_japanese, odd_japanese.substr(0, 29)},  // 30 bytes for verbs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected_japanese.size());
        reset_dict_state();
        test::open_memory_dictionary(0, 8);
        ASSERT_EQ(
            register_text(long_key + ";" + long_base + ";" + c.japanese + ";\n", c.template_entry),
            1);
        EXPECT_EQ(test::tree_slots(), (std::vector<SlotView>{{std::string(31, 'k'), 0}}));
        DictEntry e = entry_at(0);
        EXPECT_EQ(std::string(e.base_form), std::string(31, 'b'));
        const bool verb = c.template_entry.pos == pos_verb;
        EXPECT_EQ(std::string(e.japanese + (verb ? 1 : 0)), c.expected_japanese);
        if (verb) {
            EXPECT_EQ(e.japanese[0], '4');
        }
    }
}

TEST_F(BulkRegistrationTest, AFileThatCannotBeOpenedRegistersNothing) {
    DictEntry t = noun_template();
    EXPECT_EQ(register_file(path("NOFILE.TXT").c_str(), &t), 0);
    // Equality, not a search: the message must be the whole output, with no progress line before
    // or after it.
    EXPECT_EQ(console, "\n辞書データ・ファイルをオープンできません.");
    EXPECT_EQ(dict_state.header[0].root_block, no_block);
}

TEST_F(BulkRegistrationTest, RegistersIntoTheCurrentDictionary) {
    test::open_memory_dictionary(1, 8);
    select_dictionary(1);
    EXPECT_EQ(register_text("a;;あ;\n", noun_template()), 1);
    // tree_slots follows the selected dictionary, so the same call sees the new slot here and an
    // empty tree once dictionary 0 is selected again.
    EXPECT_EQ(test::tree_slots().size(), 1u);
    select_dictionary(0);
    EXPECT_EQ(test::tree_slots().size(), 0u);
}

}  // namespace
}  // namespace ej
