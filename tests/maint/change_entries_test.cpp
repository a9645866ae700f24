/*
 * Drives change_entries with scripted keystrokes over small dictionaries built afresh in each
 * test, then checks what it left on the screen and in the index, the data file and the change
 * counters. Entries are registered first, and since each record takes 78 bytes and is appended,
 * the offsets 0, 78 and 156 identify the first, second and third one registered. A key's index
 * slots run newest first, so list number 1 means the highest offset until a reorder exchanges
 * record contents.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "maint/maint.h"
#include "maint/maint_fixture.h"

namespace ej {
namespace {

// Strings rather than chars, so that a literal such as "cat" can be joined to them with + to form
// a script.
const std::string ret(1, test::key_return), down(1, test::key_down), up(1, test::key_up),
    esc(1, test::key_escape);

class ChangeEntries : public test::MaintTest {
  protected:
    void run(int operation, const std::string& script) {
        with_keys(script, [&] {
            change_entries(operation, counters);
            return 0;
        });
    }
    // gtest builds a new fixture for each test, so counts start at zero there but add up over
    // several runs within one test. Index 0 belongs to dictionary 1.
    ChangeCount counters[3] = {};
};

TEST_F(ChangeEntries, DeletingTheOnlyEntryOfAKeyRemovesTheKey) {
    load_empty(1);
    register_saved(0, "cat", test::make_entry(1, 0x003E, "猫"));
    register_saved(0, "dog", test::make_entry(1, 0x003E, "犬"));
    // The second search for "cat" belongs to the same run, so it shows that the key is gone at
    // once and leaves the note checked below.
    run(delete_entry, "cat" + ret + ret + "cat" + ret + esc);
    EXPECT_TRUE(offsets_of(0, "cat").empty());
    EXPECT_EQ(offsets_of(0, "dog"), std::vector<std::uint32_t>{78});
    EXPECT_EQ(counters[0].removed, -1);
    EXPECT_EQ(counters[0].added, 0);
    EXPECT_EQ(data_file(1).size(), 156u);  // the record stays as dead space
    // Arguments are row, column and width in half-width cells: the key padded to 32, a space, then
    // 13 for the note, 46 in all.
    EXPECT_EQ(screen.text(8, 7, 46), "cat" + std::string(29, ' ') + " は未登録です.");
}

TEST_F(ChangeEntries, DeletingOneOfSeveralEntriesKeepsTheOthers) {
    load_empty(1);
    for (const char* japanese : {"銀行", "土手", "列"})
        register_saved(0, "bank", test::make_entry(1, 0x0010, japanese));
    // Listed newest first: 1 列 (156), 2 土手 (78), 3 銀行 (0).
    run(delete_entry, "bank" + ret + "2" + ret + esc);
    EXPECT_EQ(offsets_of(0, "bank"), (std::vector<std::uint32_t>{156, 0}));
    EXPECT_EQ(counters[0].removed, -1);
}

TEST_F(ChangeEntries, ReorderingTheLastOfThreeMakesItFirst) {
    load_empty(1);
    for (const char* japanese : {"銀行", "土手", "列"})
        register_saved(0, "bank", test::make_entry(1, 0x0010, japanese));
    // Copied before the run, because afterwards offset 156 holds a different record.
    const DictEntry third = record_at(1, 156);
    std::string before = data_file(1);
    run(reorder_entry, "bank" + ret + "3" + ret + esc);
    EXPECT_EQ(test::read_file("DIC1.DBB").substr(0, 78), test::record_bytes(third));
    // The records of entries 1 and 3 changed places; the index did not change.
    EXPECT_EQ(offsets_of(0, "bank"), (std::vector<std::uint32_t>{156, 78, 0}));
    // Read through the unchanged slots 156, 78, 0, the list is now 銀行, 土手, 列: the chosen entry
    // leads and the middle one has not moved.
    EXPECT_STREQ(record_at(1, 156).japanese, "銀行");
    EXPECT_STREQ(record_at(1, 78).japanese, "土手");
    EXPECT_STREQ(record_at(1, 0).japanese, "列");
    EXPECT_EQ(data_file(1).size(), before.size());
    EXPECT_EQ(counters[0].removed, 0);
}

TEST_F(ChangeEntries, ReorderingTheFirstOrEscapingChangesNothing) {
    load_empty(1);
    for (const char* japanese : {"銀行", "土手"})
        register_saved(0, "bank", test::make_entry(1, 0x0010, japanese));
    std::string before = data_file(1);
    // Choosing entry 1 returns to the key field with nothing to exchange; the second visit leaves
    // the list by escape, and the last escape leaves the key field.
    run(reorder_entry, "bank" + ret + "1" + ret + "bank" + ret + esc + esc);
    EXPECT_EQ(data_file(1), before);
    run(delete_entry, "bank" + ret + esc + esc);
    EXPECT_EQ(offsets_of(0, "bank"), (std::vector<std::uint32_t>{78, 0}));
    EXPECT_EQ(counters[0].removed, 0);
}

TEST_F(ChangeEntries, ChangeOpensTheChosenEntryInTheEditor) {
    load_empty(1);
    register_saved(0, "bank", test::make_entry(1, 0x0010, "銀行"));
    register_saved(0, "bank", test::make_entry(1, 0x8000 | 0x0010, "土手"));
    // Entry 2 is the older one (offset 0); 無生物 is item 2 of a noun.
    run(change_entry, "bank" + ret + "2" + ret + down + down + "n" + down + "y" + ret + esc);
    // 0x0002 and not 0x0012: the old 0x0010 bit must be cleared as well as the new one set.
    EXPECT_EQ(record_at(1, 0).attr, 0x0002);
    EXPECT_EQ(record_at(1, 78).attr, 0x8000 | 0x0010);
    // An edit rewrites the record at its own offset, so it counts neither as an addition nor as a
    // removal.
    EXPECT_EQ(counters[0].added, 0);
    EXPECT_EQ(counters[0].removed, 0);
}

TEST_F(ChangeEntries, AKeyInTwoDictionariesIsHandledInTheFirst) {
    load_empty(2);
    register_saved(0, "pen", test::make_entry(1, 0x0010, "ペン"));
    register_saved(1, "pen", test::make_entry(1, 0x0010, "囲い"));
    run(delete_entry, "pen" + ret + esc);
    EXPECT_NE(console.find("辞書番号： 1"), std::string::npos);
    run(delete_entry, "pen" + ret + ret + esc);
    EXPECT_TRUE(offsets_of(0, "pen").empty());
    // Each dictionary has its own data file, so both "pen" records sit at offset 0.
    EXPECT_EQ(offsets_of(1, "pen"), std::vector<std::uint32_t>{0});
    // The total covers both runs, so -1 also proves that the escaped first run deleted nothing.
    EXPECT_EQ(counters[0].removed, -1);
    EXPECT_EQ(counters[1].removed, 0);
}

TEST_F(ChangeEntries, KeyFieldRefusesCursorKeysAndAnEmptyKey) {
    load_empty(1);
    run(delete_entry, ret + up + down + esc);
    // One bell each for return on the empty field, up and down; escape rings none.
    EXPECT_EQ(screen.bells, 3);
    EXPECT_EQ(screen.text(10, 7, 18), "削除する英単語　　");
    EXPECT_EQ(screen.find("［ESCｷｰで中止］"), 10 * 100 + 25);
}

TEST_F(ChangeEntries, TheUnregisteredNoteStaysUntilTheNextSearch) {
    load_empty(1);
    register_saved(0, "cat", test::make_entry(1, 0x003E, "猫"));
    run(change_entry, "cow" + ret + esc);
    EXPECT_NE(screen.find("cow"), 0);
    // find gives row * 100 + column, here row 8, column 40, and 0 when the text is absent.
    EXPECT_EQ(screen.find("は未登録です."), 8 * 100 + 40);
    run(change_entry, "cow" + ret + "cat" + ret + esc + esc);
    EXPECT_EQ(screen.find("は未登録です."), 0);
}

TEST_F(ChangeEntries, RefusalOfAnotherPartOfSpeechStaysAboveTheKeyLine) {
    load_empty(1);
    DictEntry in = test::make_entry(9, 0, "中に");
    register_saved(0, "in", in);
    run(change_entry, "in" + ret + ret + esc);
    EXPECT_EQ(screen.text(3, 5, 45), "名詞、動詞、形容詞、副詞以外は変更できません.");
    EXPECT_EQ(screen.text(10, 7, 18), "変更する英単語　　");
    EXPECT_EQ(data_file(1), test::record_bytes(in));
}

// A key whose slots run from the end of a leaf into the root: the search
// finds the root slot, the last of the run; the list starts at the first.
TEST_F(ChangeEntries, TheListStartsAtTheFirstSlotOfTheKey) {
    load_empty(1);
    // register_entry takes no dictionary number, so the target must be selected first.
    select_dictionary(0);
    DictEntry noun = test::make_entry(1, 0x0010, "語");
    char key[32];
    // 860 keys before "bank", 862 after it, and three "bank": the 1,725th
    // slot splits the block and the last "bank" of the leaf moves up.
    for (int i = 0; i < 860; ++i) {
        std::snprintf(key, sizeof key, "a%04d", i);
        register_entry(key, &noun);
    }
    for (int i = 0; i < 862; ++i) {
        std::snprintf(key, sizeof key, "k%04d", i);
        register_entry(key, &noun);
    }
    // The 1,722 filler keys each append a record, so the first "bank" lands at 134,316.
    const std::uint32_t first_bank = 1722 * 78;
    register_saved(0, "bank", test::make_entry(1, 0x0010, "銀行"));
    register_saved(0, "bank", test::make_entry(1, 0x0010, "土手"));
    register_saved(0, "bank", test::make_entry(1, 0x0010, "列"));
    ASSERT_NE(dict_state.header[0].root_block, 0);  // the index has two levels now
    IndexPosition found;
    ASSERT_TRUE(find_in_index("bank", &found));
    // Guards the setup: if the search ended in a leaf, the walk back from root to leaf would go
    // untested.
    ASSERT_EQ(found.block, dict_state.header[0].root_block);
    ASSERT_EQ(offsets_of(0, "bank"),
              (std::vector<std::uint32_t>{first_bank + 156, first_bank + 78, first_bank}));
    // Entry 1 is the newest, "列".
    run(delete_entry, "bank" + ret + "1" + ret + esc);
    // The slot in the root is the oldest, 銀行. A list starting there would make "1" delete
    // first_bank instead of first_bank + 156.
    EXPECT_EQ(offsets_of(0, "bank"), (std::vector<std::uint32_t>{first_bank + 78, first_bank}));
    EXPECT_NE(console.find("列"), std::string::npos);
}

}  // namespace
}  // namespace ej
