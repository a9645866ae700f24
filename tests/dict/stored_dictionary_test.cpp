// A dictionary pair stored in the repository (tests/dict/data/STORED.*, built
// from stored.tsv beside it): whatever changes in the code, it must keep
// loading and reading the same.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dict/dict.h"
#include "dict/dict_test_support.h"
#include "dict/dict_tool.h"
#include "platform/platform.h"

namespace ej {
namespace {

const std::string stored = std::string(EJ_SOURCE_DIR) + "/tests/dict/data/STORED";

class StoredDictionaryTest : public test::DictTest {
  protected:
    void SetUp() override {
        // gtest runs only the most derived SetUp, so the base fixture's own preparation happens
        // only through this call.
        test::DictTest::SetUp();
        // The loader opens its files for update: it works on copies.
        test::write_file(path("S.DBA"), test::read_file(stored + ".DBA"));
        test::write_file(path("S.DBB"), test::read_file(stored + ".DBB"));
    }
};

TEST_F(StoredDictionaryTest, LoadsAndFindsEveryKeyWithItsRecord) {
    test::load_config(test::make_config({path("S")}, 1));
    // word_count counts entries, not distinct keys: the six keys below make seven because bank is
    // stored twice.
    EXPECT_EQ(dict_state.header[0].word_count, 7);
    struct Case {
        const char* key;
        std::int16_t pos;
        std::uint16_t attr;
        const char* base_form;
        const char* japanese;
    } cases[] = {
        {"$$$$$", pos_noun, 0x3E, "", ""},
        {"Apple", pos_noun, 0x02, "", "アップル社"},
        {"apple", pos_noun, 0x10, "", "りんご"},
        {"bank", pos_noun, 0x210, "", "銀行"},
        {"look+after+", pos_verb, 3, "look", "1の世話をする"},
        {"went", pos_verb, 2, "go", "1行く"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        DictPosition position{};
        // Fatal, since a failed search leaves no position worth following; it ends the whole test,
        // not just this case.
        ASSERT_EQ(find_key(c.key, &position), 1);
        IndexPosition at{position.block, position.slot};
        DictEntry e = {};
        // The record is reached in two steps: position_offset turns block and slot into an offset,
        // and read_entry fills e from there.
        read_entry(0, position_offset(at), &e);
        EXPECT_EQ(e.pos, c.pos);
        EXPECT_EQ(e.attr, c.attr);
        EXPECT_STREQ(e.base_form, c.base_form);
        EXPECT_STREQ(e.japanese, c.japanese);
    }
    // The second sense of bank follows the first.
    DictPosition position{};
    ASSERT_EQ(find_key("bank", &position), 1);
    IndexPosition next{position.block, position.slot};
    // next_position moves next in place. The key check then shows that the step stayed on bank,
    // and 土手 instead of 銀行 that it reached the other entry.
    ASSERT_EQ(next_position(&next), 1);
    EXPECT_STREQ(position_key(next), "bank");
    DictEntry e = {};
    read_entry(0, position_offset(next), &e);
    EXPECT_STREQ(e.japanese, "土手");
}

TEST_F(StoredDictionaryTest, DumpsAsItsSourceInKeyOrder) {
    DictionaryImage image;
    std::string error;
    ASSERT_EQ(read_dictionary(path("S"), &image, &error), 1);
    // Verified before dumping, so that a damaged image is reported with its reason instead of as a
    // text difference.
    ASSERT_EQ(verify_dictionary(image, check_everything, &error), 1) << sjis_to_utf8(error);
    std::string dumped;
    for (const std::string& line : dump_dictionary(image)) dumped += sjis_to_utf8(line) + "\n";
    // Both sides are converted to UTF-8, so a mismatch is shown in one encoding. Keys run in byte
    // order, capitals before small letters, and the two bank entries keep the order in which the
    // search meets them. A noun shows its attr in hex (0x10 as 0x0010), a verb its type in
    // decimal.
    EXPECT_EQ(dumped,
              sjis_to_utf8("$$$$$\tnoun\t0x003E\t-\t-\t-\t-\t-\t-\n"
                           "Apple\tnoun\t0x0002\t-\t-\t-\t-\t-\tアップル社\n"
                           "apple\tnoun\t0x0010\t-\t-\t-\t-\t-\tりんご\n"
                           "bank\tnoun\t0x0210\t-\t-\t-\t-\t-\t銀行\n"
                           "bank\tnoun\t0x0200\t-\t-\t-\t-\t-\t土手\n"
                           "look+after+\tverb\t3\t0x0002\t0x0006\t-\t75,76\tlook\t1の世話をする\n"
                           "went\tverb\t2\t0x0006\t-\t-\t77\tgo\t1行く\n"));
}

}  // namespace
}  // namespace ej
