/*
 * Checks how split_word shortens a word's key and puts what it cut off either in a suffix on the
 * same node or in a second word inserted after it. A table of keys drives one parameterized test,
 * which builds a one-word sentence, splits it and compares the key, suffix, links and position
 * fields. Two further tests cover what a single word cannot show: relinking between neighbours,
 * and giving a word a second suffix. Throughout, the word's text is expected to stay as read while
 * its key changes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "english/english.h"

namespace ej {
namespace {

struct SplitCase {
    const char* key;
    int result;
    const char* stem;    // the word's key afterwards
    const char* suffix;  // the suffix key, or null for none
    const char* second;  // the inserted word's key, or null for none
};

// No row has both a suffix and a second word. A result of 1 does not prove that something was cut:
// "o'clock" returns 1 with its key whole, while "cat" returns 0. Stems are plain cuts without
// spelling repair: "can't" loses "n't" and leaves "ca", and "stopped" leaves "stopp". "makes"
// would also match "s", but "es" is found first and leaves "mak".
const SplitCase split_cases[] = {
    // contractions of two words
    {"I'll", 1, "I", nullptr, "will"},
    {"I'm", 1, "I", nullptr, "am"},
    {"they're", 1, "they", nullptr, "are"},
    {"we've", 1, "we", nullptr, "have"},
    {"he'd", 1, "he", nullptr, "would"},
    {"don't", 1, "do", nullptr, "not"},
    {"isn't", 1, "is", nullptr, "not"},
    {"can't", 1, "ca", nullptr, "not"},
    {"n't", 1, "", nullptr, "not"},
    {"'ll", 1, "", nullptr, "will"},
    // "'s" standing for "is" or "us", case restored
    {"He's", 1, "He", nullptr, "is"},
    {"she's", 1, "she", nullptr, "is"},
    {"It's", 1, "It", nullptr, "is"},
    {"this's", 1, "this", nullptr, "is"},
    {"That's", 1, "That", nullptr, "is"},
    {"here's", 1, "here", nullptr, "is"},
    {"What's", 1, "What", nullptr, "is"},
    {"there's", 1, "there", nullptr, "is"},
    {"Let's", 1, "Let", nullptr, "us"},
    {"let's", 1, "let", nullptr, "us"},
    // possessives
    {"John's", 1, "John", "'s", nullptr},
    {"James's", 1, "James", "'s", nullptr},
    {"boys'", 1, "boy", "s'", nullptr},
    {"'s", 1, "", "'s", nullptr},
    // apostrophes that split nothing
    {"rock'n'roll", 1, "rock'n'roll", nullptr, nullptr},
    {"o'clock", 1, "o'clock", nullptr, nullptr},
    {"ma'am", 1, "ma'am", nullptr, nullptr},
    // endings, first match in table order
    {"boxes", 1, "box", "es", nullptr},
    {"makes", 1, "mak", "es", nullptr},
    {"horses", 1, "hors", "es", nullptr},
    {"flies", 1, "fli", "es", nullptr},
    {"dogs", 1, "dog", "s", nullptr},
    {"stopped", 1, "stopp", "ed", nullptr},
    {"going", 1, "go", "ing", nullptr},
    {"quickly", 1, "quick", "ly", nullptr},
    {"bigger", 1, "bigg", "er", nullptr},
    {"biggest", 1, "bigg", "est", nullptr},
    {"es", 1, "", "es", nullptr},
    {"s", 1, "", "s", nullptr},
    {"ing", 1, "", "ing", nullptr},
    // nothing to split
    {"cat", 0, "cat", nullptr, nullptr},
    {"", 0, "", nullptr, nullptr},
};

// gtest finds this overload through the parameter's namespace and prints the key in place of the
// struct's raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.key;
}

class SplitTable : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTable, KeyEndingAndSecondWord) {
    const SplitCase& c = GetParam();
    Sentence sentence{nullptr, nullptr};
    // The empty key is appended with length 0 and must still make a node, because word is
    // dereferenced below.
    append_word(c.key, static_cast<int>(std::strlen(c.key)), &sentence);
    WordNode* word = sentence.first;
    EXPECT_EQ(split_word(&sentence, word), c.result);
    EXPECT_STREQ(word->sense->key, c.stem);
    EXPECT_STREQ(word->text, c.key) << "the text keeps the input as read";
    if (c.suffix == nullptr) {
        EXPECT_EQ(word->suffix, nullptr);
    } else {
        ASSERT_NE(word->suffix, nullptr);
        EXPECT_STREQ(word->suffix->key, c.suffix);
        EXPECT_EQ(word->suffix->dict, -4);
        EXPECT_EQ(word->suffix->block, -4);
        EXPECT_EQ(word->suffix->entry, nullptr);
    }
    if (c.second == nullptr) {
        EXPECT_EQ(word->next, nullptr);
        EXPECT_EQ(sentence.last, word);
    } else {
        WordNode* second = word->next;
        ASSERT_NE(second, nullptr);
        EXPECT_STREQ(second->sense->key, c.second);
        EXPECT_STREQ(second->text, c.key) << "the inserted word holds the contraction as read";
        EXPECT_EQ(second->sense->dict, -4);
        // Words that come from the reader carry from_input in marks, so zero tells an inserted
        // word from a read one.
        EXPECT_EQ(second->marks, 0) << "the inserted word is not shown";
        EXPECT_EQ(second->flags, 0);
        EXPECT_EQ(second->suffix, nullptr);
        EXPECT_EQ(second->prev, word);
        EXPECT_EQ(second->next, nullptr);
        EXPECT_EQ(sentence.last, second) << "a contraction at the end makes the new word last";
    }
    free_words(sentence.first);
}

// Cases are numbered by their place in the table, so a row added in the middle renumbers the tests
// after it.
INSTANTIATE_TEST_SUITE_P(Keys, SplitTable, ::testing::ValuesIn(split_cases));

TEST(SplitOffWord, InsertsInTheMiddleOfASentence) {
    Sentence sentence{nullptr, nullptr};
    append_word("I", 1, &sentence);
    append_word("don't", 5, &sentence);
    append_word("know", 4, &sentence);
    // Both neighbours are remembered before the split, so the checks below can tell that the old
    // nodes were relinked, not replaced.
    WordNode* dont = sentence.first->next;
    WordNode* know = sentence.last;
    ASSERT_EQ(split_word(&sentence, dont), 1);
    WordNode* inserted_not = dont->next;
    // Without an insertion, dont->next would still be know.
    ASSERT_NE(inserted_not, know);
    EXPECT_STREQ(inserted_not->sense->key, "not");
    EXPECT_EQ(inserted_not->next, know);
    EXPECT_EQ(know->prev, inserted_not);
    EXPECT_EQ(sentence.last, know);
    EXPECT_STREQ(dont->sense->key, "do");
    free_words(sentence.first);
}

TEST(SplitOffSuffix, ReplacesAnEarlierSuffix) {
    Sentence sentence{nullptr, nullptr};
    append_word("walked", 6, &sentence);
    WordNode* word = sentence.first;
    // The number is how many bytes of the current key to keep. "walked" becomes "walk" with "ed",
    // then "wal" with "k"; the second call works on the shortened key, and "k" takes the place of
    // "ed" instead of joining it.
    split_off_suffix(word, 4, "ed");
    split_off_suffix(word, 3, "k");
    EXPECT_STREQ(word->sense->key, "wal");
    EXPECT_STREQ(word->suffix->key, "k");
    free_words(sentence.first);  // the sanitizer run checks nothing leaked
}

}  // namespace
}  // namespace ej
