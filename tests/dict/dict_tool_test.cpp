/*
 * Tests the dictionary tool both through its functions and by running the ejdict program and
 * checking its exit status and output. Tab-separated lexicon lines are parsed and built into a
 * pair of files, .DBA for the index and .DBB for the 78-byte records, which are then read back,
 * verified, dumped or loaded into the program's own store. Hand-made images supply the damaged
 * dictionaries that a build would not produce. The expected exit status is 0 for success, 1 for a
 * failed command and 2 for an unknown one.
 */
#include "dict/dict_tool.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dict/dict.h"
#include "dict/dict_test_support.h"
#include "dict/index_check.h"
#include "platform/ems.h"
#include "platform/platform.h"

namespace ej {
namespace {

using test::block_image;
using test::data_image;
using test::index_image;
using test::read_file;
using test::write_file;

// Literals and the library's messages are Shift-JIS, while lexicon files and the tool's output are
// UTF-8, so one side is converted before a comparison.
std::string utf8(const std::string& sjis) {
    return sjis_to_utf8(sjis);
}

class DictToolTest : public test::DictTest {
  protected:
    // Runs ejdict with the arguments; returns its exit status, its output in out and err.
    int run_tool(const std::string& arguments) {
        // The shell splits this line, and the paths are not quoted, so arguments and the scratch
        // folder must be free of blanks and shell characters.
        std::string command = std::string(EJ_BINARY_DIR) + "/tools/ejdict " + arguments + " >" +
                              path("out.txt") + " 2>" + path("err.txt");
        int status = std::system(command.c_str());
        // Both texts are replaced by each run; a test that needs an earlier output has to copy it
        // first.
        out = read_file(path("out.txt"));
        err = read_file(path("err.txt"));
        // std::system returns a wait status, not the exit code. A program ended by a signal has no
        // exit code and yields -1, which matches none of the expected values.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::vector<LexiconEntry> parse(const std::string& utf8_text) {
        std::vector<LexiconEntry> entries;
        std::string error;
        // EXPECT is used because a failing ASSERT returns without a value, which a function
        // returning a vector does not allow. After a failure the test goes on with whatever
        // entries were parsed.
        EXPECT_EQ(parse_lexicon("t.tsv", utf8_text, &entries, &error), 1) << utf8(error);
        return entries;
    }
    std::string out, err;
};

// Three senses of bank (in this order), and words around it. Written in
// UTF-8 the way the lexicon files are.
const char* const small_lexicon =
    "# test words\n"
    "bank\tnoun\t0x0210\t-\t-\t-\t-\t-\t銀行\n"
    "apple\tnoun\t0x0010\t-\t-\t-\t-\t-\tりんご\n"
    "bank\tnoun\t0x0200\t-\t-\t-\t-\t-\t土手\n"
    "went\tverb\t2\t0x0006\t-\t-\t77\tgo\t1行く\n"
    "bank\tverb\t3\t0x0002\t-\t-\t75,76\tbank\t1に預ける\n";

TEST_F(DictToolTest, BuildKeepsTheSensesOfAKeyInFileOrder) {
    auto base = path("S");
    std::string error;
    ASSERT_EQ(build_dictionary(base, parse(utf8(small_lexicon)), &error), 1) << utf8(error);
    DictionaryImage image;
    ASSERT_EQ(read_dictionary(base, &image, &error), 1);
    // Each sense counts as a word: three of bank plus apple and went make 5.
    EXPECT_EQ(image.header.word_count, 5);
    EXPECT_EQ(image.data.size(), 5u * 78);
    ASSERT_EQ(verify_dictionary(image, check_everything, &error), 1) << utf8(error);
    std::vector<std::string> lines;
    for (const std::string& line : dump_dictionary(image)) lines.push_back(utf8(line));
    // The dump follows the index, so apple leads although it is the second entry of the source;
    // the three senses of bank keep their order among themselves.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         utf8("apple\tnoun\t0x0010\t-\t-\t-\t-\t-\tりんご"),
                         utf8("bank\tnoun\t0x0210\t-\t-\t-\t-\t-\t銀行"),
                         utf8("bank\tnoun\t0x0200\t-\t-\t-\t-\t-\t土手"),
                         utf8("bank\tverb\t3\t0x0002\t-\t-\t75,76\tbank\t1に預ける"),
                         utf8("went\tverb\t2\t0x0006\t-\t-\t77\tgo\t1行く"),
                     }));
    // Records are in the order of the source.
    DictEntry first = {};
    // Record 0 is the first source line, bank, not the first key. The bytes are copied into an
    // entry because the string's buffer need not be aligned for one.
    std::memcpy(&first, image.data.data(), entry_bytes);
    EXPECT_STREQ(first.japanese, "銀行");
}

