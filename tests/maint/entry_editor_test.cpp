/*
 * Plays scripted keystrokes into the entry editor and checks what it leaves in the data file, the
 * index and on the screen. A test loads empty dictionaries, may store an entry to be changed, runs
 * the editor through one helper, then reads the record back and compares it. The editor's result
 * is the number of entries it wrote: 0 after an escape or a refusal, 1 for a single word, the line
 * count for a bulk file. Dictionary numbers count from 1 in the key scripts and file names but
 * from 0 in the index helpers and dict_state, so dictionary 2 is index 1.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "maint/entry_form.h"
#include "maint/maint.h"
#include "maint/maint_fixture.h"

namespace ej {
namespace {

using test::key_back;
using test::key_down;
using test::key_escape;
using test::key_return;
using test::key_up;

// Joins single keys and typed text into one script. The parts are std::string so that literals
// such as "apple" can stand beside the one-character key constants.
std::string keys(std::initializer_list<std::string> parts) {
    std::string s;
    for (const std::string& p : parts) s += p;
    return s;
}
const std::string ret(1, key_return), down(1, key_down), up(1, key_up), esc(1, key_escape);
// The parentheses select the count-and-character constructor; braces would be read as a list of
// two characters.
std::string downs(int n) {
    return std::string(n, key_down);
}

class EntryEditor : public test::MaintTest {
  protected:
    // Registering has no existing entry to point at, hence the default position with no_block. A
    // change passes the result of position_of instead.
    int edit(int mode, const std::string& script, IndexPosition position = {no_block, 0}) {
        return with_keys(script, [&] { return entry_editor(mode, position); });
    }
    // The index search takes no dictionary argument and works on the selected one, so the
    // selection must come first. It also stays in force afterwards, which the change tests rely on
    // when the editor then runs. A missing key is reported by EXPECT, because ASSERT cannot be
    // used in a function that returns a value.
    IndexPosition position_of(int d, const char* key) {
        select_dictionary(d);
        IndexPosition p{no_block, 0};
        EXPECT_TRUE(find_in_index(key, &p)) << key;
        return p;
    }
};

TEST_F(EntryEditor, NewNounWithTheDefaultsIsWrittenByteForByte) {
    load_empty(1);
    // The first two Returns accept the offered dictionary 1 and part of speech 1 (noun); the last
    // one, on the Japanese text, saves.
    int result = edit(register_one, keys({ret, ret, "apple", ret, "りんご", ret}));
    EXPECT_EQ(result, 1);
    // Starting from all zeros makes the comparison cover the unused bytes behind the text as well.
    DictEntry expected{};
    expected.pos = 1;
    expected.attr = 0x003E;
    std::strcpy(expected.japanese, "りんご");
    // On the disk at once, not only in the data file's buffer.
    EXPECT_EQ(test::read_file("DIC1.DBB"), test::record_bytes(expected));
    // Index offsets are byte positions in the data file, so the first record has offset 0.
    EXPECT_EQ(offsets_of(0, "apple"), std::vector<std::uint32_t>{0});
    EXPECT_EQ(dict_state.current, 0);
    EXPECT_EQ(dict_state.header[0].word_count, 0);  // counted when the index is saved
}

TEST_F(EntryEditor, NewVerbWithTheDefaultsIsWrittenByteForByte) {
    load_empty(1);
    // After the Japanese text one down reaches the base form, and Return saves from there too.
    int result = edit(register_one, keys({ret, "2", ret, "ran", ret, "走る", down, "run", ret}));
    EXPECT_EQ(result, 1);
    DictEntry expected{};
    std::strcpy(expected.base_form, "run");
    // The number typed for a verb is 2, but the record stores 6: menu numbers and stored parts of
    // speech are different codes.
    expected.pos = 6;
    // For a verb this field holds the verb type, here the default 3, and not attribute bits as for
    // a noun.
    expected.attr = 3;
    expected.subj_attr = 0x003E;
    expected.obj_attr = 0x003E;
    expected.comp_attr = 0;
    expected.codes[0] = 'K';
    expected.codes[1] = 'L';
    // A verb's conjugation class is kept as a digit in the first byte of the Japanese field, so
    // its text starts one byte later.
    expected.japanese[0] = '4';
    std::strcpy(expected.japanese + 1, "走る");
    EXPECT_EQ(data_file(1), test::record_bytes(expected));
    EXPECT_EQ(offsets_of(0, "ran"), std::vector<std::uint32_t>{0});
}

TEST_F(EntryEditor, AnswersTypedOnTheGrammarBlockReachTheRecord) {
    load_empty(1);
    // 過去形 y, 知覚動詞 y, subject 人間 n, complement 植物 y; class 2, type 5.
    std::string script = keys({ret, "2", ret, "see", ret});
    // Counting from the Japanese text as item 0, the stops are 4 (past), 8 (perception), 9
    // (class), 10 (type), 13 (human subject) and 25 (plant complement). Typing an answer does not
    // move the cursor, so each step needs its own downs.
    script += downs(4) + "y" + downs(4) + "Y" + down + "2" + down + "5" + downs(3) + "n" +
              downs(12) + "y" + ret;
    ASSERT_EQ(edit(register_one, script), 1);
    DictEntry e = record_at(1, 0);
    EXPECT_EQ(e.codes[0], 'J');  // perception wins over the base form
    EXPECT_EQ(e.codes[1], 'L');
    EXPECT_EQ(e.codes[2], 'M');
    EXPECT_EQ(e.codes[3], 0);
    EXPECT_EQ(e.japanese[0], '2');
    EXPECT_EQ(e.attr, 5);
    // The default 0x003E without the human bit 0x0002.
    EXPECT_EQ(e.subj_attr, 0x003C);
    EXPECT_EQ(e.obj_attr, 0x003E);
    EXPECT_EQ(e.comp_attr, 0x0008);
    EXPECT_EQ(screen.bells, 0);
}

TEST_F(EntryEditor, CursorKeysWrapAroundTheItems) {
    load_empty(1);
    // Up from the Japanese text reaches 時間, the last noun item; down from it
    // comes back to the text.
    ASSERT_EQ(edit(register_one, keys({ret, ret, "day", ret, up, "y", down, "日", ret})), 1);
    DictEntry e = record_at(1, 0);
    // 0x0400 is the time bit, added to the five bits a new noun has by default.
    EXPECT_EQ(e.attr, 0x003E | 0x0400);
    EXPECT_STREQ(e.japanese, "日");
}

TEST_F(EntryEditor, TheChosenDictionaryReceivesTheEntry) {
    load_empty(2);
    ASSERT_EQ(edit(register_one, keys({"2", ret, ret, "cat", ret, "猫", ret})), 1);
    EXPECT_EQ(dict_state.current, 1);
    EXPECT_EQ(data_file(1), "");
    EXPECT_EQ(data_file(2).size(), 78u);
    // Offsets start again at 0 in each dictionary's own data file.
    EXPECT_EQ(offsets_of(1, "cat"), std::vector<std::uint32_t>{0});
    EXPECT_TRUE(offsets_of(0, "cat").empty());
}

TEST_F(EntryEditor, OutOfRangeHeadingNumbersAreAskedAgain) {
    load_empty(2);
    // Dictionary 3 of 2 and 0, part of speech 5 and 0: each refused with the
    // bell; then dictionary 2, adverb.
    int result = edit(register_one, keys({"3", ret, "0", down, "2", ret, "5", ret, "0", ret, "4",
                                          ret, "fast", ret, "速く", ret}));
    EXPECT_EQ(result, 1);
    // One bell for each refusal: dictionary 3 and 0, then part of speech 5 and 0. The second was
    // left with down, so the range check does not depend on Return.
    EXPECT_EQ(screen.bells, 4);
    EXPECT_EQ(data_file(1), "");
    DictEntry e = record_at(2, 0);
    EXPECT_EQ(e.pos, 5);
    EXPECT_EQ(e.codes[0], '<');
    EXPECT_STREQ(e.japanese, "速く");
}

TEST_F(EntryEditor, VerbClassAndTypeOutOfRangeAreAskedAgain) {
    load_empty(1);
    std::string script = keys({ret, "2", ret, "be", ret, "である", down, "be", down});
    // Seven downs lead from the first grammar item to the class. There 5 is refused and 0
    // accepted; on the type 6 and 0 are refused and 2 saves, which makes three bells.
    script += downs(7) + "5" + ret + "0" + down + "6" + down + "0" + ret + "2" + ret;
    ASSERT_EQ(edit(register_one, script), 1);
    EXPECT_EQ(screen.bells, 3);
    DictEntry e = record_at(1, 0);
    EXPECT_EQ(e.japanese[0], '0');  // the "ある" class may be typed
    EXPECT_STREQ(e.japanese + 1, "である");
    EXPECT_EQ(e.attr, 2);
}

TEST_F(EntryEditor, EscapeAnywhereWritesNothing) {
    // One script for each stage, so that an entry half filled in is abandoned at every kind of
    // field.
    const std::string scripts[] = {
        esc,                                               // dictionary number
        keys({ret, esc}),                                  // part of speech
        keys({ret, ret, "word", esc}),                     // English word
        keys({ret, ret, "word", ret, "語", esc}),          // Japanese text
        keys({ret, "2", ret, "go", ret, downs(20), esc}),  // a verb's grammar item
    };
    for (const std::string& script : scripts) {
        SCOPED_TRACE(script.size());
        // All rounds share one fixture, so each begins with fresh, empty dictionaries and cannot
        // see what an earlier one left.
        restart();
        load_empty(1);
        EXPECT_EQ(edit(register_one, script), 0);
        EXPECT_EQ(data_file(1), "");
        EXPECT_TRUE(offsets_of(0, "word").empty());
        EXPECT_TRUE(offsets_of(0, "go").empty());
    }
}

TEST_F(EntryEditor, AnEmptyWordIsRegisteredUnderTheEmptyKey) {
    load_empty(1);
    // The third Return leaves the English word empty, which is accepted as a key like any other.
    ASSERT_EQ(edit(register_one, keys({ret, ret, ret, "空", ret})), 1);
    EXPECT_EQ(offsets_of(0, ""), std::vector<std::uint32_t>{0});
}

// Every item's field sits on what the grammar block shows for it: an answer
// between "［" and "］", a number, the start of a text.
TEST_F(EntryEditor, ItemFieldsSitOnTheirDrawnPlaces) {
    load_empty(1);
    // The loop value serves both as the number typed into the heading and as the argument for the
    // form and item table. Each round ends with escape, so nothing is stored between rounds.
    for (int pos = edit_noun; pos <= edit_adverb; ++pos) {
        SCOPED_TRACE(pos);
        edit(register_one, keys({ret, std::to_string(pos), ret, "w", ret, "語", esc}));
        // This local copy hides the fixture's member of the same name. It holds the form as it
        // stood before the editor cleared the screen.
        test::VirtualScreen screen = screen_before_clear();
        EditForm form = default_form(pos);
        ItemTable table = edit_items(pos);
        for (int i = 0; i < table.count; ++i) {
            const EditItem& item = table.items[i];
            SCOPED_TRACE(i);
            // An item's column is that of the field itself. The full-width bracket takes two
            // columns, so it starts two to the left.
            EXPECT_EQ(screen.text(item.row, item.column - 2, 2), "［");
            std::string shown = screen.text(item.row, item.column, 1);
            switch (item.kind) {
                case ItemKind::answer:
                    EXPECT_EQ(shown, form.answers[item.answer]);
                    EXPECT_EQ(screen.text(item.row, item.column + 1, 2), "］");
                    break;
                case ItemKind::conj_class:
                    EXPECT_EQ(shown, "4");
                    break;
                case ItemKind::verb_type:
                    EXPECT_EQ(shown, "3");
                    break;
                case ItemKind::japanese:
                    EXPECT_EQ(screen.text(item.row, item.column, 2), "語");
                    break;
                case ItemKind::base_form:
                    EXPECT_EQ(shown, " ");
                    break;
            }
        }
    }
}

TEST_F(EntryEditor, HeadingRowsAndBulkLabel) {
    load_empty(1);
    edit(register_one, keys({ret, "2", ret, "take", ret, esc}));
    screen = screen_before_clear();
    EXPECT_EQ(screen.text(1, 65, 6), "翔文堂");
    EXPECT_EQ(screen.text(3, 5, 15), "辞　書  ［1］  ");
    // find gives row times 100 plus column, here row 3, column 20, and 0 when the text is not on
    // the screen.
    EXPECT_EQ(screen.find("1  第１辞書"), 3 * 100 + 20);
    EXPECT_EQ(screen.text(4, 5, 11), "品　詞  ［2");
    EXPECT_EQ(screen.text(5, 5, 14), "英　語  ［take");
    EXPECT_EQ(screen.text(6, 5, 10), "日本語  ［");
    EXPECT_EQ(screen.text(7, 5, 10), "原　形  ［");
    EXPECT_EQ(screen.find("5　授与動詞"), 19 * 100 + 5);
    // In bulk mode the third heading field asks for a file name instead of an English word.
    edit(register_bulk, keys({ret, "2", ret, "WORDS.TXT", ret, esc}));
    screen = screen_before_clear();
    EXPECT_EQ(screen.text(5, 5, 19), "ﾌｧｲﾙ名  ［WORDS.TXT");
    EXPECT_EQ(screen.find("日本語"), 0);  // the texts come from the file
    EXPECT_EQ(screen.find("原　形"), 0);
}

TEST_F(EntryEditor, BulkRegistrationUsesTheTemplateForEveryLine) {
    load_empty(1);
    test::write_file("WORDS.TXT", "went ; go ; 行く ;\r\ntook;take;取る;\r\n");
    // The verb template's first item is 原形: Return there saves.
    int result = edit(register_bulk, keys({ret, "2", ret, "WORDS.TXT", ret, ret}));
    EXPECT_EQ(result, 2);
    // Two records of 78 bytes; the second therefore starts at offset 78.
    EXPECT_EQ(test::read_file("DIC1.DBB").size(), 156u);
    DictEntry went = record_at(1, 0);
    // Word, base form and Japanese text come from the line, without the blanks around them. Part
    // of speech, type, class and codes come from the template.
    EXPECT_STREQ(went.base_form, "go");
    EXPECT_EQ(went.pos, 6);
    EXPECT_EQ(went.attr, 3);
    EXPECT_EQ(went.japanese[0], '4');
    EXPECT_STREQ(went.japanese + 1, "行く");
    EXPECT_EQ(went.codes[0], 'K');
    EXPECT_EQ(went.codes[1], 'L');
    EXPECT_EQ(offsets_of(0, "went"), std::vector<std::uint32_t>{0});
    EXPECT_EQ(offsets_of(0, "took"), std::vector<std::uint32_t>{78});
}

TEST_F(EntryEditor, BulkModeNeverReachesTheTexts) {
    load_empty(1);
    test::write_file("W.TXT", "apple;;りんご;\n");
    // Eight downs from 抽象物 wrap back to 抽象物, not to the Japanese text.
    int result = edit(register_bulk, keys({ret, ret, "W.TXT", ret, downs(8), "n", ret}));
    EXPECT_EQ(result, 1);
    DictEntry e = record_at(1, 0);
    // The default 0x003E without the abstract bit 0x0020, which shows that the "n" landed on the
    // first answer.
    EXPECT_EQ(e.attr, 0x001E);
    EXPECT_STREQ(e.japanese, "りんご");
    EXPECT_STREQ(e.base_form, "");
    // Up from 抽象物 goes to 時間.
    restart();
    load_empty(1);
    test::write_file("W.TXT", "day;;日;\n");
    ASSERT_EQ(edit(register_bulk, keys({ret, ret, "W.TXT", ret, up, "y", ret})), 1);
    EXPECT_EQ(record_at(1, 0).attr, 0x003E | 0x0400);
}

TEST_F(EntryEditor, BulkVerbItemsSkipTheJapaneseTextAndTheBaseForm) {
    load_empty(1);
    test::write_file("V.TXT", "went;go;行く;\n");
    // The first item is 原形: up from it reaches the last complement answer
    // (植物), down from there comes back to 原形, not to a text.
    int result = edit(register_bulk, keys({ret, "2", ret, "V.TXT", ret, up, "y", down, "n", ret}));
    EXPECT_EQ(result, 1);
    DictEntry e = record_at(1, 0);
    EXPECT_EQ(e.comp_attr, 0x0008);
    // Clearing this answer leaves its byte zero; the present-form code keeps its own second byte
    // and does not move up.
    EXPECT_EQ(e.codes[0], 0);  // 原形 answered n
    EXPECT_EQ(e.codes[1], 'L');
    EXPECT_STREQ(e.base_form, "go");
    EXPECT_EQ(e.japanese[0], '4');
    EXPECT_STREQ(e.japanese + 1, "行く");
}

TEST_F(EntryEditor, BulkRegistrationOfAMissingFileRegistersNothing) {
    load_empty(1);
    // The missing file stops nothing while the form is filled in; it only shows in the result 0
    // and the message.
    EXPECT_EQ(edit(register_bulk, keys({ret, ret, "NONE.TXT", ret, ret})), 0);
    EXPECT_EQ(data_file(1), "");
    EXPECT_NE(console.find("辞書データ・ファイルをオープンできません."), std::string::npos);
}

TEST_F(EntryEditor, ChangeKeepsAttributeBitsTheScreenDoesNotShow) {
    load_empty(1);
    DictEntry dog = test::make_entry(1, 0x8000 | 0x003E | 0x0200, "犬");
    register_saved(0, "dog", dog);
    // Items: 0 text, 1 抽象物, 2 無生物, 3 人間.
    int result = edit(change_one, keys({downs(3), "n", ret}), position_of(0, "dog"));
    EXPECT_EQ(result, 1);
    DictEntry expected = dog;
    // Only the human bit 0x0002 goes. 0x8000 has no item on the screen, and 0x0200 has one that
    // was left alone.
    expected.attr = 0x8000 | 0x003C | 0x0200;
    // The file is still exactly one record long, so the change was written over the old record and
    // not appended.
    EXPECT_EQ(test::read_file("DIC1.DBB"), test::record_bytes(expected));
    EXPECT_EQ(offsets_of(0, "dog"), std::vector<std::uint32_t>{0});
}

TEST_F(EntryEditor, ChangeShowsTheEntryAndAsksNoHeading) {
    load_empty(2);
    DictEntry go = test::make_entry(6, 2, "");
    std::strcpy(go.base_form, "go");
    // The class digit must come before the text, so the two are filled in by hand after making an
    // entry with an empty text.
    go.japanese[0] = '1';
    std::strcpy(go.japanese + 1, "行く");
    register_saved(1, "went", go);
    // Typed digits land in the Japanese text, not in a heading field.
    int result = edit(change_one, keys({"x", esc}), position_of(1, "went"));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(data_file(2), test::record_bytes(go));
    select_dictionary(1);
    result = edit(change_one, keys({"x", ret}), position_of(1, "went"));
    EXPECT_EQ(result, 1);
    // The text opens with the cursor behind its last character, so the typed letter is appended.
    EXPECT_STREQ(record_at(2, 0).japanese + 1, "行くx");
    EXPECT_EQ(dict_state.current, 1);
}

TEST_F(EntryEditor, ChangeOfAClassZeroVerbSavesClassOne) {
    load_empty(1);
    DictEntry be = test::make_entry(6, 1, "");
    be.japanese[0] = '0';
    std::strcpy(be.japanese + 1, "である");
    be.codes[0] = 'K';
    register_saved(0, "be", be);
    IndexPosition p = position_of(0, "be");
    edit(change_one, esc, p);
    EXPECT_EQ(screen_before_clear().text(13, 15, 1), "1");
    // Return alone is enough to rewrite the record, so saving an untouched verb of class 0 does
    // change it.
    ASSERT_EQ(edit(change_one, ret, position_of(0, "be")), 1);
    EXPECT_EQ(record_at(1, 0).japanese[0], '1');
}

TEST_F(EntryEditor, ChangeOfAVerbWithAnUnusableTypeAsksForTheType) {
    load_empty(1);
    DictEntry odd = test::make_entry(6, 0, "");
    odd.japanese[0] = '1';
    register_saved(0, "odd", odd);
    // The first Return is refused because type 0 is out of range; it rings the bell and moves to
    // the type, where 3 is then accepted.
    int result = edit(change_one, keys({ret, "3", ret}), position_of(0, "odd"));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(screen.bells, 1);
    EXPECT_EQ(record_at(1, 0).attr, 3);
}

TEST_F(EntryEditor, OtherPartsOfSpeechAreRefused) {
    load_empty(1);
    DictEntry in = test::make_entry(9, 0x0200, "中に");
    register_saved(0, "in", in);
    int result = edit(change_one, keys({"x", ret}), position_of(0, "in"));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(screen.text(3, 5, 45), "名詞、動詞、形容詞、副詞以外は変更できません.");
    // The row below the message stays empty: the form is not drawn for a refused entry.
    EXPECT_EQ(screen.line(4), "");
    EXPECT_EQ(data_file(1), test::record_bytes(in));
}

}  // namespace
}  // namespace ej
