/*
 * Checks how dictionaries are loaded from a .DBA index file and a .DBB data file, changed in
 * memory and saved again. Tests build index images, write them to a test folder, call load_config,
 * then look at dict_state, the EMS memory and the files. Because dict_state and ems are global, a
 * test that repeats a successful load first resets both, or installs a new manager. Tests of
 * refused input expect an exact message, and a save that fails part-way or is interrupted must
 * leave the old index byte for byte.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "dict/dict.h"
#include "dict/dict_test_support.h"
#include "platform/ems.h"

namespace ej {
namespace {

using test::block_image;
using test::data_image;
using test::index_image;
using test::load_config;
using test::read_file;
using test::write_file;

// Builds the file pairs for the tests. make_dictionary returns the base path without an extension,
// the form that make_config and save_index take, and files_in_folder shows whether a save left
// extra files behind.
class DictionaryFilesTest : public test::DictTest {
  protected:
    // Writes base.DBA and base.DBB.
    std::string make_dictionary(const std::string& name, const std::string& index,
                                const std::string& data) {
        std::string base = path(name);
        write_file(base + ".DBA", index);
        write_file(base + ".DBB", data);
        return base;
    }
    // A sound one-block dictionary holding apple, bank, cat.
    std::string small_dictionary(const std::string& name) {
        // The header values are word count, root block and last block. Block 0 is both here, and
        // its parent is no_block, as a root's must be.
        return make_dictionary(
            name, index_image({3, 0, 0}, {block_image({"apple", "bank", "cat"}, {}, no_block)}),
            data_image(3));
    }
    std::vector<std::string> files_in_folder() {
        std::vector<std::string> names;
        DIR* dir = opendir(folder_.c_str());
        // Names beginning with a dot are skipped, which drops the folder's own . and .. entries.
        while (dirent* e = readdir(dir))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(dir);
        // readdir promises no order, so the names are sorted before they are compared with a
        // literal list.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// The name is the full path with its extension, since the message has to tell which file of the
// pair could not be opened.
std::string open_message(const std::string& name) {
    return "\n辞書ファイル " + name + " をオープンできません.";
}
std::string damaged_message(const std::string& name) {
    return "\n辞書ファイル " + name + " が壊れています.";
}

// A root over two leaves: a, b | c | d, e.
std::string two_level_index(std::int32_t word_count) {
    // Block numbers go up in fours, so the leaves are 0 and 4 and the root, stored last, is 8. The
    // root's one slot has two children: block 0 for keys before c and block 4 for keys after it.
    // Offsets are multiples of the 78-byte record: a 0, b 78, c 156, d 234, e 312.
    return index_image({word_count, 8, 8}, {block_image({"a", "b"}, {}, 8, {0, 78}),
                                            block_image({"d", "e"}, {}, 8, {234, 312}),
                                            block_image({"c"}, {0, 4}, no_block, {156})});
}

TEST_F(DictionaryFilesTest, LoadsEveryDictionaryAndKeepsItsDataFileOpen) {
    auto a = small_dictionary("A");
    auto b = make_dictionary("B", two_level_index(5), data_image(5));
    load_config(test::make_config({a, b}, 4));
    EXPECT_NE(dict_state.data_file[0], nullptr);
    EXPECT_NE(dict_state.data_file[1], nullptr);
    EXPECT_EQ(dict_state.header[1].word_count, 5);
    EXPECT_EQ(dict_state.header[1].root_block, 8);
    DictPosition position{};
    // The key e is only in the second dictionary, so the search has to go on past the first. Its
    // record is the fifth, at 4 × 78 = 312.
    ASSERT_EQ(find_key("e", &position), 1);
    EXPECT_EQ(position.dict, 1);
    EXPECT_EQ(position_offset(IndexPosition{position.block, position.slot}), 312u);
    ASSERT_EQ(find_key("bank", &position), 1);
    EXPECT_EQ(position.dict, 0);
}

TEST_F(DictionaryFilesTest, AnEmptyDictionaryLoadsNoBlock) {
    auto base = make_dictionary("E", index_image({0, no_block, no_block}, {}), "");
    // The counter is compared with a reading taken just before the load, so mappings made earlier
    // do not matter.
    const unsigned long before = ems.map_calls;
    load_config(test::make_config({base}, 1));
    EXPECT_EQ(ems.map_calls, before);
    EXPECT_EQ(dict_state.header[0].root_block, no_block);
    // Its first registration creates block 0 as the root.
    select_dictionary(0);
    insert_key("first", 0);
    EXPECT_EQ(dict_state.header[0].root_block, 0);
}

// Whether the blocks are shown from the file itself or read from it (where
// files cannot be mapped), block k holds the 65,518 bytes at 8 + 65,518 × k.
TEST_F(DictionaryFilesTest, EachBlockHoldsTheBytesOfItsPlaceInTheFile) {
    // last_block 8, no root: three blocks whose bytes tell their file offset.
    std::string image = index_image({0, no_block, 8}, {"", "", ""});
    // Filling starts after the header, which must stay valid. Each byte is bits 13 to 20 of its
    // offset times a large odd number, so the contents vary with the place and a block taken from
    // a wrong offset would not match.
    for (std::size_t i = header_bytes; i < image.size(); ++i)
        image[i] = static_cast<char>((i * 2654435761u) >> 13);
    auto base = make_dictionary("S", image, "");
    for (bool mapped : {true, false}) {
        SCOPED_TRACE(mapped ? "mapped" : "read");
        EmsOptions options;
        // Refusing file images forces the other way of loading, which reads the blocks into
        // memory. The check of the handle's image after the load proves which way was taken.
        options.fail_file_images = !mapped;
        ems_install(options);
        reset_dict_state();
        load_config(test::make_config({base}, 3));
        EXPECT_EQ(ems.handles[pager.handle].image != nullptr, mapped);
        // Reading leaves the last block resident; so does showing the file.
        EXPECT_EQ(std::memcmp(resident_block(), image.data() + 8 + 2 * block_bytes, block_bytes),
                  0);
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            // A block's number is four times its place: k = 2 is block 8, whose bytes start at 8 +
            // 2 × 65,518 = 131,044.
            make_resident(static_cast<std::int16_t>(4 * k));
            EXPECT_EQ(
                std::memcmp(resident_block(), image.data() + 8 + k * block_bytes, block_bytes), 0);
        }
    }
}

// A block changed in memory is the program's own copy: the index file stays
// as it was until the index is saved, and a save writes the change.
TEST_F(DictionaryFilesTest, AChangedBlockLeavesTheIndexFileAsItWasUntilSaved) {
    auto base = small_dictionary("C");
    const std::string before = read_file(base + ".DBA");
    load_config(test::make_config({base}, 2));
    ASSERT_NE(ems.handles[pager.handle].image, nullptr);
    select_dictionary(0);
    // Offset 0 names an existing record, so the saved index still passes the offset check when it
    // is loaded again below.
    insert_key("banana", 0);
    IndexPosition position{};
    EXPECT_EQ(find_in_index("banana", &position), 1);
    EXPECT_EQ(read_file(base + ".DBA"), before);
    save_index(0, base.c_str(), 1, 0);
    EXPECT_NE(read_file(base + ".DBA"), before);
    // With both the dictionary state and the memory cleared, the keys found next can only come
    // from the saved file.
    reset_dict_state();
    ems_reset();
    load_config(test::make_config({base}, 2));
    EXPECT_EQ(find_in_index("banana", &position), 1);
    EXPECT_EQ(find_in_index("cat", &position), 1);
}

TEST_F(DictionaryFilesTest, ExtraBytesAfterTheLastBlockAreIgnored) {
    // The header counts three words though the block holds one key; the load is expected to accept
    // the difference.
    auto base = make_dictionary(
        "X", index_image({3, 0, 0}, {block_image({"apple"}, {}, no_block)}) + "trailing junk",
        data_image(1));
    load_config(test::make_config({base}, 1));
    IndexPosition position{};
    EXPECT_EQ(find_in_index("apple", &position), 1);
}

TEST_F(DictionaryFilesTest, MemoryLeftByAnEarlierRunIsReused) {
    auto a = small_dictionary("A");
    auto b = small_dictionary("B");
    // The load has to find this handle by its name and take it over instead of allocating another,
    // so the search afterwards must give the same handle number.
    std::int16_t left = ems_leave_named_handle("EJDIC#1", 16);
    load_config(test::make_config({a, b}, 2));
    std::int16_t found = -1;
    ASSERT_EQ(ems_search_handle_name("EJDIC#1", &found), ems_ok);
    EXPECT_EQ(found, left);
    EXPECT_EQ(ems.handles[left].pages, 16);  // its own size, not 2 units
    select_dictionary(1);
    IndexPosition position{};
    EXPECT_EQ(find_in_index("cat", &position), 1);
}

TEST_F(DictionaryFilesTest, AMissingIndexFileIsReported) {
    auto base = path("NONE");
    // The data file exists, so the missing index is the only thing to report.
    write_file(base + ".DBB", "");
    EXPECT_FATAL(load_config(test::make_config({base}, 1)), 0, open_message(base + ".DBA"));
}

TEST_F(DictionaryFilesTest, AMissingDataFileIsReportedBeforeMemoryIsSetUp) {
    auto good = small_dictionary("A");
    auto base = path("B");
    write_file(base + ".DBA", index_image({0, no_block, no_block}, {}));
    // With no manager at all, a set-up before the open would have said so.
    ems_install({.installed = false});
    EXPECT_FATAL(load_config(test::make_config({base, good}, 1)), 0, open_message(base + ".DBB"));
}

TEST_F(DictionaryFilesTest, AManagerThatCannotBeSetUpIsReported) {
    auto base = small_dictionary("A");
    ems_install({.version = 0x32});
    EXPECT_FATAL(load_config(test::make_config({base}, 1)), 0, "\nEMS 設定異常です.");
}

TEST_F(DictionaryFilesTest, AnIndexLargerThanItsReservedMemoryIsAMemoryFault) {
    auto base = make_dictionary("B", two_level_index(5), data_image(5));
    // The index has three blocks and the configuration reserves room for two.
    // ThreeBlocksSaveTo196562Bytes loads the same index with room for three, so the limit is
    // exact.
    EXPECT_FATAL(load_config(test::make_config({base}, 2)), 1, "\nEMS メモリ異常です.");
}

TEST_F(DictionaryFilesTest, DamagedIndexFilesAreRefusedByName) {
    const std::string leaf = block_image({"apple"}, {}, no_block);
    std::string unterminated = leaf;
    // A block image begins with its two-byte slot count, so the first key starts at byte 2.
    // Filling all of its key_bytes leaves no terminating zero inside the key.
    std::memset(&unterminated[2], 'k', key_bytes);
    std::string no_slots = block_image({}, {}, no_block);
    std::string too_many = leaf;
    const std::int16_t big = max_slots + 1;
    std::memcpy(&too_many[0], &big, 2);
    // A block's child list can have one entry more than it has slots: entry i lies left of slot i,
    // and the extra one right of the last slot. So {no_block, 4} in a block with one slot hangs
    // block 4 to the right of that slot.
    struct Case {
        const char* what;
        std::string index;
        // Records in the data file. There are enough for the keys of the index, so that the fault
        // under test is the one that causes the refusal; only the case of an offset past the data
        // file has a key and no record.
        int records;
    } cases[] = {
        {"header cut short", std::string("\0\0\0\0\xfc", 5), 0},
        {"fewer blocks than the header says", index_image({1, 0, 4}, {leaf}), 1},
        {"last block not a multiple of four", index_image({1, 0, 2}, {leaf}), 1},
        {"negative last block", index_image({1, no_block, -8}, {}), 0},
        {"root after the last block", index_image({1, 4, 0}, {leaf}), 1},
        {"root with no slot", index_image({0, 0, 0}, {no_slots}), 0},
        {"more than 1,724 slots", index_image({1, 0, 0}, {too_many}), 1},
        {"key without its zero", index_image({1, 0, 0}, {unterminated}), 1},
        {"offset past the data file", index_image({1, 0, 0}, {leaf}), 0},
        {"root with a parent", index_image({1, 0, 0}, {block_image({"a"}, {}, 4)}), 1},
        {"child outside the loaded blocks",
         index_image({3, 4, 4}, {block_image({"a"}, {}, 4), block_image({"b"}, {0, 12}, no_block)}),
         3},
        {"child naming the root",
         index_image({3, 4, 4}, {block_image({"a"}, {}, 4), block_image({"b"}, {0, 4}, no_block)}),
         3},
        {"child used twice",
         index_image({3, 4, 4}, {block_image({"a"}, {}, 4), block_image({"b"}, {0, 0}, no_block)}),
         3},
        {"leaf missing under a root slot",
         index_image({3, 4, 4},
                     {block_image({"a"}, {}, 4), block_image({"b"}, {0, no_block}, no_block)}),
         3},
        {"child with the wrong parent",
         index_image({5, 8, 8}, {block_image({"a"}, {}, 8), block_image({"c"}, {}, 0),
                                 block_image({"b"}, {0, 4}, no_block)}),
         5},
        {"a third level",
         index_image({5, 8, 8}, {block_image({"a"}, {4}, 8), block_image({"c"}, {}, 8),
                                 block_image({"b"}, {0, 4}, no_block)}),
         5},
        {"a third level right of a leaf's last slot",
         index_image({5, 8, 8}, {block_image({"a"}, {no_block, 4}, 8), block_image({"c"}, {}, 8),
                                 block_image({"b"}, {0, 4}, no_block)}),
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case overwrites the same pair of files. The message names the index even when the
        // fault is an offset that the data file is too short for.
        auto base = make_dictionary("D", c.index, data_image(c.records));
        EXPECT_FATAL(load_config(test::make_config({base}, 4)), 0, damaged_message(base + ".DBA"));
    }
}

// In a full block, a key without its zero or an offset past the data file is
// refused wherever its slot is; the same block whose highest offset names the
// data file's last record loads.
TEST_F(DictionaryFilesTest, AFaultAnywhereInAFullBlockIsRefused) {
    std::vector<std::string> keys;
    std::vector<std::uint32_t> offsets;
    for (int i = 0; i < max_slots; ++i) {
        keys.push_back(test::numbered_key(i));
        // The offsets repeat over seven records, 0 to 468, well inside the ten written below, so
        // only the slot changed later can be at or past the limit.
        offsets.push_back(static_cast<std::uint32_t>((i % 7) * entry_bytes));
    }
    const std::string sound =
        index_image({max_slots, 0, 0}, {block_image(keys, {}, no_block, offsets)});
    // These are positions in the whole file, header included: the key of slot i is at key_at +
    // key_bytes × i, and its offset at offset_at + 4 × i.
    const std::size_t key_at = header_bytes + offsetof(IndexBlock, keys);
    const std::size_t offset_at = header_bytes + offsetof(IndexBlock, offsets);
    {
        SCOPED_TRACE("sound");
        std::string index = sound;
        // 9 × 78 = 702, and that record ends at 780, exactly the length of the data file, so this
        // is the highest offset that may pass.
        const std::uint32_t last = 9 * entry_bytes;  // the 10th and last record
        std::memcpy(&index[offset_at + 4 * 1000], &last, 4);
        auto base = make_dictionary("F", index, data_image(10));
        load_config(test::make_config({base}, 4));
        IndexPosition position{};
        EXPECT_EQ(find_in_index(test::numbered_key(1723).c_str(), &position), 1);
        reset_dict_state();
        ems_reset();
    }
    // The first slot, one in the middle and the last of the 1,724, so a check that stops early or
    // leaves out an end is caught.
    for (int slot : {0, 861, max_slots - 1}) {
        for (bool key_fault : {true, false}) {
            SCOPED_TRACE(std::to_string(slot) + (key_fault ? " key" : " offset"));
            std::string index = sound;
            if (key_fault) {
                std::memset(&index[key_at + key_bytes * slot], 'k', key_bytes);
            } else {
                // 10 × 78 − 1 = 779 is still inside the 780-byte file. Comparing the offset alone
                // with the file length would let it through; the whole record has to fit.
                const std::uint32_t past = 10 * entry_bytes - 1;  // a record cut short
                std::memcpy(&index[offset_at + 4 * slot], &past, 4);
            }
            auto base = make_dictionary("F", index, data_image(10));
            EXPECT_FATAL(load_config(test::make_config({base}, 4)), 0,
                         damaged_message(base + ".DBA"));
        }
    }
}

TEST_F(DictionaryFilesTest, SavingWritesTheSameBytesThatWereLoaded) {
    const std::string original = two_level_index(5);
    auto base = make_dictionary("R", original, data_image(5));
    load_config(test::make_config({base}, 4));
    // With both counters 0 the word count stays as it was, so the whole file can be compared.
    save_index(0, base.c_str(), 0, 0);
    EXPECT_EQ(read_file(base + ".DBA"), original);
    EXPECT_EQ(files_in_folder(), (std::vector<std::string>{"R.DBA", "R.DBB"}));
}

TEST_F(DictionaryFilesTest, ChangesSurviveASaveAndALoad) {
    auto base = small_dictionary("C");
    load_config(test::make_config({base}, 4));
    select_dictionary(0);
    // 2,000 keys are more than the 1,724 slots of a block, so the single root has to split into
    // two leaves under a new root. All of them share offset 0, a real record, so the index loads
    // again.
    for (int i = 0; i < 2000; ++i) insert_key(test::numbered_key(i).c_str(), 0);
    IndexPosition position{};
    ASSERT_EQ(find_in_index("bank", &position), 1);
    delete_slot(position);
    const auto before = test::tree_slots();
    // The removed count goes in as a negative number: 3 + 2000 − 1 = 2002 words.
    save_index(0, base.c_str(), 2000, -1);
    EXPECT_EQ(read_file(base + ".DBA").size(), 8u + 3 * 65518u);  // blocks 0, 4 and the root 8

    reset_dict_state();
    ems_reset();
    load_config(test::make_config({base}, 4));
    EXPECT_EQ(dict_state.header[0].word_count, 3 + 2000 - 1);
    select_dictionary(0);
    EXPECT_EQ(test::tree_slots(), before);
}

// The search across dictionaries trusts the word count of the last save: an
// entry registered into a dictionary saved empty is found only once its index
// has been saved with the count of the new entries.
TEST_F(DictionaryFilesTest, AnEntryRegisteredIntoADictionarySavedEmptyIsFoundAfterTheSave) {
    auto empty = make_dictionary("E", index_image({0, no_block, no_block}, {}), "");
    auto other = small_dictionary("O");
    load_config(test::make_config({empty, other}, 4));
    select_dictionary(0);
    DictEntry record{};
    std::strcpy(record.japanese, "ねこ");
    record.pos = 1;
    register_entry("cat", &record);
    // The sevens are marks: a failed search has to leave the caller's position alone, and the
    // check on dict shows that it did.
    DictPosition position{7, 7, 7};
    EXPECT_EQ(find_key("cat", &position), 0) << "the count 0 ends the search";
    EXPECT_EQ(position.dict, 7);
    EXPECT_EQ(find_key("apple", &position), 0) << "nor is the next dictionary searched";

    // The saved count rises from 0 to 1, which is enough for the same search to succeed and for
    // the next dictionary to be reached.
    save_index(0, empty.c_str(), 1, 0);
    ASSERT_EQ(find_key("cat", &position), 1);
    EXPECT_EQ(position.dict, 0);
    DictEntry read{};
    // Reading through the offset that was found shows that the registration tied the key to the
    // record it wrote.
    read_entry(0, position_offset(IndexPosition{position.block, position.slot}), &read);
    EXPECT_STREQ(read.japanese, "ねこ");
    ASSERT_EQ(find_key("apple", &position), 1);
    EXPECT_EQ(position.dict, 1);
}

TEST_F(DictionaryFilesTest, ThreeBlocksSaveTo196562Bytes) {
    auto base = make_dictionary("T", two_level_index(5), data_image(5));
    load_config(test::make_config({base}, 3));
    save_index(0, base.c_str(), 1, 0);
    // 8 header bytes and 3 × 65,518 bytes of blocks.
    EXPECT_EQ(read_file(base + ".DBA").size(), 196562u);
}

TEST_F(DictionaryFilesTest, WordCountGrowsByTheSumOfTheCounters) {
    // The removed count is normally negative, and the save adds both counters to the stored count.
    // In the last case 32767 + 1 wraps to −32768, so 5 becomes −32763.
    struct Case {
        std::int32_t stored;
        std::int16_t added, removed;
        std::int32_t saved;
    } cases[] = {
        {100, 5, -2, 103},     {100, 1, -1, 100},        {0, 120, 0, 120},
        {10, 0, -3, 7},        {70000, 0, -1, 69999},     // the stored count is 32-bit
        {0, 30000, -30000, 0}, {5, 32767, 1, 5 - 32768},  // the sum is a 16-bit value widened with
                                                          // its sign
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        reset_dict_state();
        ems_reset();
        // Stored counts such as 70000 do not match the one key in the block; the load has to take
        // the header's count as it is.
        auto base = make_dictionary(
            "W", index_image({c.stored, 0, 0}, {block_image({"apple"}, {}, no_block)}),
            data_image(1));
        load_config(test::make_config({base}, 1));
        save_index(0, base.c_str(), c.added, c.removed);
        EXPECT_EQ(dict_state.header[0].word_count, c.saved);
        DictHeader stored{};
        // The temporary string from read_file lives until this statement ends, so its bytes are
        // still there for the copy. The count is checked in memory and in the file, since the save
        // must update both.
        std::memcpy(&stored, read_file(base + ".DBA").data(), header_bytes);
        EXPECT_EQ(stored.word_count, c.saved);
    }
}

TEST_F(DictionaryFilesTest, SaveWritesItsOwnDictionaryWhicheverIsSelected) {
    auto a = make_dictionary("A", two_level_index(5), data_image(5));
    auto b = small_dictionary("B");
    const std::string original_a = read_file(a + ".DBA");
    load_config(test::make_config({a, b}, 4));
    // B is selected while A is saved. Blocks taken from the selected dictionary would put B's
    // content into A's file, and with both counters 0 the file may not change at all.
    select_dictionary(1);
    save_index(0, a.c_str(), 0, 0);
    EXPECT_EQ(read_file(a + ".DBA"), original_a);
}

TEST_F(DictionaryFilesTest, SaveLeavesTheBaseNameAndThePermissionsAsTheyWere) {
    auto base = small_dictionary("P");
    // A newly created file would not normally get mode 0640, so finding it afterwards shows that
    // the save carried the old permissions over.
    ASSERT_EQ(chmod((base + ".DBA").c_str(), 0640), 0);
    load_config(test::make_config({base}, 1));
    // The name is passed in a char array, so a save that edited it in place would show in the
    // comparison below.
    char name[32] = {};
    std::snprintf(name, sizeof name, "%s", base.c_str());
    save_index(0, name, 1, 0);
    EXPECT_EQ(std::string(name), base);
    struct stat st;
    ASSERT_EQ(stat((base + ".DBA").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(DictionaryFilesTest, AFailedWriteIsReportedAndLeavesTheOldIndex) {
    auto base = make_dictionary("F", two_level_index(5), data_image(5));
    const std::string original = read_file(base + ".DBA");
    load_config(test::make_config({base}, 4));
    // The file-size limit makes the writes fail part-way, like a full disk.
    auto limited_save = [&] {
        // Going over the limit raises SIGXFSZ, which by default ends the process. Once it is
        // ignored, the write returns an error that the save can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // The index needs 196,562 bytes. The header and first block take 65,526, so the limit of
        // 100,000 falls inside the second block.
        rlimit limit{100000, 100000};
        setrlimit(RLIMIT_FSIZE, &limit);
        save_index(0, base.c_str(), 1, 0);
    };
    // This text carries the extension alone, so open_message with the full path does not produce
    // it.
    EXPECT_FATAL(limited_save(), 0, "\n辞書ファイル .DBA をオープンできません.");
    EXPECT_EQ(read_file(base + ".DBA"), original);
    // No partly written file may stay beside the pair.
    EXPECT_EQ(files_in_folder(), (std::vector<std::string>{"F.DBA", "F.DBB"}));
}

TEST_F(DictionaryFilesTest, AnUnwritableFolderIsReported) {
    // The folder in this path is never created, so the save cannot make a file there. The
    // dictionary itself is loaded from a sound pair elsewhere.
    auto base = path("missing/N");
    load_config(test::make_config({small_dictionary("N")}, 1));
    EXPECT_FATAL(save_index(0, base.c_str(), 1, 0), 0, "\n辞書ファイル .DBA をオープンできません.");
}

// Plays a sudden end of the program when set as dict_state.before_replace: _exit runs no exit
// handlers and flushes no streams. Code 3 tells this end from others.
void end_before_replace() {
    _exit(3);
}

TEST_F(DictionaryFilesTest, ASaveInterruptedBeforeTheRenameLeavesTheOldIndexLoadable) {
    auto base = make_dictionary("I", two_level_index(5), data_image(5));
    const std::string original = read_file(base + ".DBA");
    load_config(test::make_config({base}, 4));
    select_dictionary(0);
    insert_key("zebra", 0);
    dict_state.before_replace = end_before_replace;
    // EXPECT_EXIT runs the save in a child process, so the hook ends only the child, and exit code
    // 3 proves it was reached. The parent still has the hook set and must clear it.
    EXPECT_EXIT(save_index(0, base.c_str(), 1, 0), ::testing::ExitedWithCode(3), "");
    dict_state.before_replace = nullptr;
    EXPECT_EQ(read_file(base + ".DBA"), original);

    reset_dict_state();
    ems_reset();
    load_config(test::make_config({base}, 4));
    select_dictionary(0);
    IndexPosition position{};
    EXPECT_EQ(find_in_index("e", &position), 1);
    // The new key was only in memory, so its absence shows that the old index was loaded.
    EXPECT_EQ(find_in_index("zebra", &position), 0);
}

TEST_F(DictionaryFilesTest, CloseDataFilesClosesEveryDictionary) {
    auto a = small_dictionary("A");
    auto b = small_dictionary("B");
    load_config(test::make_config({a, b}, 1));
    // Closing also has to clear the pointers, so that a closed file is not taken for an open one.
    close_data_files();
    EXPECT_EQ(dict_state.data_file[0], nullptr);
    EXPECT_EQ(dict_state.data_file[1], nullptr);
}

}  // namespace
}  // namespace ej