TEST_F(DictToolTest, ABuiltDictionaryLoadsInTheProgramAndFindsItsWords) {
    std::string text;
    for (int i = 0; i < 4000; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "w%04d\tnoun\t0x0010\t-\t-\t-\t-\t-\tx%d\n", i, i);
        text += line;
    }
    auto base = path("L");
    std::string error;
    ASSERT_EQ(build_dictionary(base, parse(text), &error), 1);
    DictionaryImage image;
    ASSERT_EQ(read_dictionary(base, &image, &error), 1);
    ASSERT_EQ(verify_dictionary(image, check_everything, &error), 1) << utf8(error);
    // With a single block the root is block 0. The 4000 keys do not fit in one block, so the root
    // must be another, and the lookups below go down through a separator level.
    EXPECT_NE(image.header.root_block, 0);  // two levels
    EXPECT_EQ(dictionary_slots(image), 4000);

    // The program's side starts empty, so the words found below can only come from the files just
    // built.
    ems_reset();
    reset_dict_state();
    // Block numbers step by 4: a last block of 8 means 8 / 4 + 1 = 3 blocks. The count becomes the
    // units configured for this dictionary.
    const int blocks = image.header.last_block / 4 + 1;
    test::load_config(test::make_config({base}, static_cast<std::int16_t>(blocks)));
    // The first, an inner and the last key, so that both edges of the tree are searched as well.
    for (int i : {0, 1234, 3999}) {
        char key[8], japanese[8];
        std::snprintf(key, sizeof key, "w%04d", i);
        std::snprintf(japanese, sizeof japanese, "x%d", i);
        DictPosition position{};
        ASSERT_EQ(find_key(key, &position), 1) << key;
        DictEntry entry = {};
        read_entry(0, position_offset(IndexPosition{position.block, position.slot}), &entry);
        EXPECT_STREQ(entry.japanese, japanese);
    }
}

