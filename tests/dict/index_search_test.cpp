/*
 * Checks how keys are ordered, found and stepped through in an index made of blocks, first inside
 * one dictionary and then across two. Several tests lay out small trees by hand with put_block and
 * set the header themselves, while others fill the index through insert_key. Expected positions
 * come from tables or from slower methods, a walk from the first key or a linear scan, which exact
 * find and seek must match. Blocks are read through resident_block(), so what it shows depends on
 * the last block made resident, and the order of calls matters. The last tests run find_key in
 * several run modes and compare its answers and the state it leaves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dict/dict.h"
#include "dict/dict_test_support.h"
#include "platform/ems.h"

namespace ej {
namespace {

using test::put_block;

class IndexSearchTest : public test::DictTest {};

// Reduces a comparison to -1, 0 or 1, because the tests rely only on the sign of what compare_keys
// returns and not on its size.
int sign(int x) {
    return (x > 0) - (x < 0);
}

// As a signed value 82h is -126, which is less than the zero ending a key, so "ab" followed by 82h
// sorts before plain "ab". An unsigned comparison would put it after, and the "a\x82" and "a\x7f"
// pair would turn round as well.
TEST(CompareKeys, OrdersBytesAsSignedValues) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"apple", "apple", 0},
        {"", "", 0},
        {"Apple", "apple", -1},  // capitals first
        {"Zebra", "apple", -1},
        {"look", "look+after+", -1},      // a key before its extensions
        {"look+after+", "look~up+", -1},  // "+" before letters, "~" after them
        {"look+", "look0", -1},           // "+" before digits
        {"look~", "lookz", 1},
        {"ab\x82\xa0", "ab", -1},  // bytes 80h..FFh come before the end of a key
        {"\xff", "", -1},
        {"a\x82", "a\x7f", -1},
        {"b", "a", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(sign(compare_keys(c.a, c.b)), c.order);
        // Swapping the arguments must flip the sign, and equal keys must stay at 0; a sort or a
        // halving search over an order without this property could go astray.
        EXPECT_EQ(sign(compare_keys(c.b, c.a)), -c.order);
    }
}

// A root (block 24) over six leaves (blocks 0..20) of three keys each: leaf
// i holds "<i>0a", "<i>0b", "<i>0c" and root slot i is "<i>1", so that leaf i
// sorts between root slots i - 1 and i. Returns every key in order.
std::vector<std::string> build_cursor_tree() {
    std::vector<std::string> order;
    std::vector<std::string> root_keys;
    std::vector<std::int16_t> children;
    for (int i = 0; i < 6; ++i) {
        std::vector<std::string> leaf;
        for (char c : {'a', 'b', 'c'}) leaf.push_back(std::to_string(i) + "0" + c);
        // Block numbers step by 4, so leaf 3 is block 12 and holds "30a", "30b" and "30c". The
        // last argument names the root, block 24, as the parent, which a step off the end of a
        // leaf has to reach.
        put_block(static_cast<std::int16_t>(4 * i), leaf, {}, 24);
        children.push_back(static_cast<std::int16_t>(4 * i));
        order.insert(order.end(), leaf.begin(), leaf.end());
        // Six children need only five keys between them, so the last leaf gets no root key after
        // it and "50c" is the last key of the whole index.
        if (i < 5) {
            root_keys.push_back(std::to_string(i) + "1");
            order.push_back(root_keys.back());
        }
    }
    put_block(24, root_keys, children, no_block);
    // 23 is the 18 leaf keys plus the 5 root keys. The header goes to whichever dictionary is
    // current, so the dictionary has to be opened before the tree is built.
    dict_state.header[dict_state.current] = DictHeader{23, 24, 24};
    return order;
}

// Each case gives a start and the expected end as block and slot. From {12, 2}, which is "30c", a
// step forward climbs to {24, 3}, which is "31"; from there the next key would be the first of
// child 4. At either end of the index the step returns 0 and the position stays where it was.
TEST_F(IndexSearchTest, CursorCrossesBlockBoundariesBothWays) {
    test::open_memory_dictionary(0, 7 * 4);
    build_cursor_tree();
    struct Case {
        const char* what;
        bool forward;
        IndexPosition from;
        int result;
        IndexPosition to;
    } cases[] = {
        {"last of child 3 to root slot 3", true, {12, 2}, 1, {24, 3}},
        {"last of the last child ends", true, {20, 2}, 0, {20, 2}},
        {"root slot 0 to the first of child 1", true, {24, 0}, 1, {4, 0}},
        {"root slot 4 to the first of child 5", true, {24, 4}, 1, {20, 0}},
        {"within a leaf", true, {8, 0}, 1, {8, 1}},
        {"first of child 0 ends", false, {0, 0}, 0, {0, 0}},
        {"first of child 3 to root slot 2", false, {12, 0}, 1, {24, 2}},
        {"root slot 0 to the last of child 0", false, {24, 0}, 1, {0, 2}},
        {"root slot 3 to the last of child 3", false, {24, 3}, 1, {12, 2}},
        {"within a leaf backwards", false, {8, 2}, 1, {8, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IndexPosition position = c.from;
        // The counter keeps running across cases, so only its growth during this one step is
        // compared with the limit. It is checked before make_resident below, which may map a block
        // itself.
        const unsigned long before = ems.map_calls;
        int result = c.forward ? next_position(&position) : prev_position(&position);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(position.block, c.to.block);
        EXPECT_EQ(position.slot, c.to.slot);
        EXPECT_LE(ems.map_calls - before, 2u);  // a step maps at most two blocks
        if (result) {
            // The step need not leave its target block in the window as far as this test is
            // concerned, so the block is made resident before the slot is read.
            make_resident(position.block);
            EXPECT_EQ(resident_block()->keys[position.slot], std::string(position_key(c.to)));
        }
    }
}

// The walk must give exactly the 23 keys in the order in which build_cursor_tree listed them, with
// root keys falling between the leaves: "00c", "01", "10a" and so on.
TEST_F(IndexSearchTest, AWalkVisitsEveryKeyInOrderForwardAndBack) {
    test::open_memory_dictionary(0, 7 * 4);
    const auto order = build_cursor_tree();
    IndexPosition position{};
    ASSERT_EQ(find_in_index(order.front().c_str(), &position), 1);
    std::vector<std::string> forward{position_key(position)};
    while (next_position(&position)) forward.emplace_back(position_key(position));
    EXPECT_EQ(forward, order);
    // The step that ended the forward loop returned 0 and left the position on the last key, so
    // the backward walk starts there without another search.
    std::vector<std::string> backward{position_key(position)};
    while (prev_position(&position)) backward.emplace_back(position_key(position));
    EXPECT_EQ(std::vector<std::string>(backward.rbegin(), backward.rend()), order);
}

TEST_F(IndexSearchTest, FindInIndexFindsRootAndLeafKeysWithTheirBlockResident) {
    test::open_memory_dictionary(0, 7 * 4);
    const auto order = build_cursor_tree();
    for (const std::string& key : order) {
        SCOPED_TRACE(key);
        IndexPosition position{-1, -1};
        const unsigned long before = ems.map_calls;
        ASSERT_EQ(find_in_index(key.c_str(), &position), 1);
        EXPECT_LE(ems.map_calls - before, 2u);
        EXPECT_EQ(resident_block()->keys[position.slot], key);  // no mapping needed to read it
        // Leaf keys such as "30a" have three characters and root keys such as "31" have two, so
        // the length alone tells which block must hold the key.
        EXPECT_EQ(position.block == 24, key.size() == 2);       // root keys are "<i>1"
    }
    // The absent texts fall before the first key (""), just before a leaf's first key ("00"),
    // between a root key and the next leaf ("0z"), inside a leaf ("30b+") and past the last key
    // ("51", "9"). A miss must leave the caller's position untouched, hence the 7s.
    for (const char* missing : {"", "00", "0z", "51", "9", "30b+"}) {
        IndexPosition position{7, 7};
        EXPECT_EQ(find_in_index(missing, &position), 0) << missing;
        EXPECT_EQ(position.block, 7);
        EXPECT_EQ(position.slot, 7);
    }
}

// With no keys, the search must answer before it touches a block; the unchanged map count proves
// that it did.
TEST_F(IndexSearchTest, AnEmptyIndexFindsNothingAndMapsNoBlock) {
    test::open_memory_dictionary(0, 8);
    const unsigned long before = ems.map_calls;
    IndexPosition position{1, 1};
    EXPECT_EQ(find_in_index("cat", &position), 0);
    EXPECT_EQ(ems.map_calls, before);
}

TEST_F(IndexSearchTest, ARunOfEqualKeysAcrossTheRootIsFoundAtTheRootAndSteppedBack) {
    test::open_memory_dictionary(0, 9 * 4);
    // Root slot 5 is "bank", and so are the last two slots of child 5.
    std::vector<std::string> root_keys = {"a1", "a2", "a3", "a4", "a5", "bank", "c"};
    std::vector<std::int16_t> children;
    for (int i = 0; i < 8; ++i) children.push_back(static_cast<std::int16_t>(4 * i));
    for (int i = 0; i < 8; ++i) {
        std::vector<std::string> leaf = {"a" + std::to_string(i) + "x"};
        if (i == 5) leaf = {"a5x", "bank", "bank"};
        if (i == 6) leaf = {"bz"};
        if (i == 7) leaf = {"d"};
        put_block(children[i], leaf, {}, 32, {78u * i, 78u * i + 1000, 78u * i + 2000});
    }
    put_block(32, root_keys, children, no_block);
    dict_state.header[0] = DictHeader{1, 32, 32};
    IndexPosition position{};
    // An exact find stops at the first equal key it meets on the way down, here in the root,
    // although two equal keys stand earlier in the index. A caller that wants the start of the run
    // has to step back or use seek_key.
    ASSERT_EQ(find_in_index("bank", &position), 1);
    EXPECT_EQ(position.block, 32);
    EXPECT_EQ(position.slot, 5);
    // The key before root slot 5 is the last key of child 5, block 20. Two steps back cover its
    // two "bank" slots, and the third reaches "a5x", the end of the run.
    ASSERT_EQ(prev_position(&position), 1);
    EXPECT_EQ(position.block, 20);
    EXPECT_EQ(position.slot, 2);
    EXPECT_STREQ(position_key(position), "bank");
    ASSERT_EQ(prev_position(&position), 1);
    EXPECT_STREQ(position_key(position), "bank");
    ASSERT_EQ(prev_position(&position), 1);
    EXPECT_STREQ(position_key(position), "a5x");
}

// The first key not before the text, by stepping from the first key of the
// index: what seek_key must find. {no_block, 0} when every key is before it.
IndexPosition first_not_before_by_walk(const std::string& text) {
    // Starts at the root of the current dictionary and follows the first child down to a leaf,
    // whose slot 0 is the smallest key. The index must hold at least one key, since slot 0 is read
    // without a look at the count.
    IndexPosition position{dict_state.header[dict_state.current].root_block, 0};
    make_resident(position.block);
    // A first child of no_block marks a leaf. The child number is taken from the resident block
    // before that child replaces it in the window.
    while (resident_block()->children[0] != no_block) {
        position.block = resident_block()->children[0];
        make_resident(position.block);
    }
    // The key is tested before the step, so the very first key can be the answer. With equal keys
    // the walk stops at the earliest of them, which is the rule seek_key is held to.
    do {
        if (compare_keys(position_key(position), text.c_str()) >= 0) return position;
    } while (next_position(&position));
    return IndexPosition{no_block, 0};
}

// Unlike an exact find, a seek for "bank" must pass over the equal root slot {32, 5} and end at
// {20, 1}, the first of the run. A text that is no key goes to its successor: "bank+a" gives
// "bank+note+" at {24, 1}, and "c0" gives "d" at {28, 0}.
TEST_F(IndexSearchTest, SeekFindsTheFirstKeyNotBeforeTheTextAsAWalkWould) {
    test::open_memory_dictionary(0, 9 * 4);
    // Two levels with a run of "bank" from child 5 into the root, and keys
    // that extend others ("bank+", "bank~").
    std::vector<std::string> root_keys = {"a1", "a2", "a3", "a4", "a5", "bank", "c"};
    std::vector<std::int16_t> children;
    for (int i = 0; i < 8; ++i) children.push_back(static_cast<std::int16_t>(4 * i));
    for (int i = 0; i < 8; ++i) {
        std::vector<std::string> leaf = {"a" + std::to_string(i) + "x"};
        if (i == 5) leaf = {"a5x", "bank", "bank"};
        if (i == 6) leaf = {"bank+", "bank+note+", "bank~up+", "bz"};
        if (i == 7) leaf = {"d", "look~up+"};
        put_block(children[i], leaf, {}, 32);
    }
    put_block(32, root_keys, children, no_block);
    dict_state.header[0] = DictHeader{1, 32, 32};
    for (const char* text :
         {"",     "a",     "a1",     "a1x",    "a2",    "a5x",      "a6",     "b",
          "bank", "bank+", "bank+a", "bank+z", "bank~", "bank~up+", "bank~z", "bz",
          "c",    "c0",    "d",      "look",   "look~", "look~up+"}) {
        SCOPED_TRACE(text);
        // The walk maps blocks of its own, so it runs before the seek; the block found resident
        // afterwards is then the work of seek_key.
        IndexPosition expected = first_not_before_by_walk(text);
        IndexPosition position{7, 7};
        ASSERT_EQ(seek_key(text, &position), 1);
        EXPECT_EQ(position.block, expected.block);
        EXPECT_EQ(position.slot, expected.slot);
        EXPECT_EQ(resident_block()->keys[position.slot], std::string(position_key(expected)))
            << "the block of the position is resident";
    }
    // Past every key: 0, with the position at the last key.
    for (const char* text : {"look~up+a", "m", "\x7f"}) {
        SCOPED_TRACE(text);
        IndexPosition position{7, 7};
        EXPECT_EQ(seek_key(text, &position), 0);
        // Block 28 is child 7 and its slot 1 holds "look~up+", the last key. This differs from the
        // walk, which reports {no_block, 0} when every key is before the text.
        EXPECT_EQ(position.block, 28);
        EXPECT_EQ(position.slot, 1);
    }
}

// A seek past the last key moves the position even though it returns 0, but in an empty index
// there is no key to move to, so the caller's values must survive.
TEST_F(IndexSearchTest, SeekInAnEmptyIndexLeavesThePosition) {
    test::open_memory_dictionary(0, 8);
    IndexPosition position{1, 1};
    EXPECT_EQ(seek_key("cat", &position), 0);
    EXPECT_EQ(position.block, 1);
    EXPECT_EQ(position.slot, 1);
}

// Many keys inserted in a shuffled order, each twice: the search halves inside
// full blocks of a two-level index and still finds the first slot at or
// after the key, as the walk from the first key does.
TEST_F(IndexSearchTest, SearchesInFullBlocksAgreeWithTheWalk) {
    test::open_memory_dictionary(0, 2048);
    const int keys = 4000;
    for (int i = 0; i < keys; ++i) {
        // 7919 and 4000 share no factor, so n takes each value from 0 to 3999 once, in a scattered
        // order: 0, 3919, 3838 and so on. Only even numbers become keys, which leaves the odd ones
        // as texts sure to be missing.
        int n = (i * 7919) % keys;
        insert_key(test::numbered_key(2 * n).c_str(), 78u * n);
        insert_key(test::numbered_key(2 * n).c_str(), 78u * n + 1);
    }
    dict_state.header[0].word_count = 2 * keys;
    // The step of 97 is odd, so the texts alternate between stored even numbers and absent odd
    // ones: 0, 97, 194, 291.
    for (int n = 0; n < 2 * keys + 2; n += 97) {
        const std::string text = test::numbered_key(n);
        SCOPED_TRACE(text);
        IndexPosition expected = first_not_before_by_walk(text);
        IndexPosition position{};
        int found = seek_key(text.c_str(), &position);
        ASSERT_EQ(found, expected.block != no_block ? 1 : 0);
        if (found == 0) continue;
        EXPECT_EQ(position.block, expected.block);
        EXPECT_EQ(position.slot, expected.slot);
        IndexPosition exact{};
        EXPECT_EQ(find_in_index(text.c_str(), &exact), n % 2 == 0 ? 1 : 0);
        // Each key is stored twice and an exact find may land on either copy, so the key text is
        // compared and not the slot.
        if (n % 2 == 0) {
            EXPECT_STREQ(position_key(exact), text.c_str());
        }
    }
}

// Keys that differ at every byte position of the 32-byte slot, with bytes
// above 7Fh, prefixes of each other and junk after their zero: the halving
// search finds exactly the slots a linear scan with compare_keys finds.
TEST_F(IndexSearchTest, HalvingAgreesWithTheByteOrderAtEveryPosition) {
    test::open_memory_dictionary(0, 8);
    std::vector<std::string> keys;
    const std::string base = "abcdefghijklmnopqrstuvwxyz01234";  // 31 bytes
    // The lengths lie on both sides of 8 and 16 and run up to 31, the longest key that leaves room
    // for its zero in a 32-byte slot. Each prefix is then varied in the byte that follows it.
    for (std::size_t length : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 24u, 30u, 31u}) {
        std::string prefix = base.substr(0, length);
        keys.push_back(prefix);
        for (char c : {'\x01', '+', 'A', '~', '\x7f', '\x80', '\x82', '\xff'}) {
            std::string key = prefix;
            if (key.size() < 31) key += c;
            keys.push_back(key);
        }
    }
    // The order has to come from compare_keys, because std::string compares bytes as unsigned and
    // would put 80h to FFh last, leaving the block wrongly sorted for the search.
    std::sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
        return compare_keys(a.c_str(), b.c_str()) < 0;
    });
    // The 31-byte prefix has no room for another byte, so its eight variants are all the prefix
    // itself. Of the 99 keys built, 91 remain.
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    put_block(0, keys, {}, no_block);
    dict_state.header[0] = DictHeader{1, 0, 0};
    make_resident(0);
    IndexBlock* block = resident_block();
    for (int i = 0; i < block->count; ++i) {
        // Bytes after the zero are no part of a key. They are filled with a high value in even
        // slots and a negative one in odd slots, so a search that compared them would be pulled
        // either way.
        const std::size_t used = std::strlen(block->keys[i]);
        for (std::size_t j = used + 1; j < key_bytes; ++j)
            block->keys[i][j] = i % 2 == 0 ? 'z' : '\x90';
    }
    std::vector<std::string> texts = keys;
    // Each key also yields near misses: one byte longer on either side of it in the order, and
    // with its last byte replaced. For a 31-byte key the longer texts do not fit a slot, and the
    // search must not cut them down to a match.
    for (const std::string& key : keys) {
        texts.push_back(key + "a");
        texts.push_back(key + "\x90");
        if (!key.empty()) texts.push_back(key.substr(0, key.size() - 1) + "\x7e");
    }
    texts.push_back(base + "5678901234567890");  // longer than any key
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // The linear scan gives the first slot not before the text. For "\x7fa", which follows
        // every key, it runs to the count of 91; seek_key must then return 0 and stand on slot 90.
        int expected = 0;
        while (expected < block->count && compare_keys(block->keys[expected], text.c_str()) < 0)
            ++expected;
        const bool equal =
            expected < block->count && compare_keys(block->keys[expected], text.c_str()) == 0;
        IndexPosition found{7, 7};
        EXPECT_EQ(find_in_index(text.c_str(), &found), equal ? 1 : 0);
        if (equal) {
            EXPECT_EQ(found.slot, expected);
        }
        IndexPosition sought{7, 7};
        EXPECT_EQ(seek_key(text.c_str(), &sought), expected < block->count ? 1 : 0);
        EXPECT_EQ(sought.slot, expected < block->count ? expected : block->count - 1);
    }
}

class FindKeyTest : public test::DictTest {
  protected:
    // "apple" is in both dictionaries and "cat" only in the second, so the tests can tell which
    // one answered. Each key is inserted right after its dictionary is opened, while that one is
    // current.
    void SetUp() override {
        test::DictTest::SetUp();
        test::open_memory_dictionary(0, 8);
        insert_key("apple", 0);
        test::open_memory_dictionary(1, 8);
        insert_key("cat", 78);
        insert_key("apple", 156);
    }
};

TEST_F(FindKeyTest, SearchesTheDictionariesInOrder) {
    // The word counts are set by hand because find_key goes by them: a count of 0 ends the search,
    // whatever keys the index holds.
    dict_state.header[0].word_count = 1;
    dict_state.header[1].word_count = 2;
    DictPosition position{};
    ASSERT_EQ(find_key("apple", &position), 1);
    EXPECT_EQ(position.dict, 0);
    EXPECT_EQ(dict_state.current, 0);
    ASSERT_EQ(find_key("cat", &position), 1);
    EXPECT_EQ(position.dict, 1);
    EXPECT_EQ(dict_state.current, 1);
    // Offset 78 was given to "cat" in dictionary 1, so this also shows that the search left the
    // block of its answer resident.
    EXPECT_EQ(resident_block()->offsets[position.slot], 78u);
}

TEST_F(FindKeyTest, StopsAtTheFirstDictionaryWithNoWords) {
    dict_state.header[0].word_count = 0;  // entries registered since its last save
    dict_state.header[1].word_count = 2;
    DictPosition position{9, 9, 9};
    // Dictionary 1 is made current first so that the final check means something: the failed
    // searches themselves must have gone back to dictionary 0.
    select_dictionary(1);
    EXPECT_EQ(find_key("cat", &position), 0);
    // "apple" is in the index of dictionary 0 and in dictionary 1 too, yet neither is found,
    // because the zero count stops the search before either index is looked at.
    EXPECT_EQ(find_key("apple", &position), 0);
    EXPECT_EQ(position.dict, 9);
    EXPECT_EQ(position.block, 9);
    EXPECT_EQ(dict_state.current, 0);
}

TEST_F(FindKeyTest, MissesResetTheCurrentDictionaryAndSkipUnconfiguredOnes) {
    dict_state.header[0].word_count = 1;
    dict_state.header[1].word_count = 2;
    program.dict_count = 1;  // dictionary 1 is not configured
    DictPosition position{};
    EXPECT_EQ(find_key("cat", &position), 0);
    EXPECT_EQ(dict_state.current, 0);
}

// What a search leaves behind besides its answer: the current dictionary,
// the memory names and handle, and the block shown in the window.
struct SearchTrace {
    int result;
    DictPosition position;
    std::int16_t current;
    char name;
    std::int16_t handle;
    // Compared as an address: two traces agree when the window shows the block at the same place,
    // whatever its contents.
    const IndexBlock* window;
    bool operator==(const SearchTrace& o) const {
        return result == o.result && position.dict == o.position.dict &&
               position.block == o.position.block && position.slot == o.position.slot &&
               current == o.current && name == o.name && handle == o.handle && window == o.window;
    }
};

std::vector<SearchTrace> search_all(const std::vector<std::string>& texts) {
    std::vector<SearchTrace> traces;
    for (const std::string& text : texts) {
        DictPosition position{9, 9, 9};
        // The search finishes before the trace is filled, so the other fields show the state after
        // it. The position starts at 9s, which lets a trace reveal whether a miss wrote to it.
        const int result = find_key(text.c_str(), &position);
        traces.push_back(SearchTrace{result, position, dict_state.current, pager.handle_name[6],
                                     pager.handle, resident_block()});
    }
    return traces;
}

TEST_F(FindKeyTest, ABatchRunAnswersATextAskedAgainAsItsFirstSearchDid) {
    dict_state.header[0].word_count = 1;
    dict_state.header[1].word_count = 2;
    // Found in either dictionary, missed, and each asked again after others.
    const std::vector<std::string> texts = {"apple", "cat", "dog", "apple", "dog",
                                            "cat",   "cat", "dog", "apple"};
    const RunMode saved = program.run_mode;
    program.run_mode = none;  // searched every time
    // Searches follow one another without a reset, so each trace also depends on the state left by
    // those before it. The same texts in the same order must be used for every comparison.
    const std::vector<SearchTrace> searched = search_all(texts);
    for (RunMode mode : {batch, spell_check}) {
        SCOPED_TRACE(mode);
        program.run_mode = mode;
        EXPECT_TRUE(search_all(texts) == searched);
        EXPECT_TRUE(search_all(texts) == searched) << "asked in a second round";
    }

    // A change of an index is seen at once: a key added, a dictionary that
    // counts no words, a dictionary no longer configured.
    program.run_mode = batch;
    DictPosition position{};
    // This miss comes first on purpose: if it were remembered past the insertion below, "dog"
    // would still be reported as absent.
    ASSERT_EQ(find_key("dog", &position), 0);
    select_dictionary(0);
    insert_key("dog", 234);
    ASSERT_EQ(find_key("dog", &position), 1);
    EXPECT_EQ(position.dict, 0);
    ASSERT_EQ(find_key("cat", &position), 1);
    dict_state.header[0].word_count = 0;
    EXPECT_EQ(find_key("cat", &position), 0);
    // Dictionary 0 now holds "apple" and "dog". With its count no longer zero the search passes on
    // to dictionary 1 again, so the miss just given for "cat" must not stick either.
    dict_state.header[0].word_count = 2;
    ASSERT_EQ(find_key("cat", &position), 1);
    program.dict_count = 1;
    EXPECT_EQ(find_key("cat", &position), 0);
    program.run_mode = saved;
}

// Readying searches ahead of them changes no answer and nothing a search
// leaves behind, whether the texts were searched before or not, and whether
// they fit a key or not.
TEST_F(FindKeyTest, ReadyingASearchChangesNothingItFinds) {
    dict_state.header[0].word_count = 1;
    dict_state.header[1].word_count = 2;
    // Forty characters are more than the 31 a key can hold, so this text can match nothing, and
    // readying it must do no harm.
    const std::string long_text(40, 'a');
    const std::vector<std::string> texts = {"apple", "cat", "dog", long_text, "", "apple", "dog"};
    const RunMode saved = program.run_mode;
    program.run_mode = none;
    const std::vector<SearchTrace> searched = search_all(texts);
    for (RunMode mode : {none, batch, spell_check}) {
        SCOPED_TRACE(mode);
        program.run_mode = mode;
        for (int round = 0; round < 2; ++round) {
            // The whole list is readied before the first search, so each text is searched after
            // others were readied in between, and repeated texts are readied twice. In the second
            // round the texts have already been searched in the same mode.
            for (const std::string& text : texts) prepare_key_search(text.c_str());
            // A text readied but not searched must leave nothing behind that the next search, for
            // "apple", could pick up.
            prepare_key_search("never searched");
            EXPECT_TRUE(search_all(texts) == searched) << "round " << round;
        }
    }
    program.run_mode = saved;
}

}  // namespace
}  // namespace ej
