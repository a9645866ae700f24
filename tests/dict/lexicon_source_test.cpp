/*
 * Checks the conversion between tab-separated lexicon text and dictionary records in both
 * directions. parse_lexicon turns lines of nine fields into LexiconEntry values or returns 0 with
 * a message naming file and line, and lexicon_line writes a record back as one line. Japanese
 * literals here are compiled as Shift-JIS, so most inputs pass through utf8 before parsing, and
 * messages pass through it before being searched or printed. The last test closes the loop by
 * parsing what lexicon_line wrote.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dict/dict_tool.h"
#include "platform/platform.h"

namespace ej {
namespace {

std::string utf8(const std::string& sjis) {
    return sjis_to_utf8(sjis);
}

// Parses text (UTF-8 as written in this source, turned back from the
// compiled Shift-JIS) and expects success.
std::vector<LexiconEntry> parse_ok(const std::string& sjis_text) {
    std::vector<LexiconEntry> entries;
    std::string error;
    // An ASSERT cannot be used in a function that returns a value, so a failed parse is recorded
    // here and the caller still receives whatever entries there are. Callers that index the result
    // should check its size.
    EXPECT_EQ(parse_lexicon("t.tsv", utf8(sjis_text), &entries, &error), 1) << utf8(error);
    return entries;
}

TEST(LexiconSource, EveryFieldReachesItsPlaceInTheRecord) {
    auto entries = parse_ok("went\tverb\t3\t0x0006\t0x10\t-\t77,78\tgo\t1行く\n");
    ASSERT_EQ(entries.size(), 1u);
    const DictEntry& e = entries[0].entry;
    EXPECT_STREQ(entries[0].key, "went");
    EXPECT_EQ(e.pos, pos_verb);
    EXPECT_EQ(e.attr, 3);
    EXPECT_EQ(e.subj_attr, 6);
    EXPECT_EQ(e.obj_attr, 0x10);
    EXPECT_EQ(e.comp_attr, 0);
    // The codes are a fixed array of bytes, compared with memcmp because zeros belong to it: 77
    // and 78 are 0x4D and 0x4E, and the two unused places stay zero.
    EXPECT_EQ(std::memcmp(e.codes, "\x4d\x4e\0\0", 4), 0);
    EXPECT_STREQ(e.base_form, "go");
    EXPECT_STREQ(e.japanese, "1行く");  // Shift-JIS after conversion
}

TEST(LexiconSource, PartsOfSpeechByNameOrNumber) {
    const char* names[] = {"noun", "article",   "pronoun",     "adjective",   "adverb",
                           "verb", "auxiliary", "conjunction", "preposition", "interjection"};
    std::string text;
    for (const char* name : names) text += std::string("k\t") + name + "\t-\t-\t-\t-\t-\t-\t-\n";
    text += "k\t0\t-\t-\t-\t-\t-\t-\t-\nk\t11\t-\t-\t-\t-\t-\t-\t-\nk\t-5\t-\t-\t-\t-\t-\t-\t-\n";
    auto entries = parse_ok(text);
    ASSERT_EQ(entries.size(), 13u);
    // The names stand for 1 to 10 in the order of the list, so reordering the array would break
    // this check. Numbers are taken as they are, even 0, 11 and -5, which have no name.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(entries[i].entry.pos, i + 1);
    EXPECT_EQ(entries[10].entry.pos, 0);
    EXPECT_EQ(entries[11].entry.pos, 11);
    EXPECT_EQ(entries[12].entry.pos, -5);
}

TEST(LexiconSource, CommentsBlankLinesAndLineEndsAreSkipped) {
    auto entries = parse_ok(
        "# a comment\n\n   \t\na\tnoun\t-\t-\t-\t-\t-\t-\tあ\r\n#x\tnoun\t-\t-\t-\t-\t-\t-\t-\n"
        "$$$$$\tnoun\t0x003E\t\t\t\t\t\t\n,\tconjunction\t-\t-\t-\t-\t31\t-\t、");
    // Four lines vanish: the comment, the empty line, the one of blanks and a tab, and the line
    // starting with #x, which is a comment despite its nine fields. Empty fields count like a
    // dash, and a comma is an ordinary key outside the codes field.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_STREQ(entries[0].entry.japanese, "あ");  // the CR is gone
    EXPECT_STREQ(entries[1].key, "$$$$$");
    EXPECT_EQ(entries[1].entry.attr, 0x3E);
    EXPECT_STREQ(entries[2].key, ",");  // the last line needs no line end
}

TEST(LexiconSource, ALineThatIsNotUtf8IsTakenAsShiftJis) {
    // Passed without utf8, so the parser sees the raw Shift-JIS bytes and has to fall back for
    // this line.
    std::string sjis_line = std::string("neko\tnoun\t-\t-\t-\t-\t-\t-\t") + "猫" + "\n";
    std::vector<LexiconEntry> entries;
    std::string error;
    ASSERT_EQ(parse_lexicon("t.tsv", sjis_line, &entries, &error), 1);
    EXPECT_STREQ(entries[0].entry.japanese, "猫");
}

TEST(LexiconSource, KeysKeepCaseMarksAndFullLength) {
    auto entries = parse_ok(std::string("look~up+\tverb\t3\t-\t-\t-\t-\tlook\t1を調べる\n") +
                            std::string(31, 'x') + "\tnoun\t-\t-\t-\t-\t-\t-\t-\n");
    EXPECT_STREQ(entries[0].key, "look~up+");
    // 31 bytes is the longest key accepted; the next test refuses one of 32.
    EXPECT_EQ(std::string(entries[1].key), std::string(31, 'x'));
}

TEST(LexiconSource, BadLinesAreRefusedWithTheirFileAndLine) {
    const std::string good = "ok\tnoun\t-\t-\t-\t-\t-\t-\t-\n";
    // Each case spoils one field of an otherwise valid line and names a part of the message that
    // must appear. Text limits count Shift-JIS bytes: the 16 kana of the long Japanese case make
    // 32 bytes, one too many.
    struct Case {
        const char* what;
        std::string line;
        std::string says;
    } cases[] = {
        {"eight fields", "a\tnoun\t-\t-\t-\t-\t-\t-", "欄の数が 8 です"},
        {"ten fields", "a\tnoun\t-\t-\t-\t-\t-\t-\t-\t-", "欄の数が 10 です"},
        {"empty key", "\tnoun\t-\t-\t-\t-\t-\t-\t-", "見出し語がありません"},
        {"key of 32 bytes", std::string(32, 'k') + "\tnoun\t-\t-\t-\t-\t-\t-\t-",
         "見出し語が31バイト"},
        {"unknown part of speech", "a\tnone\t-\t-\t-\t-\t-\t-\t-", "品詞"},
        {"missing part of speech", "a\t-\t-\t-\t-\t-\t-\t-\t-", "品詞"},
        {"part of speech too big", "a\t70000\t-\t-\t-\t-\t-\t-\t-", "品詞"},
        {"attr not a number", "a\tnoun\tbig\t-\t-\t-\t-\t-\t-", "属性が正しくありません"},
        {"attr over 16 bits", "a\tnoun\t0x10000\t-\t-\t-\t-\t-\t-", "属性が正しくありません"},
        {"negative attr", "a\tnoun\t-1\t-\t-\t-\t-\t-\t-", "属性が正しくありません"},
        {"bad subject attr", "a\tverb\t3\t1x\t-\t-\t-\t-\t-", "主語の属性"},
        {"bad object attr", "a\tverb\t3\t-\t0x\t-\t-\t-\t-", "目的語の属性"},
        {"bad complement attr", "a\tverb\t3\t-\t-\t 1\t-\t-\t-", "補語の属性"},
        {"five codes", "a\tnoun\t-\t-\t-\t-\t1,2,3,4,5\t-\t-", "コードは4つまで"},
        {"code over 255", "a\tnoun\t-\t-\t-\t-\t75,256\t-\t-", "コードが正しくありません"},
        {"empty code", "a\tnoun\t-\t-\t-\t-\t75,,76\t-\t-", "コードが正しくありません"},
        {"base form of 32 bytes", "a\tverb\t3\t-\t-\t-\t-\t" + std::string(32, 'b') + "\t-",
         "基本形が31バイト"},
        {"japanese of 32 bytes", "a\tnoun\t-\t-\t-\t-\t-\t-\tあいうえおかきくけこさしすせそた",
         "日本語が31バイト"},
        {"verb text without its class digit", "a\tverb\t2\t-\t-\t-\t-\ta\t行く", "活用の種類"},
        {"a character Shift-JIS cannot hold", "a\tnoun\t-\t-\t-\t-\t-\t-\t\xF0\x9F\x98\x80",
         "Shift-JIS にできない"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<LexiconEntry> entries;
        std::string error;
        std::string line = c.line;
        // This line already holds UTF-8 bytes; converting them as if they were Shift-JIS would
        // destroy the character under test.
        if (c.what != std::string("a character Shift-JIS cannot hold")) line = utf8(line);
        EXPECT_EQ(
            parse_lexicon("words.tsv", utf8("# x\n") + utf8(good) + line + "\n", &entries, &error),
            0);
        // A comment and a good line come first, so the bad line is the third: skipped lines count
        // too. rfind with position 0 matches at the start alone, which makes this a prefix check.
        EXPECT_EQ(utf8(error).rfind(utf8("words.tsv の 3 行目: "), 0), 0u) << utf8(error);
        EXPECT_NE(utf8(error).find(utf8(c.says)), std::string::npos) << utf8(error);
    }
}

TEST(LexiconSource, LinesWrittenFromRecordsReadBackTheSame) {
    // Zeroed records matter because the comparison below covers all entry_bytes, including the
    // bytes after each string's end.
    DictEntry samples[4] = {};
    samples[0].pos = pos_verb;
    samples[0].attr = 3;
    samples[0].subj_attr = 0x22;
    samples[0].codes[0] = 75;
    samples[0].codes[1] = 76;
    std::strcpy(samples[0].base_form, "see");
    std::strcpy(samples[0].japanese, "2を見る");
    samples[1].pos = 11;  // "other"
    samples[1].attr = 0xFFFF;
    // The zeros before the 9 have to be written out as well, or it would come back as the first
    // code.
    samples[1].codes[2] = 9;  // a gap before it
    samples[2].pos = -3;
    samples[3].pos = pos_noun;
    // Fills the field to its limit of 31 bytes; the last byte remains zero from the initialisation
    // and ends the string.
    std::memset(samples[3].japanese, 'j', 31);
    for (const DictEntry& e : samples) {
        std::string line = lexicon_line("key+", e);
        std::vector<LexiconEntry> back;
        std::string error;
        // The line goes in as lexicon_line made it, in Shift-JIS, so a record with Japanese text
        // also relies on the parser's fallback.
        ASSERT_EQ(parse_lexicon("t", line + "\n", &back, &error), 1) << utf8(line) << utf8(error);
        EXPECT_STREQ(back[0].key, "key+");
        EXPECT_EQ(std::memcmp(&back[0].entry, &e, entry_bytes), 0) << utf8(line);
    }
    // Fixes the written form: a name for the part of speech, a small attribute in decimal, the
    // subject attribute as four hex digits, a dash for zero and no trailing zero codes.
    EXPECT_EQ(utf8(lexicon_line("see", samples[0])),
              utf8("see\tverb\t3\t0x0022\t-\t-\t75,76\tsee\t2を見る"));
}

}  // namespace
}  // namespace ej
