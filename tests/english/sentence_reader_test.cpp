/*
 * Checks how read_sentence cuts a byte stream into sentences, words, flags and end marks. Most of
 * it is a table of inputs: read_all puts each input in a temporary file, calls the reader until it
 * returns 0, and has render turn every sentence into one string to compare. The tests after the
 * table look at what those strings hide, such as the node links, the unset dictionary positions
 * and the state left when nothing was read. A single Sentence is reused from call to call, so the
 * reader must set its pointers afresh each time.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "english/english.h"

namespace ej {
namespace {

// Writes the bytes to a temporary file and returns it positioned at the start.
std::FILE* file_holding(const std::string& bytes) {
    // tmpfile opens in binary update mode, so CR LF and Ctrl-Z reach the reader as written, and
    // the file vanishes when the caller closes it. The rewind is also what allows reading after
    // writing on the same stream.
    std::FILE* file = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::rewind(file);
    return file;
}

// One sentence as "word|word|... E" where E is the end mark (or "<none>" when
// the reader wrote a zero); a word flagged comma carries "[c]", literal "[l]".
std::string render(const Sentence& sentence, char end_mark) {
    std::string out;
    for (WordNode* w = sentence.first; w != nullptr; w = w->next) {
        // Decided by the node and not by whether out is empty, so an empty first word would still
        // show, as a leading bar.
        if (w != sentence.first) out += "|";
        out += w->text;
        if (w->flags & comma) out += "[c]";
        if (w->flags & literal) out += "[l]";
    }
    // The blank is added even when there are no words, which is why a lone end mark appears in the
    // table as " .".
    out += " ";
    out += end_mark == 0 ? std::string("<none>") : std::string(1, end_mark);
    return out;
}

// Every sentence of the input, as render shows them.
std::vector<std::string> read_all(const std::string& input) {
    std::FILE* file = file_holding(input);
    std::vector<std::string> sentences;
    // No input in the table contains this character, so it would show up in the result if the
    // reader returned a first sentence without setting the end mark.
    char end_mark = '@';
    Sentence sentence{nullptr, nullptr};
    // Bounds the loop in case the reader never reports the end; the surplus sentences then fail
    // the comparison instead of hanging the test.
    for (int guard = 0; guard < 100; guard++) {
        int result = read_sentence(file, &sentence, &end_mark);
        if (result == 0) {
            EXPECT_EQ(sentence.first, nullptr) << "words returned with result 0";
            // In the expected case this passes null, so free_words has to accept it.
            free_words(sentence.first);
            break;
        }
        sentences.push_back(render(sentence, end_mark));
        // sentence still holds the freed pointers here. The next read_sentence must overwrite them
        // without following them, also when it returns 0.
        free_words(sentence.first);
    }
    std::fclose(file);
    return sentences;
}

struct ReaderCase {
    const char* name;
    std::string input;
    std::vector<std::string> sentences;
};

// Expected strings are in render's format. An end mark counts only before a blank, a line end or
// the end of the file, so "3.14" stays whole. Of several marks the last is returned and the others
// stay in the word ("Why?!" gives "Why?" and "!"), except that a semicolon or colon before it is
// dropped ("notice;." gives "notice"). A dot after an abbreviation with inner dots is decided by
// what follows: "p.m. he" goes on, "U.S.  The" ends. "etc." has no inner dot and "3.5." is a
// number, so both end the sentence even before a small letter.
const ReaderCase reader_cases[] = {
    {"line end does not end a sentence",
     "The dog runs. It\nsleeps. ",
     {"The|dog|runs .", "It|sleeps ."}},
    {"CR LF line ends read as line ends",
     "The dog\r\nruns.\r\nIt sleeps.\r\n",
     {"The|dog|runs .", "It|sleeps ."}},
    {"closing quote ends the sentence and is dropped",
     "He said \"Go.\" and left. ",
     {"He|said|\"|Go .", "and|left ."}},
    {"quote right after a word stays in it and closes it", "say\"it now. ", {"say\"|it|now ."}},
    {"comma is a word of its own, no empty word for the blank", "Yes , no. ", {"Yes|,[c]|no ."}},
    {"comma closes the word before it", "etc., and so. ", {"etc.|,[c]|and|so ."}},
    {"comma at the start", ",x. ", {",[c]|x ."}},
    {"braces make one literal word with its blanks",
     "{New York} is big. ",
     {"New York[l]|is|big ."}},
    {"commas inside braces are kept", "{a, b} c. ", {"a, b[l]|c ."}},
    {"bytes before a brace join the literal", "pre{fix} x. ", {"prefix[l]|x ."}},
    {"an end mark and a blank end a sentence inside braces",
     "{one. two} three. ",
     {"one[l] .", "two|three ."}},
    {"empty braces make no word and leave the braces", "{} is big. ", {"is|big ."}},
    {"comment line at the start", "# note\nHello world. ", {"Hello|world ."}},
    {"several comment lines", "# one\n# two\nHi. ", {"Hi ."}},
    {"comment after a sentence end", "Hi. # c\nYo. ", {"Hi .", "Yo ."}},
    {"hash later in a sentence is ordinary", "a # b. ", {"a|#|b ."}},
    {"lone end mark gives an empty sentence", ". Go. ", {" .", "Go ."}},
    {"end marks inside a word do not end the sentence",
     "3.14 and U.S.A are here. ",
     {"3.14|and|U.S.A|are|here ."}},
    {"end mark before a blank ends a sentence", "Mr. Smith came. ", {"Mr .", "Smith|came ."}},
    {"only the last of several marks is dropped", "Why?! No. ", {"Why? !", "No ."}},
    {"an ellipsis keeps two dots", "Wait... ok. ", {"Wait.. .", "ok ."}},
    {"each end mark", "a! b: c; d? e. ", {"a !", "b :", "c ;", "d ?", "e ."}},
    {"a semicolon or colon before a further end mark leaves the word",
     "the notice;. two steps:. ",
     {"the|notice .", "two|steps ."}},
    {"a semicolon before a comma leaves the word", "a;, b. ", {"a|,[c]|b ."}},
    {"a lone semicolon before an end mark makes no word", "a ;. b. ", {"a .", "b ."}},
    {"a colon inside a word stays", "at 3:30 now. ", {"at|3:30|now ."}},
    {"a semicolon inside braces stays", "{a;} b. ", {"a;[l]|b ."}},
    {"an abbreviation with inner dots before a small letter or digit goes on",
     "At 3 p.m. he left, e.g. 4 a.m.\nthen home. ",
     {"At|3|p.m|he|left|,[c]|e.g|4|a.m|then|home ."}},
    {"an abbreviation with inner dots before a capital ends the sentence",
     "He lives in the U.S.  The end. ",
     {"He|lives|in|the|U.S .", "The|end ."}},
    {"an abbreviation with inner dots at the end of the file",
     "Back in the U.S.\n",
     {"Back|in|the|U.S ."}},
    {"an abbreviation at the end of the file without a line end",
     "Back in the U.S.",
     {"Back|in|the|U.S ."}},
    {"a word with a dot that is no abbreviation still ends the sentence",
     "Wait etc. then go. It is 3.5. ok. ",
     {"Wait|etc .", "then|go .", "It|is|3.5 .", "ok ."}},
    {"parentheses are dropped without closing the word",
     "dog(s) ab(cd)ef run. ",
     {"dog|abef|run ."}},
    {"parentheses run over line ends", "a (b\nc. d) e. ", {"a|e ."}},
    {"parentheses do not nest", "a (b (c) d) e. ", {"a|d|e ."}},
    {"apostrophes, hyphens, digits and capitals are word bytes",
     "Don't well-known 42nd A/B. ",
     {"Don't|well-known|42nd|A/B ."}},
    {"tabs separate words", "a\tb.\tc. ", {"a|b .", "c ."}},
    {"last sentence ending in its end mark at the end of the file",
     "Hi there. Bye now.",
     {"Hi|there .", "Bye|now ."}},
    {"last sentence without end mark or line end", "Hi. Bye now", {"Hi .", "Bye|now <none>"}},
    {"last sentence without end mark before a line end", "Bye now\n", {"Bye|now <none>"}},
    {"trailing blanks give no further sentence", "Hi.  \n\n  ", {"Hi ."}},
    {"a lone end mark at the end of the file gives nothing", "Hi. .", {"Hi ."}},
    {"a comment at the end of the file gives nothing", "Hi.\n# end", {"Hi ."}},
    {"Ctrl-Z ends the input",
     "Hi. \x1a"
     "junk. ",
     {"Hi ."}},
    {"double-byte text is ordinary word bytes", "\x93\xfa\x8c\xea ok. ", {"\x93\xfa\x8c\xea|ok ."}},
    {"empty file", "", {}},
};

// Failure messages then show the case's name instead of a byte dump of its strings and vector.
void PrintTo(const ReaderCase& c, std::ostream* os) {
    *os << c.name;
}

class ReaderTable : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderTable, WordsFlagsAndEndMarks) {
    const ReaderCase& c = GetParam();
    // Comparing whole vectors also catches a missing, extra or misplaced sentence.
    EXPECT_EQ(read_all(c.input), c.sentences) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ReaderTable, ::testing::ValuesIn(reader_cases));

TEST(ReadSentence, WordsLongerThanTheBufferAreKeptWholeWithTheRest) {
    std::string long_word(300, 'x');
    // The words after the long one show that the reader is still in step with the input. The
    // parentheses around the vector keep the macro from taking the commas inside its braces as
    // argument separators.
    EXPECT_EQ(read_all("a " + long_word + " b. c. "),
              (std::vector<std::string>{"a|" + long_word + "|b .", "c ."}));
    // The literal comes out as 122 bytes: the braces go, the blank before z stays.
    std::string long_literal = "{" + std::string(120, 'y') + " z}";
    EXPECT_EQ(read_all(long_literal + " w. "),
              (std::vector<std::string>{std::string(120, 'y') + " z[l]|w ."}));
}

TEST(ReadSentence, NodesCarryTheirTextAsKeyUnlinkedAndFromInput) {
    std::FILE* file = file_holding("Big dogs, run. ");
    Sentence sentence{nullptr, nullptr};
    char end_mark = 0;
    ASSERT_EQ(read_sentence(file, &sentence, &end_mark), 1);
    EXPECT_EQ(end_mark, '.');
    int count = 0;
    WordNode* prev = nullptr;
    // prev trails one node behind, which checks every back link and leaves it on the final node
    // for the comparison with sentence.last.
    for (WordNode* w = sentence.first; w != nullptr; w = w->next, count++) {
        EXPECT_EQ(w->prev, prev);
        EXPECT_STREQ(w->sense->key, w->text);
        // Compares addresses, where the line above compares contents: split_word may shorten the
        // key, and the text must not change with it.
        EXPECT_NE(w->sense->key, w->text);  // a copy of its own
        EXPECT_EQ(w->sense->dict, -4);
        EXPECT_EQ(w->sense->block, -4);
        EXPECT_EQ(w->sense->slot, -4);
        EXPECT_EQ(w->sense->entry, nullptr);
        EXPECT_EQ(w->suffix, nullptr);
        EXPECT_EQ(w->expression, nullptr);
        EXPECT_EQ(w->marks, from_input);
        prev = w;
    }
    // Big, dogs, the comma and run: the comma has a node of its own.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(sentence.last, prev);
    free_words(sentence.first);
    // Only a blank is left in the file. Both pointers must come back null although they held the
    // freed list before the call.
    EXPECT_EQ(read_sentence(file, &sentence, &end_mark), 0);
    EXPECT_EQ(sentence.first, nullptr);
    EXPECT_EQ(sentence.last, nullptr);
    std::fclose(file);
}

TEST(ReadSentence, EndMarkIsLeftAloneWhenNoneIsCollected) {
    std::FILE* file = file_holding("# only a comment\n");
    Sentence sentence{nullptr, nullptr};
    // A mark that the input cannot produce, so any write would show. This differs from a last
    // sentence without a mark, where the reader returns words and writes zero; after a result of
    // 0, end_mark says nothing about the input.
    char end_mark = '?';
    EXPECT_EQ(read_sentence(file, &sentence, &end_mark), 0);
    EXPECT_EQ(end_mark, '?');
    std::fclose(file);
}

TEST(AppendWord, AppendsAtTheEnd) {
    Sentence sentence{nullptr, nullptr};
    append_word("one", 3, &sentence);
    // The length decides and not the terminator: three bytes of "twothree" give "two".
    append_word("twothree", 3, &sentence);
    ASSERT_NE(sentence.first, nullptr);
    EXPECT_STREQ(sentence.first->text, "one");
    EXPECT_STREQ(sentence.last->text, "two");
    EXPECT_EQ(sentence.first->next, sentence.last);
    EXPECT_EQ(sentence.last->prev, sentence.first);
    EXPECT_EQ(sentence.first->flags, 0);
    free_words(sentence.first);
}

}  // namespace
}  // namespace ej
