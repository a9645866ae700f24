/*
 * Checks the 78-byte records of the data file: their byte layout, the offsets they get, rewriting
 * in place and reads past the end. The fixture puts a temporary file into dict_state.data_file[0],
 * and append_entry, rewrite_entry and read_entry work on it as dictionary 0 without any index.
 * Expected texts are string literals compared as Shift-JIS bytes, so the tests rely on the
 * compiler encoding them that way.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dict/dict.h"
#include "dict/dict_test_support.h"

namespace ej {
namespace {

class EntryRecordTest : public test::DictTest {
  protected:
    void SetUp() override {
        test::DictTest::SetUp();
        dict_state.data_file[0] = std::tmpfile();
    }
    // Flushes first so that the size covers records still in the stream's buffer. The stream is
    // left positioned at the end of the file.
    std::string file_bytes() {
        std::FILE* f = dict_state.data_file[0];
        std::fflush(f);
        std::fseek(f, 0, SEEK_END);
        std::string bytes(static_cast<std::size_t>(std::ftell(f)), '\0');
        std::fseek(f, 0, SEEK_SET);
        // fread with a size of 0 returns 0, so an empty file would fail the check for one item
        // read.
        if (!bytes.empty()) {
            EXPECT_EQ(std::fread(bytes.data(), bytes.size(), 1, f), 1u);
        }
        return bytes;
    }
};

// The values are picked to show layout faults: 0x1234 and 0xFEDC have unlike bytes, so a swapped
// order is seen, and codes[2] stays 0 between codes that are set.
DictEntry verb_entry() {
    DictEntry e = {};
    std::strcpy(e.base_form, "take");
    e.pos = pos_verb;
    e.attr = 3;
    e.subj_attr = attr_human | attr_animal;
    e.obj_attr = 0x1234;
    e.comp_attr = 0xFEDC;
    e.codes[0] = 75;
    e.codes[1] = 76;
    e.codes[3] = 255;
    std::strcpy(e.japanese, "1取る");
    return e;
}

TEST_F(EntryRecordTest, RecordsAreStoredAsTheirLittleEndianLayout) {
    DictEntry e = verb_entry();
    EXPECT_EQ(append_entry(0, &e), 0u);
    const std::string bytes = file_bytes();
    ASSERT_EQ(bytes.size(), 78u);
    // Without the cast, bytes such as 0xDC would come out negative where char is signed.
    auto byte = [&](int i) { return static_cast<unsigned char>(bytes[i]); };
    EXPECT_EQ(bytes.substr(0, 5), std::string("take\0", 5));
    EXPECT_EQ(byte(32), 6);
    EXPECT_EQ(byte(33), 0);
    EXPECT_EQ(byte(34), 3);
    EXPECT_EQ(byte(36), 0x06);
    EXPECT_EQ(byte(38), 0x34);
    EXPECT_EQ(byte(39), 0x12);
    EXPECT_EQ(byte(40), 0xDC);
    EXPECT_EQ(byte(41), 0xFE);
    // Codes 75 and 76 are K and L, followed by the unset 0 and 255.
    EXPECT_EQ(std::string(bytes, 42, 4), std::string("KL\0\xff", 4));
    EXPECT_EQ(byte(46), '1');
    EXPECT_EQ(bytes.substr(47, 5), std::string("取る\0", 5));  // Shift-JIS, two bytes each
}

TEST_F(EntryRecordTest, AppendedRecordsTakeOffsetsGrowingBy78) {
    DictEntry e = verb_entry();
    for (std::uint32_t i = 0; i < 5; ++i) {
        // The attribute marks each record with its number, so the read at 3 × 78 = 234 can tell
        // that it got the fourth.
        e.attr = static_cast<std::uint16_t>(i);
        EXPECT_EQ(append_entry(0, &e), i * 78);
    }
    DictEntry back = {};
    read_entry(0, 3 * 78, &back);
    EXPECT_EQ(back.attr, 3);
}

TEST_F(EntryRecordTest, RewriteChangesOnlyItsRecord) {
    DictEntry a = verb_entry(), b = verb_entry(), c = {};
    std::strcpy(b.japanese, "1持つ");
    append_entry(0, &a);
    append_entry(0, &a);
    append_entry(0, &a);
    // The middle of three equal records is replaced, so damage to either neighbour would show.
    rewrite_entry(0, 78, &b);
    read_entry(0, 0, &c);
    EXPECT_STREQ(c.japanese, "1取る");
    read_entry(0, 78, &c);
    EXPECT_STREQ(c.japanese, "1持つ");
    read_entry(0, 156, &c);
    EXPECT_STREQ(c.japanese, "1取る");
    EXPECT_EQ(file_bytes().size(), 3u * 78);
}

TEST_F(EntryRecordTest, AReadPastTheEndLeavesTheBufferAsItWas) {
    DictEntry a = verb_entry();
    append_entry(0, &a);
    DictEntry buffer = {};
    std::strcpy(buffer.japanese, "untouched");
    // A read gives a whole record or nothing: 78 − 40 = 38 bytes are too few, and none of them may
    // reach the buffer.
    read_entry(0, 40, &buffer);  // only 38 bytes there
    EXPECT_STREQ(buffer.japanese, "untouched");
    read_entry(0, 78 * 10, &buffer);
    EXPECT_STREQ(buffer.japanese, "untouched");
}

// Batch and spell-check runs read records straight from the file: the same
// records, the same untouched buffer past the end, and records written by
// the stream but not yet flushed are read as well.
TEST_F(EntryRecordTest, EveryRunModeReadsTheSameRecords) {
    DictEntry e = verb_entry();
    for (std::uint16_t i = 0; i < 3; ++i) {
        e.attr = i;
        append_entry(0, &e);
    }
    // The run mode is global, so it is put back at the end for the tests that follow.
    const RunMode saved = program.run_mode;
    for (bool flushed : {false, true}) {
        for (RunMode mode : {none, batch, spell_check}) {
            SCOPED_TRACE(std::to_string(mode) + (flushed ? " flushed" : " unflushed"));
            program.run_mode = mode;
            e.attr = 7;
            rewrite_entry(0, 78, &e);  // left in the stream's buffer
            if (flushed) std::fflush(dict_state.data_file[0]);
            DictEntry back = {};
            for (std::uint32_t i = 0; i < 3; ++i) {
                read_entry(0, i * 78, &back);
                EXPECT_EQ(back.attr, i == 1 ? 7 : i) << "record " << i;
                EXPECT_STREQ(back.japanese, "1取る");
            }
            std::strcpy(back.japanese, "untouched");
            read_entry(0, 2 * 78 + 40, &back);  // only 38 bytes there
            EXPECT_STREQ(back.japanese, "untouched");
            read_entry(0, 78 * 10, &back);
            EXPECT_STREQ(back.japanese, "untouched");
            // Record 1 gets its old value back, so the 7 expected in the next pass can only come
            // from that pass's own rewrite.
            e.attr = 1;
            rewrite_entry(0, 78, &e);
        }
    }
    program.run_mode = saved;
}

TEST_F(EntryRecordTest, AThirtyByteVerbTextEndsWithAZeroInTheLastByte) {
    DictEntry e = {};
    e.pos = pos_verb;
    e.japanese[0] = '2';
    // Fifteen characters of two bytes fill japanese[1] to japanese[30]. The field starts at byte
    // 46 of the record, so the zero in japanese[31] is byte 77, the last one.
    std::memcpy(e.japanese + 1, "見る見る見る見る見る見る見る見", 30);
    e.japanese[31] = 0;
    append_entry(0, &e);
    const std::string bytes = file_bytes();
    EXPECT_EQ(bytes.substr(47, 30), std::string(e.japanese + 1, 30));
    EXPECT_EQ(bytes[77], '\0');
}

}  // namespace
}  // namespace ej
