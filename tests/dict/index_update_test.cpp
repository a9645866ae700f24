/*
 * Checks that inserting into and deleting from the dictionary's block tree keeps it ordered,
 * balanced and complete. Tests open an in-memory dictionary, drive insert_key, delete_slot,
 * register_entry or swap_entries, then compare tree_slots with an expected list and ask tree_fault
 * for a broken invariant. Small cases pin block numbers and slot counts, hand-built two-level
 * trees reach the borrow and merge paths directly, and a random walk compares long sequences with
 * a std::map model. The tests share the global dict_state and the memory manager, so a body that
 * opens dictionary 0 repeatedly resets both before each round.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "dict/dict.h"
#include "dict/dict_test_support.h"
#include "platform/ems.h"
#include "support/random.h"

namespace ej {
namespace {

using test::block_count_of;
using test::block_keys;
using test::numbered_key;
using test::put_block;
using test::SlotView;
using test::tree_fault;
using test::tree_slots;

class IndexUpdateTest : public test::DictTest {};

DictHeader& header0() {
    return dict_state.header[0];
}

// Drops the offsets, so tests that care about order alone need not work out the offset of each
// slot.
std::vector<std::string> keys_of(const std::vector<SlotView>& slots) {
    std::vector<std::string> keys;
    for (const SlotView& s : slots) keys.push_back(s.key);
    return keys;
}

TEST_F(IndexUpdateTest, FirstKeyMakesBlockZeroTheRoot) {
    test::open_memory_dictionary(0);
    insert_key("cat", 78);
    EXPECT_EQ(header0().root_block, 0);
    EXPECT_EQ(header0().last_block, 0);
    EXPECT_EQ(tree_slots(), (std::vector<SlotView>{{"cat", 78}}));
    // resident_block reads whatever block the window shows, so block 0 is brought in first.
    make_resident(0);
    EXPECT_EQ(resident_block()->parent, no_block);
    EXPECT_EQ(resident_block()->children[0], no_block);
    EXPECT_EQ(resident_block()->children[1], no_block);
}

TEST_F(IndexUpdateTest, TheKeyAfterAFullBlockSplitsItUnderANewRoot) {
    test::open_memory_dictionary(0);
    // Offsets step by 78, the size of one record, so slot i points where record i would lie. Keys
    // arrive in ascending order and fill block 0 to its 1724 slots without a split.
    for (int i = 0; i < max_slots; ++i) insert_key(numbered_key(i).c_str(), i * 78u);
    EXPECT_EQ(header0().last_block, 0);
    EXPECT_EQ(block_count_of(0), max_slots);
    insert_key(numbered_key(max_slots).c_str(), max_slots * 78u);
    // Block 4 is the right half, block 8 the new root with one slot.
    EXPECT_EQ(header0().last_block, 8);
    EXPECT_EQ(header0().root_block, 8);
    EXPECT_EQ(block_count_of(8), 1);
    // With the extra key there are 1725 slots: 862 stay in block 0, one moves up to the root and
    // 862 go to block 4. Both halves therefore start at exactly the minimum count.
    EXPECT_EQ(block_count_of(0), min_slots);
    EXPECT_EQ(block_count_of(4), min_slots);
    make_resident(8);
    EXPECT_EQ(resident_block()->children[0], 0);
    EXPECT_EQ(resident_block()->children[1], 4);
    // The separator is the middle of the 1725 keys, index 862, which is min_slots: that many keys
    // lie before it in block 0.
    EXPECT_STREQ(resident_block()->keys[0], numbered_key(min_slots).c_str());
    EXPECT_EQ(tree_fault(), "");
    auto slots = tree_slots();
    ASSERT_EQ(slots.size(), std::size_t(max_slots + 1));
    for (int i = 0; i <= max_slots; ++i) EXPECT_EQ(slots[i], (SlotView{numbered_key(i), i * 78u}));
}

TEST_F(IndexUpdateTest, SplitPutsTheNewKeyInTheHalfItBelongsTo) {
    // The new key goes at position 0, 862, 863 or 1724 of the full block.
    for (int position : {0, 861, 862, 863, 1000, max_slots}) {
        SCOPED_TRACE(position);
        // The fixture prepares state once per test, so each round clears the memory manager and
        // the dictionary state itself; otherwise block numbers would not start from 0 again.
        ems_reset();
        reset_dict_state();
        test::open_memory_dictionary(0);
        std::vector<std::string> expected;
        for (int i = 0; i < max_slots; ++i) {
            // Even numbers from 2 upward leave an odd gap before, between and after the keys, so a
            // new key can be aimed at any position.
            std::string key = numbered_key(i * 2 + 2);
            insert_key(key.c_str(), 0);
            expected.push_back(key);
        }
        // The number position * 2 + 1 falls just before the key at index position. For 862 it is
        // 1725, between 1724 and 1726; that new key is then the middle one and becomes the root's
        // separator itself, while 861 and 863 land beside it in the left and right halves.
        std::string extra = numbered_key(position * 2 + 1);
        insert_key(extra.c_str(), 0);
        expected.insert(expected.begin() + position, extra);
        EXPECT_EQ(keys_of(tree_slots()), expected);
        EXPECT_EQ(tree_fault(), "");
        EXPECT_EQ(block_count_of(0), min_slots);
        EXPECT_EQ(block_count_of(4), min_slots);
    }
}

TEST_F(IndexUpdateTest, EqualKeysPutTheNewestFirst) {
    test::open_memory_dictionary(0);
    insert_key("bank", 0);
    insert_key("apple", 78);
    insert_key("bank", 156);
    insert_key("card", 234);
    insert_key("bank", 312);
    EXPECT_EQ(tree_slots(),
              (std::vector<SlotView>{
                  {"apple", 78}, {"bank", 312}, {"bank", 156}, {"bank", 0}, {"card", 234}}));
    IndexPosition position{};
    // A lookup has to land on the first slot of a run of equal keys, here the newest one, because
    // callers reach the older ones by stepping forward with next_position.
    ASSERT_EQ(find_in_index("bank", &position), 1);
    EXPECT_EQ(position_offset(position), 312u);
}

TEST_F(IndexUpdateTest, EqualKeysAcrossABlockBoundaryStillPutTheNewestFirst) {
    test::open_memory_dictionary(0);
    // Fill past one split with one key repeated, so that its run spans the
    // root slot and both leaves.
    for (int i = 0; i < 2000; ++i) insert_key("same", i * 78u);
    insert_key("same", 2000 * 78u);
    auto slots = tree_slots();
    ASSERT_EQ(slots.size(), 2001u);
    // The newest insertion has offset 2000 * 78 and must come first, so offsets fall by 78 per
    // slot down to 0. An insertion placed after any equal key, in whichever block, would break
    // this sequence.
    for (std::size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(slots[i].offset, (2000 - i) * 78);
    EXPECT_EQ(tree_fault(), "");
}

TEST_F(IndexUpdateTest, LongKeysAreCutAtThirtyOneBytes) {
    test::open_memory_dictionary(0);
    std::string longer(40, 'x');
    insert_key(longer.c_str(), 0);
    EXPECT_EQ(keys_of(tree_slots()), (std::vector<std::string>{std::string(31, 'x')}));
}

TEST_F(IndexUpdateTest, DeletingTheOnlyKeyEmptiesTheIndexAndBlocksAreNotReused) {
    test::open_memory_dictionary(0);
    insert_key("only", 0);
    // Block 0 is both root and leaf here, so no sibling exists to borrow from and the count may
    // drop below the minimum, down to zero.
    delete_slot(IndexPosition{0, 0});
    EXPECT_EQ(header0().root_block, no_block);
    EXPECT_EQ(block_count_of(0), 0);
    IndexPosition position{};
    EXPECT_EQ(find_in_index("only", &position), 0);
    insert_key("again", 78);
    // Block numbers come from last_block, which does not go back when the tree empties. The new
    // root is therefore block 4, although block 0 holds no slots.
    EXPECT_EQ(header0().root_block, 4);
    EXPECT_EQ(header0().last_block, 4);
    EXPECT_EQ(tree_slots(), (std::vector<SlotView>{{"again", 78}}));
}

TEST_F(IndexUpdateTest, DeletingOneOfTwoEqualKeysLeavesTheOther) {
    test::open_memory_dictionary(0);
    insert_key("bank", 0);
    insert_key("bank", 78);
    IndexPosition position{};
    ASSERT_EQ(find_in_index("bank", &position), 1);
    delete_slot(position);
    EXPECT_EQ(tree_slots(), (std::vector<SlotView>{{"bank", 0}}));
}

// A root over five leaves, built by hand: leaf i holds counts[i] keys, and
// the root's slots separate them. Keys are numbered so that the whole tree
// is k00000, k00001, ... in order.
std::vector<std::string> build_two_level(const std::vector<int>& counts) {
    // Collects the keys in tree order, separators included, so that callers can erase the deleted
    // key and compare the rest.
    std::vector<std::string> all;
    std::vector<std::string> root_keys;
    std::vector<std::int16_t> root_children;
    int n = 0;
    for (std::size_t leaf = 0; leaf < counts.size(); ++leaf) {
        std::vector<std::string> keys;
        std::vector<std::uint32_t> offsets;
        for (int i = 0; i < counts[leaf]; ++i) {
            keys.push_back(numbered_key(n));
            offsets.push_back(n * 78u);
            all.push_back(numbered_key(n++));
        }
        auto b = static_cast<std::int16_t>(4 * leaf);
        // The root's number, four times the leaf count, is known before the root is written, so
        // each leaf can be given its parent at once. Five leaves take blocks 0 to 16 and the root
        // is block 20.
        put_block(b, keys, {}, 4 * std::int16_t(counts.size()), offsets);
        root_children.push_back(b);
        // One key between two neighbouring leaves goes to the root, and none follows the last
        // leaf. With counts {862, 862}, leaf 0 holds k00000 to k00861, the root holds k00862 and
        // leaf 4 starts at k00863.
        if (leaf + 1 < counts.size()) {
            root_keys.push_back(numbered_key(n));
            all.push_back(numbered_key(n++));
        }
    }
    auto root = static_cast<std::int16_t>(4 * counts.size());
    std::vector<std::uint32_t> root_offsets;
    // Recovers the number from the key text to give separators the same offset rule as leaf keys:
    // k00862 becomes 862 * 78 = 67236.
    for (const std::string& key : root_keys) root_offsets.push_back(std::stoi(key.substr(1)) * 78u);
    put_block(root, root_keys, root_children, no_block, root_offsets);
    // The blocks were written without new_block, so the header is filled in by hand. The root has
    // the highest number and is thus also the last block in use.
    dict_state.header[dict_state.current].root_block = root;
    dict_state.header[dict_state.current].last_block = root;
    return all;
}

TEST_F(IndexUpdateTest, DeletingARootSlotBorrowsFromARichLeftSibling) {
    test::open_memory_dictionary(0);
    auto all = build_two_level({862, 862, 900, 862, 862});
    ASSERT_EQ(tree_fault(), "");
    // These keys are read before the deletion, since afterwards the slots hold other keys. Here
    // the separator is k02626, the last key of child 2 is k02625 and the first of child 3 is
    // k02627.
    const std::string old_separator = block_keys(20)[2];
    const std::string last_of_child2 = block_keys(8).back();
    const std::string first_of_child3 = block_keys(12).front();
    delete_slot(IndexPosition{20, 2});
    // Root slot 2 took the first key of child 3, which fell to 861 and then
    // took the last key of child 2 through the root.
    EXPECT_EQ(block_keys(20)[2], last_of_child2);
    // Child 3 gave k02627 to the root and got it back when k02625 moved up in its place, so its
    // first key is the same as before.
    EXPECT_EQ(block_keys(12).front(), first_of_child3);
    EXPECT_EQ(block_count_of(12), 862);
    EXPECT_EQ(block_count_of(8), 899);
    all.erase(std::find(all.begin(), all.end(), old_separator));
    EXPECT_EQ(keys_of(tree_slots()), all);
    EXPECT_EQ(tree_fault(), "");
}

TEST_F(IndexUpdateTest, DeletingARootSlotMergesWithAMinimalLeftSibling) {
    test::open_memory_dictionary(0);
    auto all = build_two_level({862, 862, 862, 862, 862});
    const std::string old_separator = block_keys(20)[2];
    delete_slot(IndexPosition{20, 2});
    // Child 3 was merged into child 2; the root lost slot 2 and child 3.
    EXPECT_EQ(block_count_of(8), max_slots);
    EXPECT_EQ(block_count_of(20), 3);
    make_resident(20);
    std::vector<std::int16_t> children;
    for (int i = 0; i < 4; ++i) children.push_back(resident_block()->children[i]);
    EXPECT_EQ(children, (std::vector<std::int16_t>{0, 4, 8, 16}));
    all.erase(std::find(all.begin(), all.end(), old_separator));
    EXPECT_EQ(keys_of(tree_slots()), all);
    EXPECT_EQ(tree_fault(), "");
    EXPECT_EQ(header0().last_block, 20);  // the merged-away block stays allocated
}

TEST_F(IndexUpdateTest, TheFirstLeafBorrowsFromOrMergesWithItsRightSibling) {
    struct Case {
        int right_count;
        // Leaf 0 has no left sibling, so it must turn to the right one. A right count of 863 can
        // spare a key: leaf 0 goes 861 to 862 and the root keeps its 2 slots. At 862 the leaves
        // merge into 861 + 1 + 862 = 1724 and the root drops to 1.
        int first_after, right_after, root_after;
    } cases[] = {{863, 862, 862, 2}, {862, max_slots, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.right_count);
        ems_reset();
        reset_dict_state();
        test::open_memory_dictionary(0);
        auto all = build_two_level({862, c.right_count, 862});
        std::string gone = block_keys(0)[5];
        delete_slot(IndexPosition{0, 5});
        EXPECT_EQ(block_count_of(0), c.first_after);
        // A zero marks the merged-away block, whose count is not checked because it is no longer
        // part of the tree.
        if (c.right_after) {
            EXPECT_EQ(block_count_of(4), c.right_after);
        }
        EXPECT_EQ(block_count_of(12), c.root_after);
        all.erase(std::find(all.begin(), all.end(), gone));
        EXPECT_EQ(keys_of(tree_slots()), all);
        EXPECT_EQ(tree_fault(), "");
    }
}

TEST_F(IndexUpdateTest, MergingTheLastTwoLeavesMakesTheSurvivorTheRoot) {
    test::open_memory_dictionary(0);
    auto all = build_two_level({862, 862});
    delete_slot(IndexPosition{4, 0});
    // The root in block 8 had a single slot, which went down into the merged leaf. A root without
    // slots has one child left, so that child must take over as root and lose its parent link.
    EXPECT_EQ(header0().root_block, 0);
    make_resident(0);
    EXPECT_EQ(resident_block()->parent, no_block);
    EXPECT_EQ(resident_block()->count, max_slots);
    // The first key of block 4 is index 863: 862 keys of leaf 0 and the separator precede it.
    all.erase(all.begin() + 863);
    EXPECT_EQ(keys_of(tree_slots()), all);
    EXPECT_EQ(tree_fault(), "");
}

TEST_F(IndexUpdateTest, SwapEntriesExchangesTwoRecordsAndASecondSwapRestoresThem) {
    test::open_memory_dictionary(0);
    DictEntry entries[3] = {};
    for (int i = 0; i < 3; ++i) {
        std::snprintf(entries[i].japanese, 32, "sense%d", i);
        entries[i].pos = static_cast<std::int16_t>(i + 1);
        register_entry("bank", &entries[i]);
    }
    // Newest first: slots hold sense2, sense1, sense0.
    IndexPosition first{}, third{};
    ASSERT_EQ(find_in_index("bank", &first), 1);
    third = first;
    ASSERT_EQ(next_position(&third), 1);
    ASSERT_EQ(next_position(&third), 1);
    auto japanese_at = [](IndexPosition p) {
        DictEntry e = {};
        read_entry(0, position_offset(p), &e);
        return std::string(e.japanese);
    };
    // The swap exchanges record contents in place, so both slots must keep their offsets and only
    // what read_entry finds there changes.
    const std::uint32_t offset_first = position_offset(first);
    DictEntry buffer = {};
    swap_entries(first, third, &buffer);
    EXPECT_EQ(japanese_at(first), "sense0");
    EXPECT_EQ(japanese_at(third), "sense2");
    // After the call the buffer holds the record that now lies at the first position, which
    // callers can use without reading it again.
    EXPECT_STREQ(buffer.japanese, "sense0");
    EXPECT_EQ(position_offset(first), offset_first);  // the index is unchanged
    swap_entries(first, third, &buffer);
    EXPECT_EQ(japanese_at(first), "sense2");
    EXPECT_EQ(japanese_at(third), "sense0");
    EXPECT_STREQ(buffer.japanese, "sense2");
}

TEST_F(IndexUpdateTest, SwapEntriesAcrossBlocks) {
    test::open_memory_dictionary(0);
    DictEntry e = {};
    // 1800 keys exceed the 1724 slots of one block, so a split is certain. Keys 3 and 1790 then
    // end up in the left and right leaves, which the assertion on the block numbers confirms.
    for (int i = 0; i < 1800; ++i) {
        std::snprintf(e.japanese, 32, "j%d", i);
        register_entry(numbered_key(i).c_str(), &e);
    }
    IndexPosition a{}, b{};
    ASSERT_EQ(find_in_index(numbered_key(3).c_str(), &a), 1);
    ASSERT_EQ(find_in_index(numbered_key(1790).c_str(), &b), 1);
    ASSERT_NE(a.block, b.block);
    DictEntry buffer = {};
    swap_entries(a, b, &buffer);
    EXPECT_STREQ(buffer.japanese, "j1790");
    read_entry(0, position_offset(b), &e);
    EXPECT_STREQ(e.japanese, "j3");
}

TEST_F(IndexUpdateTest, RegisterEntryAppendsTheRecordAtTheOffsetItIndexes) {
    test::open_memory_dictionary(0);
    DictEntry e = {};
    std::strcpy(e.base_form, "go");
    e.pos = pos_verb;
    register_entry("went", &e);
    register_entry("gone", &e);
    // The records lie in order of registration while the slots follow key order: gone sorts first
    // but points at 78, the second record.
    EXPECT_EQ(tree_slots(), (std::vector<SlotView>{{"gone", 78}, {"went", 0}}));
    DictEntry back = {};
    read_entry(0, 78, &back);
    EXPECT_EQ(std::memcmp(&back, &e, entry_bytes), 0);
}

TEST_F(IndexUpdateTest, ExhaustedMemoryEndsTheProgramWhenASplitNeedsAThirdBlock) {
    test::open_memory_dictionary(0, 2 * 4);  // ems_units 2: blocks 0 and 4
    // A root over one full leaf and one leaf near full: both blocks in use.
    for (int i = 0; i < max_slots; ++i) insert_key(numbered_key(i).c_str(), 0);
    // Block 0 is full and is the root, so a split takes two blocks, one for the right half and one
    // for the new root. Eight pages hold blocks 0 and 4; the new root would be block 8, and the
    // program ends with status 1.
    EXPECT_FATAL(insert_key("zzz", 0), 1, "\nEMS メモリ不足です.");
}

// ---- Property: long random sequences against a reference ----------------------

// The key order written out independently of compare_keys: each key is its
// bytes as signed 8-bit values followed by its terminating zero, and the
// sequences compare lexicographically. (So "a" sorts after "a\x82": the zero
// is above a byte whose top bit is set.)
struct SignedLess {
    static std::vector<int> signed_bytes(const std::string& key) {
        std::vector<int> out;
        // Bytes from 0x80 up become negative, so 0x82 turns into -126 and sorts below 'a' at 97.
        // Reading them as unsigned char makes the result independent of the platform's plain char.
        for (unsigned char c : key) out.push_back(c < 0x80 ? c : c - 256);
        // Without the zero a key would sort before each longer key it begins, which is wrong when
        // the next byte is negative.
        out.push_back(0);
        return out;
    }
    bool operator()(const std::string& a, const std::string& b) const {
        std::vector<int> x = signed_bytes(a), y = signed_bytes(b);
        return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
    }
};
using Reference = std::map<std::string, std::deque<std::uint32_t>, SignedLess>;

// Offsets within a key are kept newest first, so walking the map in order gives exactly the slot
// sequence the tree should hold.
std::vector<SlotView> flatten(const Reference& reference) {
    std::vector<SlotView> out;
    for (const auto& [key, offsets] : reference)
        for (std::uint32_t o : offsets) out.push_back(SlotView{key, o});
    return out;
}

using test::Random;

// Keys from a small alphabet (so that equal keys are common), with high bytes
// and the expression marks among them, now and then at the full 31 bytes.
std::string random_key(Random* random) {
    static constexpr char alphabet[] = {'a', 'b', 'c', 'A', '+', '~', '\x82', '\xE0'};
    // About one key in fifty has the full 31 bytes and the others have 1 to 4. No key is longer
    // than 31, so none is cut and the model's key equals the stored one.
    int length = random->below(50) == 0 ? 31 : 1 + random->below(4);
    std::string key;
    for (int i = 0; i < length; ++i) key += alphabet[random->below(8)];
    return key;
}

// Runs each change on the tree and on a reference model side by side. The assertions sit in void
// helpers and return from the helper alone, so callers must test for a fatal failure before going
// on.
class IndexProperty : public IndexUpdateTest {
  protected:
    Reference reference;
    // Counts slots, including repeated keys; reference.size() counts distinct keys and may be
    // smaller.
    std::size_t size = 0;
    // Grows with each insertion and is not lowered on deletion, so each slot keeps an offset no
    // other slot has had. No records are written there.
    std::uint32_t next_offset = 0;

    void insert(Random* random) {
        std::string key = random_key(random);
        insert_key(key.c_str(), next_offset);
        reference[key].push_front(next_offset);
        next_offset += 78;
        ++size;
    }
    // Deletes one slot of a randomly chosen key. The model must not be empty, which walk_to
    // ensures by erasing only while size is above its target.
    void erase(Random* random) {
        auto it = reference.begin();
        std::advance(it, random->below(static_cast<int>(reference.size())));
        IndexPosition position{};
        ASSERT_EQ(find_in_index(it->first.c_str(), &position), 1) << it->first;
        std::uint32_t offset = position_offset(position);
        // The offset found is looked up among those of the key, so any slot of a run is accepted
        // as long as the same one is removed from both sides.
        auto found = std::find(it->second.begin(), it->second.end(), offset);
        ASSERT_NE(found, it->second.end());
        it->second.erase(found);
        // A key without offsets must leave the model, or a later round could pick it and expect
        // the tree to find it.
        if (it->second.empty()) reference.erase(it);
        delete_slot(position);
        --size;
    }
    void check(bool contents) {
        // The structure is checked first, because a digest or a listing of a damaged tree would
        // tell little.
        ASSERT_EQ(tree_fault(), "") << "after reaching " << size << " slots";
        // Every step compares digests; a full comparison shows a difference.
        std::uint64_t expected = test::digest_start;
        for (const auto& [key, offsets] : reference)
            for (std::uint32_t o : offsets) expected = test::digest_slot(expected, key.c_str(), o);
        // A digest mismatch also leads into the slot-by-slot comparison, which shows the differing
        // slots. The second assertion still fails the test if the lists agree but the digests do
        // not.
        if (contents || test::tree_digest() != expected) {
            ASSERT_EQ(tree_slots(), flatten(reference)) << size << " slots";
            ASSERT_EQ(test::tree_digest(), expected);
        }
        if (size == 0) {
            ASSERT_EQ(dict_state.header[0].root_block, no_block);
        }
    }
    // Grows or shrinks the tree to the target: the invariants and a digest of
    // the contents every check_every steps, the contents slot by slot every
    // full_every steps and at the target.
    void walk_to(std::size_t target, Random* random, int check_every, int full_every) {
        int step = 0;
        while (size != target) {
            if (size < target)
                insert(random);
            else
                erase(random);
            if (::testing::Test::HasFatalFailure()) return;
            ++step;
            if (step % check_every == 0 || size == target) {
                // The full comparison is considered only on steps that reach a check, so it falls
                // on multiples of both numbers and at the target. With 1 and 50 that is each
                // fiftieth step.
                check(step % full_every == 0 || size == target);
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
    }
};

TEST_F(IndexProperty, RandomGrowthAndShrinkageAroundTheFirstSplitsKeepEveryInvariant) {
    test::open_memory_dictionary(0);
    Random random{0x9E3779B97F4A7C15ull};
    // Up and down across one, two and three leaves, every step checked.
    for (std::size_t target : {1800u, 600u, 2600u, 1200u, 3400u, 0u}) {
        walk_to(target, &random, 1, 50);
        if (HasFatalFailure()) return;
    }
}

TEST_F(IndexProperty, ManyLeavesGrowAndMergeBackDownToEmpty) {
    test::open_memory_dictionary(0);
    Random random{12345};
    // 14000 slots need at least nine leaves, as eight full ones with seven separators hold 13799.
    // At 7000 at most eight leaves can keep their minimum of 862, so the way down is bound to
    // merge.
    for (std::size_t target : {14000u, 7000u, 12000u, 0u}) {
        walk_to(target, &random, 20, 997);
        if (HasFatalFailure()) return;
    }
    // Emptying the tree left no root; a new key starts a new one.
    insert(&random);
    check(true);
}

}  // namespace
}  // namespace ej
