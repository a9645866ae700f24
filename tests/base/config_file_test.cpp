/*
 * Checks reading and writing of the configuration file and the dictionary file names derived from
 * it. The helpers pass text through temporary files: read_from feeds bytes to read_config, and
 * written collects what write_config produces. Tests start from a zeroed Config, which makes a
 * field that was never filled recognizable and lets two configurations be compared byte by byte.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/base.h"

namespace ej {
namespace {

// Zeroes the whole object, including the bytes behind the end of each name. same() compares those
// too, so a Config that was not cleared first could differ from an equal one.
Config empty_config() {
    Config c;
    std::memset(&c, 0, sizeof c);
    return c;
}

// tmpfile opens in binary mode, so carriage returns and Ctrl-Z reach the reader unchanged. The
// rewind puts the reader at the first byte; the caller closes the file, which also deletes it.
std::FILE* file_holding(const std::string& bytes) {
    std::FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    return f;
}

int read_from(const std::string& bytes, Config* c) {
    std::FILE* f = file_holding(bytes);
    int status = read_config(f, c);
    std::fclose(f);
    return status;
}

std::string written(const Config& c) {
    std::FILE* f = std::tmpfile();
    write_config(f, &c);
    std::string bytes;
    std::rewind(f);
    // ch is an int so that EOF stays distinct from a byte of value 0xFF, which may occur in
    // Japanese text.
    for (int ch; (ch = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<char>(ch));
    std::fclose(f);
    return bytes;
}

// Compares raw memory, so it is meaningful only for configurations that began as empty_config().
bool same(const Config& a, const Config& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(ConfigFile, WriteThenReadGivesTheSameConfig) {
    Config c = empty_config();
    c.dict_count = 3;
    std::strcpy(c.dict_name[0], "EJDIC");
    std::strcpy(c.dict_name[1], "dict/USER");
    std::strcpy(c.dict_name[2], "辞書");
    c.ems_units[0] = 16;
    c.ems_units[1] = 1;
    c.ems_units[2] = 99;
    std::strcpy(c.english_file, "SAMPLE.TXT");
    std::strcpy(c.output_file, "SAMPLE.JPN");
    std::string bytes = written(c);
    // The layout is the count, then name and units for each dictionary, then the English file and
    // the output file, one item to a line.
    EXPECT_EQ(bytes, "3\nEJDIC\n16\ndict/USER\n1\n辞書\n99\nSAMPLE.TXT\nSAMPLE.JPN\n");
    Config back = empty_config();
    EXPECT_EQ(read_from(bytes, &back), config_ok);
    EXPECT_TRUE(same(back, c));
}

TEST(ConfigFile, OnlyTheCountedDictionariesAreWritten) {
    Config c = empty_config();
    c.dict_count = 1;
    std::strcpy(c.dict_name[0], "A");
    // The second slot is filled although the count is 1, to show that the count decides what is
    // written, not the contents of the slots.
    std::strcpy(c.dict_name[1], "NOT-WRITTEN");
    c.ems_units[0] = 4;
    c.ems_units[1] = 7;
    std::strcpy(c.english_file, "E");
    std::strcpy(c.output_file, "O");
    EXPECT_EQ(written(c), "1\nA\n4\nE\nO\n");
}

TEST(ConfigFile, CountOfTwoLeavesTheThirdDictionaryEmpty) {
    Config c = empty_config();
    EXPECT_EQ(read_from("2\nMAIN\n16\nUSER\n4\nIN.TXT\nOUT.JPN\n", &c), config_ok);
    EXPECT_EQ(c.dict_count, 2);
    EXPECT_STREQ(c.dict_name[0], "MAIN");
    EXPECT_STREQ(c.dict_name[1], "USER");
    EXPECT_STREQ(c.dict_name[2], "");
    EXPECT_EQ(c.ems_units[0], 16);
    EXPECT_EQ(c.ems_units[1], 4);
    EXPECT_EQ(c.ems_units[2], 0);
    EXPECT_STREQ(c.english_file, "IN.TXT");
    EXPECT_STREQ(c.output_file, "OUT.JPN");
}

TEST(ConfigFile, NameWithABlankShiftsTheLaterFields) {
    Config c = empty_config();
    c.dict_count = 1;
    std::strcpy(c.dict_name[0], "MY DICT");
    c.ems_units[0] = 4;
    std::strcpy(c.english_file, "E.TXT");
    std::strcpy(c.output_file, "O.JPN");
    Config back = empty_config();
    // The reader sees the tokens 1, MY, DICT, 4, E.TXT and O.JPN. DICT fails as the units and
    // stays unread, so it becomes the English file and 4 the output file; the last two tokens are
    // never used. The status is still config_ok.
    EXPECT_EQ(read_from(written(c), &back), config_ok);
    EXPECT_STREQ(back.dict_name[0], "MY");
    EXPECT_EQ(back.ems_units[0], 0);  // "DICT" is no number: the field keeps its value
    EXPECT_STREQ(back.english_file, "DICT");
    EXPECT_STREQ(back.output_file, "4");
}

TEST(ConfigFile, ReadsDosLinesAndTokensInAnyLayout) {
    Config dos = empty_config();
    EXPECT_EQ(read_from("1\r\nEJDIC\r\n16\r\nA.TXT\r\nB.JPN\r\n\x1a", &dos), config_ok);
    Config loose = empty_config();
    EXPECT_EQ(read_from("  1 EJDIC\t16\n\n A.TXT B.JPN", &loose), config_ok);
    // Line ends, tabs, blanks and a closing Ctrl-Z must leave no trace in the fields, hence the
    // comparison of all bytes.
    EXPECT_TRUE(same(dos, loose));
    EXPECT_STREQ(dos.dict_name[0], "EJDIC");
    EXPECT_EQ(dos.ems_units[0], 16);
    EXPECT_STREQ(dos.output_file, "B.JPN");
}

TEST(ConfigFile, MissingFieldsKeepTheirStartValues) {
    Config c = empty_config();
    // The file ends after the first name. That is not an error: the remaining fields keep the
    // zeros they started with.
    EXPECT_EQ(read_from("1\nEJDIC\n", &c), config_ok);
    EXPECT_STREQ(c.dict_name[0], "EJDIC");
    EXPECT_EQ(c.ems_units[0], 0);
    EXPECT_STREQ(c.english_file, "");
    EXPECT_STREQ(c.output_file, "");
    Config stop = empty_config();
    // The literal is split after \x1a because a hexadecimal escape takes in every hex digit that
    // follows, and the B of B.JPN is one.
    EXPECT_EQ(read_from("1\nEJDIC\n8\nA.TXT\n\x1a"
                        "B.JPN\n",
                        &stop),
              config_ok);
    EXPECT_STREQ(stop.output_file, "");  // Ctrl-Z ended the file
}

TEST(ConfigFile, CountOutsideOneToThreeIsRefused) {
    // Besides counts just outside the range, the rows hold a word, an empty file and a number too
    // large for 16 bits. All give the same status, and no name is stored.
    for (const char* text : {"0\nA\n4\nE\nO\n", "4\nA\n4\nE\nO\n", "-1\n", "x\n", "", "99999\n"}) {
        Config c = empty_config();
        EXPECT_EQ(read_from(text, &c), config_bad_count) << text;
        EXPECT_STREQ(c.dict_name[0], "") << text;
    }
    EXPECT_STREQ(config_message(config_bad_count), "\n初期設定ファイルの辞書数が正しくありません.");
}

TEST(ConfigFile, OverlongTokenIsRefusedNotCut) {
    // 31 characters and the closing null make 32 bytes, the longest name accepted; 32 characters
    // are one too many.
    const std::string name31(31, 'N');
    const std::string name32(32, 'N');
    Config fits = empty_config();
    EXPECT_EQ(read_from("1\n" + name31 + "\n4\n" + name31 + "\nO\n", &fits), config_ok);
    EXPECT_EQ(std::string(fits.dict_name[0]), name31);
    EXPECT_EQ(std::string(fits.english_file), name31);

    struct {
        std::string text;
        const char* name;  // what the fields hold afterwards
        const char* english;
        const char* output;
    } too_long[] = {
        {"1\n" + name32 + "\n4\nE\nO\n", "", "", ""},
        {"1\nA\n4\n" + name32 + "\nO\n", "A", "", ""},
        {"1\nA\n4\nE\n" + name32 + "\n", "A", "E", ""},
    };
    // Reading stops at the overlong token. Fields before it keep what was read, and the refused
    // field and those after it stay empty: in the second case the name is A, but the output file O
    // is not taken.
    for (const auto& c : too_long) {
        Config config = empty_config();
        EXPECT_EQ(read_from(c.text, &config), config_long_token) << c.text;
        EXPECT_STREQ(config.dict_name[0], c.name) << c.text;
        EXPECT_STREQ(config.english_file, c.english) << c.text;
        EXPECT_STREQ(config.output_file, c.output) << c.text;
    }
    EXPECT_STREQ(config_message(config_long_token), "\n初期設定ファイルの名前が長すぎます.");
}

TEST(ConfigFile, UnitsBeyondSixteenBitsAreRefused) {
    Config c = empty_config();
    // 40000 does not fit a signed 16-bit number and would wrap to -25536 if it were just stored;
    // 32767 is the largest value that fits.
    EXPECT_EQ(read_from("1\nA\n40000\nE\nO\n", &c), config_bad_number);
    Config edge = empty_config();
    EXPECT_EQ(read_from("1\nA\n32767\nE\nO\n", &edge), config_ok);
    EXPECT_EQ(edge.ems_units[0], 32767);
}

TEST(ConfigFile, DerivedNamesTakeTheExtensions) {
    Config c = empty_config();
    c.dict_count = 2;
    std::strcpy(c.dict_name[0], "EJDIC");
    std::strcpy(c.dict_name[1], "sub/My");
    char index[3][32] = {};
    char data[3][32] = {};
    // -1 means that every name fitted; otherwise the result is the index of the first name that
    // did not.
    EXPECT_EQ(derive_file_names(&c, index, data), -1);
    EXPECT_STREQ(index[0], "EJDIC.DBA");
    EXPECT_STREQ(data[0], "EJDIC.DBB");
    EXPECT_STREQ(index[1], "sub/My.DBA");  // used as typed: no path or case changes
    EXPECT_STREQ(data[1], "sub/My.DBB");
    // The third slot is beyond the count of 2, so it keeps the zeros of its initializer.
    EXPECT_STREQ(index[2], "");
}

TEST(ConfigFile, DerivedNameThatWouldNotFitIsRefused) {
    Config c = empty_config();
    c.dict_count = 2;
    std::strcpy(c.dict_name[0], std::string(longest_dict_name, 'a').c_str());
    // One character over the limit, which leaves room for the four characters of the extension and
    // the closing null.
    std::strcpy(c.dict_name[1], std::string(longest_dict_name + 1, 'b').c_str());
    char index[3][32] = {};
    char data[3][32] = {};
    // The index of the refused name is returned. The name before it has already been derived, and
    // the refused one leaves its slot empty rather than cut short.
    EXPECT_EQ(derive_file_names(&c, index, data), 1);
    EXPECT_EQ(std::string(index[0]), std::string(longest_dict_name, 'a') + ".DBA");
    EXPECT_STREQ(index[1], "");
}

}  // namespace
}  // namespace ej