// Each faulty image is meant to break a rule the sound ones keep, and the message must name the
// place. The two-level images hold 862 + 862 + 1 = 1725 slots, the word count in their headers.
// Both leaves number their offsets from 0, so 862 records are enough data for the two.
TEST_F(DictToolTest, VerifyNamesEveryKindOfFault) {
    const auto leaf = [](std::vector<std::string> keys, std::int16_t parent,
                         std::vector<std::uint32_t> offsets = {}) {
        return block_image(keys, {}, parent, offsets);
    };
    // A sound two-level tree needs 862 slots in each leaf.
    std::vector<std::string> low, high;
    // The ranges leave room for the separator: k00000 to k00861 on the left, k01000 to k01861 on
    // the right and k00900 between them. Using the high keys in block 0 or the low ones in block 4
    // therefore puts a leaf on the wrong side of its parent's key.
    for (int i = 0; i < 862; ++i) low.push_back(test::numbered_key(i));
    for (int i = 0; i < 862; ++i) high.push_back(test::numbered_key(1000 + i));
    // The children are blocks 0 and 4, so the root has to be the third block of the image, number
    // 8, which is also the parent given to the leaves.
    const std::string sound_root = block_image({test::numbered_key(900)}, {0, 4}, no_block);
    struct Case {
        const char* what;
        std::string index;
        std::string data;
        std::string says;  // empty: sound
    } cases[] = {
        {"sound one block", index_image({2, 0, 0}, {leaf({"a", "b"}, no_block)}), data_image(2),
         ""},
        {"sound two levels", index_image({1725, 8, 8}, {leaf(low, 8), leaf(high, 8), sound_root}),
         data_image(862), ""},
        {"empty", index_image({0, no_block, no_block}, {}), "", ""},
        {"no header", "abc", "", "見出しがありません"},
        {"fewer blocks than the header", index_image({2, 0, 4}, {leaf({"a"}, no_block)}),
         data_image(1), "2 ブロックより短い"},
        {"keys out of order", index_image({2, 0, 0}, {leaf({"b", "a"}, no_block)}), data_image(2),
         "スロット 1 のキーが順序どおりではありません"},
        {"leaf key after its separator",
         index_image({1725, 8, 8}, {leaf(high, 8), leaf(high, 8), sound_root}), data_image(862),
         "ブロック 0 の末尾のキーが親のキーより後です"},
        {"leaf key before its separator",
         index_image({1725, 8, 8}, {leaf(low, 8), leaf(low, 8), sound_root}), data_image(862),
         "ブロック 4 の先頭のキーが親のキーより前です"},
        {"a leaf under 862 slots",
         index_image({3, 8, 8}, {leaf(low, 8), leaf({test::numbered_key(1000)}, 8), sound_root}),
         data_image(862), "ブロック 4 のスロット数 1 が862未満です"},
        {"offset not at a record", index_image({1, 0, 0}, {leaf({"a"}, no_block, {40})}),
         data_image(2), "位置 40 が78の倍数ではありません"},
        {"offset past the data", index_image({1, 0, 0}, {leaf({"a"}, no_block, {78})}),
         data_image(1), "位置 78 がデータ・ファイルの外です"},
        {"data file cut inside a record", index_image({1, 0, 0}, {leaf({"a"}, no_block)}),
         data_image(1) + "xyz", "データ・ファイルの長さ 81"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DictionaryImage image;
        image.index = c.index;
        image.data = c.data;
        // The image is filled by hand instead of through read_dictionary. For an index too short
        // to hold a header, such as "abc", these values for an empty dictionary stay in place, and
        // the verification has to notice the short length itself.
        image.header = DictHeader{0, no_block, no_block};
        if (c.index.size() >= header_bytes)
            std::memcpy(&image.header, c.index.data(), header_bytes);
        std::string error;
        EXPECT_EQ(verify_dictionary(image, check_everything, &error), c.says.empty() ? 1 : 0);
        if (!c.says.empty()) {
            // Only part of the message is compared, enough to show the block, slot or offset. For
            // the cut data file that is the length 78 + 3 = 81.
            EXPECT_NE(utf8(error).find(utf8(c.says)), std::string::npos) << utf8(error);
        }
    }
}

TEST_F(DictToolTest, TheCommandLineBuildsVerifiesAndDumps) {
    write_file(path("a.tsv"), utf8(small_lexicon));
    write_file(path("b.tsv"), utf8("zoo\tnoun\t0x0200\t-\t-\t-\t-\t-\t動物園\n"));
    // Two sources go into one dictionary: 5 entries from the first and 1 from the second give the
    // 6 reported below.
    ASSERT_EQ(run_tool("build " + path("D") + " " + path("a.tsv") + " " + path("b.tsv")), 0) << err;
    EXPECT_NE(out.find(utf8("6 項目")), std::string::npos) << out;
    ASSERT_EQ(run_tool("verify " + path("D")), 0) << err;
    EXPECT_NE(out.find(utf8("正常です (項目 6, 語数 6, 1 ブロック)")), std::string::npos) << out;
    ASSERT_EQ(run_tool("dump " + path("D")), 0) << err;
    EXPECT_NE(out.find(utf8("\nbank\tnoun\t0x0210\t-\t-\t-\t-\t-\t銀行\nbank\tnoun\t0x0200")),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(utf8("\nzoo\tnoun\t0x0200\t-\t-\t-\t-\t-\t動物園\n")), std::string::npos);
    // What dump writes builds the same dictionary again.
    std::string dumped = out;
    write_file(path("dumped.tsv"), dumped);
    ASSERT_EQ(run_tool("build " + path("E") + " " + path("dumped.tsv")), 0) << err;
    ASSERT_EQ(run_tool("dump " + path("E")), 0);
    // Comparing from the first line end leaves the first line of each dump out. The rest must
    // agree exactly, which also shows that the order of equal keys survives a dump and a rebuild.
    EXPECT_EQ(out.substr(out.find('\n')), dumped.substr(dumped.find('\n')));
}

TEST_F(DictToolTest, ABadLineBuildsNothingAndLeavesTheOldDictionary) {
    write_file(path("good.tsv"), utf8(small_lexicon));
    ASSERT_EQ(run_tool("build " + path("D") + " " + path("good.tsv")), 0);
    // Both files are kept as they were, to show byte for byte that the failed build touched
    // neither.
    const std::string index = read_file(path("D.DBA")), data = read_file(path("D.DBB"));
    write_file(path("bad.tsv"), utf8(std::string(small_lexicon) + "\nbroken\tnoun\t0x10\n"));
    EXPECT_EQ(run_tool("build " + path("D") + " " + path("bad.tsv")), 1);
    EXPECT_NE(err.find(utf8("bad.tsv の 8 行目: 欄の数が 3 です")), std::string::npos) << err;
    EXPECT_EQ(read_file(path("D.DBA")), index);
    EXPECT_EQ(read_file(path("D.DBB")), data);
    EXPECT_EQ(run_tool("build " + path("D") + " " + path("missing.tsv")), 1);
    EXPECT_NE(err.find(utf8("missing.tsv をオープンできません")), std::string::npos) << err;
}

TEST_F(DictToolTest, CreateMakesAnEmptyPairAndRefusesToOverwrite) {
    ASSERT_EQ(run_tool("create " + path("N")), 0) << err;
    // An empty index is just the 8-byte header: a word count of 0 and two 16-bit block numbers of
    // -4 (no_block), stored low byte first as FCh FFh. The length is given because the text
    // contains zero bytes.
    EXPECT_EQ(read_file(path("N.DBA")), std::string("\0\0\0\0\xfc\xff\xfc\xff", 8));
    EXPECT_EQ(read_file(path("N.DBB")), "");
    EXPECT_EQ(run_tool("verify " + path("N")), 0) << err;
    // The pair from the first call exists now, so the same command has to fail.
    EXPECT_EQ(run_tool("create " + path("N")), 1);
    EXPECT_NE(err.find(utf8("既にあります")), std::string::npos);
    // A build without sources is an empty dictionary too.
    ASSERT_EQ(run_tool("build " + path("M")), 0) << err;
    EXPECT_EQ(read_file(path("M.DBA")), read_file(path("N.DBA")));
}

TEST_F(DictToolTest, VerifyFailsOnADamagedFileAndWarnsOfAStaleWordCount) {
    write_file(path("X.DBA"), index_image({1, 0, 0}, {block_image({"b", "a"}, {}, no_block)}));
    write_file(path("X.DBB"), data_image(2));
    EXPECT_EQ(run_tool("verify " + path("X")), 1);
    EXPECT_NE(err.find(utf8("順序どおりではありません")), std::string::npos) << err;
    EXPECT_EQ(run_tool("dump " + path("X")), 0);  // dump needs only a sound structure

    write_file(path("Y.DBA"), index_image({7, 0, 0}, {block_image({"a", "b"}, {}, no_block)}));
    write_file(path("Y.DBB"), data_image(2));
    // A word count of 7 against 2 slots is only a warning: it appears on standard output and the
    // status stays 0.
    EXPECT_EQ(run_tool("verify " + path("Y")), 0);
    EXPECT_NE(out.find(utf8("語数 7 が索引の項目数 2 と違います")), std::string::npos) << out;

    // A root that names block 8 as its parent is a fault of structure, not of order, so here even
    // dump has to fail.
    write_file(path("Z.DBA"), index_image({1, 0, 0}, {block_image({"a"}, {}, 8)}));
    write_file(path("Z.DBB"), data_image(1));
    EXPECT_EQ(run_tool("dump " + path("Z")), 1);
    EXPECT_EQ(run_tool("verify " + path("nothing")), 1);
    EXPECT_NE(err.find(utf8("nothing.DBA をオープンできません")), std::string::npos);
    EXPECT_EQ(run_tool("frobnicate " + path("Z")), 2);
    EXPECT_NE(err.find(utf8("使い方")), std::string::npos);
}

}  // namespace
}  // namespace ej
