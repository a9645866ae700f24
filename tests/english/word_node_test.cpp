/*
 * Checks the queries on a word node and the release of a word list, on sentences linked by hand,
 * so no dictionary files are built or searched. Entries come from entry_with and pass to the
 * sense, ending or expression span they are attached to; HandSentence appends the words and its
 * destructor releases them together with what hangs on them. A test therefore adds its words
 * first, then attaches endings, spans and flags, and only then queries. The last two tests call
 * free_words themselves, to check the release and the state of words made after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "dict/dict.h"
#include "english/english.h"

namespace ej {
namespace {

// The calloc leaves each code that is not listed at 0, which the queries take as empty. Neither
// copy is bounded, so a caller keeps the codes and the Japanese within the entry's arrays.
DictEntry* entry_with(int pos, std::initializer_list<int> codes, const char* japanese) {
    DictEntry* entry = static_cast<DictEntry*>(std::calloc(1, sizeof(DictEntry)));
    entry->pos = static_cast<std::int16_t>(pos);
    int i = 0;
    for (int code : codes) entry->codes[i++] = static_cast<std::uint8_t>(code);
    std::strcpy(entry->japanese, japanese);
    return entry;
}

// A sentence built by hand; each word's sense is linked to dictionary 0.
struct HandSentence {
    Sentence sentence{nullptr, nullptr};
    // The appended word is the list's last, so it is picked up from there. A fresh sense has no
    // dictionary; setting dict to 0 makes the word count as linked, without which japanese_text
    // would not hand out the entry. The sentence takes over the entry, so a caller must not free
    // it or attach it twice.
    WordNode* add(const char* text, DictEntry* entry) {
        append_word(text, static_cast<int>(std::strlen(text)), &sentence);
        WordNode* w = sentence.last;
        w->sense->dict = 0;
        w->sense->block = 0;
        w->sense->slot = 0;
        w->sense->entry = entry;
        return w;
    }
    ~HandSentence() { free_words(sentence.first); }
};

// Makes one span shared by every word from first to last, as each word's expression points to the
// same block. The span owns the entry. The last word must be reachable from first by next, or the
// walk runs off the list.
ExpressionSpan* span_over(WordNode* first, WordNode* last, DictEntry* entry) {
    ExpressionSpan* span = static_cast<ExpressionSpan*>(std::malloc(sizeof(ExpressionSpan)));
    span->first = first;
    span->last = last;
    span->sense = make_sense("a+b+");
    span->sense->dict = 0;
    span->sense->entry = entry;
    for (WordNode* w = first;; w = w->next) {
        w->expression = span;
        // Tested after the assignment, so that last gets the span too and a span of a single word
        // works.
        if (w == last) break;
    }
    return span;
}

// from_input and more_senses are kept in marks, while own_sense, literal and unregistered are kept
// in flags, which is why 0x01 can stand here twice.
TEST(FlagBits, HaveTheirValues) {
    EXPECT_EQ(whole_sentence, 0x01);
    EXPECT_EQ(own_sense, 0x08);
    EXPECT_EQ(inserted, 0x10);
    EXPECT_EQ(comma, 0x20);
    EXPECT_EQ(literal, 0x40);
    EXPECT_EQ(unregistered, 0x80);
    EXPECT_EQ(from_input, 0x01);
    EXPECT_EQ(more_senses, 0x02);
}

TEST(HasPos, ReadsExpressionThenSuffixThenSense) {
    HandSentence s;
    WordNode* plain = s.add("dog", entry_with(1, {}, "犬"));
    EXPECT_EQ(has_pos(plain, 1), 1);
    EXPECT_EQ(has_pos(plain, 6), 0);
    EXPECT_EQ(has_pos(nullptr, 1), 0);

    WordNode* suffixed = s.add("runs", entry_with(6, {75}, "1走る"));
    suffixed->suffix = make_sense("s");
    suffixed->suffix->entry = entry_with(1, {}, "");
    // The ending does not hide the word: a match in either entry is enough, so "runs" answers to
    // both 1 and 6.
    EXPECT_EQ(has_pos(suffixed, 1), 1) << "the suffix entry";
    EXPECT_EQ(has_pos(suffixed, 6), 1) << "the sense entry";

    WordNode* a = s.add("look", entry_with(6, {}, "1見る"));
    WordNode* b = s.add("after", entry_with(9, {}, "後"));
    span_over(a, b, entry_with(6, {75}, "2世話をする"));
    EXPECT_EQ(has_pos(a, 6), 1);
    EXPECT_EQ(has_pos(b, 6), 1) << "the expression entry, not the word's own";
    EXPECT_EQ(has_pos(b, 9), 0) << "the word's own entry is not consulted";
    // Here has_pos differs from collect_codes, which turns to the word's own entry once this flag
    // is set.
    b->flags |= own_sense;
    EXPECT_EQ(has_pos(b, 9), 0) << "has_pos ignores own_sense";
}

TEST(CollectCodes, SuffixFirstZeroBytesSkipped) {
    HandSentence s;
    WordNode* going = s.add("going", entry_with(6, {75, 0, 77}, "1行く"));
    going->suffix = make_sense("ing");
    going->suffix->entry = entry_with(6, {0, 0, 0, 79}, "");
    std::uint16_t codes[8] = {0};
    // The ending's {0, 0, 0, 79} gives 79, then {75, 0, 77} gives 75 and 77: the codes are packed
    // without gaps, so an index in the result is not the byte's place in the entry.
    ASSERT_EQ(collect_codes(going, codes), 3);
    EXPECT_EQ(codes[0], 79);
    EXPECT_EQ(codes[1], 75);
    EXPECT_EQ(codes[2], 77);
    EXPECT_EQ(has_code(going, 79), 1);
    EXPECT_EQ(has_code(going, 77), 1);
    EXPECT_EQ(has_code(going, 76), 0);

    WordNode* high = s.add("x", entry_with(1, {200, 255, 1, 2}, ""));
    high->suffix = make_sense("s");
    high->suffix->entry = entry_with(1, {3, 4, 5, 6}, "");
    // Four codes from each entry fill the array completely. The sense's codes start at index 4, so
    // index 5 is its 255; read as a signed byte it would arrive as 65535.
    ASSERT_EQ(collect_codes(high, codes), 8);
    EXPECT_EQ(codes[0], 3);
    EXPECT_EQ(codes[5], 255) << "code bytes are unsigned";
}

TEST(CollectCodes, ExpressionUnlessOwnSense) {
    HandSentence s;
    WordNode* a = s.add("take", entry_with(6, {75}, "1取る"));
    WordNode* b = s.add("care", entry_with(1, {}, "世話"));
    span_over(a, b, entry_with(6, {76, 60}, "4世話をする"));
    std::uint16_t codes[8];
    ASSERT_EQ(collect_codes(b, codes), 2);
    EXPECT_EQ(codes[0], 76);
    EXPECT_EQ(codes[1], 60);
    // The flag counts for this word alone: take now gives its own 75 and no longer the span's 76,
    // though it still belongs to the span.
    a->flags |= own_sense;
    ASSERT_EQ(collect_codes(a, codes), 1);
    EXPECT_EQ(codes[0], 75);
    EXPECT_EQ(has_code(a, 76), 0);
    EXPECT_EQ(collect_codes(nullptr, codes), 0);
}

// has_code holds exactly the codes collect_codes gathers, for every code
// value: with an ending, in an expression, with the word's own sense, and not
// for 0 (an empty byte) or a value outside a byte.
TEST(CollectCodes, HasCodeHoldsWhatIsCollected) {
    HandSentence s;
    WordNode* going = s.add("going", entry_with(6, {75, 0, 255}, "1行く"));
    going->suffix = make_sense("ing");
    going->suffix->entry = entry_with(6, {0, 0, 0, 79}, "");
    WordNode* take = s.add("take", entry_with(6, {75}, "1取る"));
    WordNode* care = s.add("care", entry_with(1, {1}, "世話"));
    span_over(take, care, entry_with(6, {76, 60}, "4世話をする"));
    take->flags |= own_sense;
    for (WordNode* w : {going, take, care}) {
        std::uint16_t codes[8];
        const int count = collect_codes(w, codes);
        // The range goes past both ends of a byte to catch a code cut down to eight bits: -1 would
        // turn into 255, which going holds, and 256 into 0, an empty byte.
        for (int code = -1; code <= 257; ++code) {
            // The collected values widen to int for the comparison, so -1 matches none of them.
            const bool collected = std::find(codes, codes + count, code) != codes + count;
            EXPECT_EQ(has_code(w, code), collected ? 1 : 0) << w->text << " " << code;
        }
    }
    EXPECT_EQ(has_code(nullptr, 75), 0);
}

TEST(JapaneseText, ChoosesTheEntryOrNothing) {
    HandSentence s;
    WordNode* dog = s.add("dog", entry_with(1, {}, "犬"));
    EXPECT_STREQ(japanese_text(dog), "犬");
    EXPECT_EQ(japanese_text(dog), dog->sense->entry->japanese) << "a pointer into the entry";
    WordNode* lit = s.add("Xyz", entry_with(1, {}, "ignored"));
    lit->flags |= literal;
    EXPECT_EQ(japanese_text(lit), nullptr);
    WordNode* unlinked = s.add("abc", entry_with(1, {}, "x"));
    // The entry stays attached, so the missing text comes from dict alone; a caller cannot infer a
    // text from a non-null entry.
    unlinked->sense->dict = -4;
    EXPECT_EQ(japanese_text(unlinked), nullptr);
    WordNode* a = s.add("look", entry_with(6, {}, "1見る"));
    WordNode* b = s.add("after", entry_with(9, {}, "後"));
    span_over(a, b, entry_with(6, {}, "2世話をする"));
    b->flags |= literal;
    EXPECT_STREQ(japanese_text(b), "2世話をする") << "an expression wins over literal";
    EXPECT_EQ(japanese_text(nullptr), nullptr);
}

TEST(ExpressionEnd, StepsToTheEnds) {
    HandSentence s;
    WordNode* lone = s.add("a", entry_with(1, {}, ""));
    WordNode* first = s.add("in", entry_with(9, {}, ""));
    WordNode* middle = s.add("front", entry_with(1, {}, ""));
    WordNode* last = s.add("of", entry_with(9, {}, ""));
    span_over(first, last, entry_with(9, {}, "前に"));
    EXPECT_EQ(expression_end(lone, -1), lone);
    EXPECT_EQ(expression_end(lone, 0), lone);
    EXPECT_EQ(expression_end(nullptr, 1), nullptr);
    // The answer depends on the span, not on where in it the word stands: a negative direction
    // gives the first word, 0 and 1 the last.
    for (WordNode* w : {first, middle, last}) {
        EXPECT_EQ(expression_end(w, -1), first);
        EXPECT_EQ(expression_end(w, 0), last);
        EXPECT_EQ(expression_end(w, 1), last);
    }
}

TEST(FreeWords, ReleasesEachSharedSpanOnce) {
    // Under the sanitizer run a double release or a leak fails this test.
    Sentence sentence{nullptr, nullptr};
    for (const char* t : {"x", "in", "front", "of", "it", "up"}) {
        append_word(t, static_cast<int>(std::strlen(t)), &sentence);
        sentence.last->sense->entry = entry_with(1, {}, "");
    }
    WordNode* in = sentence.first->next;
    span_over(in, in->next->next, entry_with(9, {}, "前に"));
    // A span of one word, which is both its first and last, on a word that also carries an ending.
    span_over(sentence.last, sentence.last, entry_with(5, {}, "上"));
    sentence.last->suffix = make_sense("s");
    free_words(sentence.first);
    free_words(nullptr);
}

// Sentence after sentence the nodes, senses, words and keys are made afresh
// from blocks the last sentence released: every field starts as for a new
// word whatever the last sentence left in them, and texts of every length
// (around the size of a kept block) come back whole.
TEST(FreeWords, TheNextSentenceStartsFromCleanWords) {
    std::string texts[70];
    for (int n = 0; n < 70; ++n) {
        texts[n] = std::string(static_cast<std::size_t>(n), 'a');
        // The repeating letters make a shifted or cut text show: length 12 reads "abcdefghijab".
        // Length 0 is included, so an empty word is made as well.
        for (int i = 0; i < n; ++i) texts[n][static_cast<std::size_t>(i)] = "abcdefghij"[i % 10];
    }
    // The later rounds are the ones that can meet blocks dirtied and released by the round before.
    for (int round = 0; round < 3; ++round) {
        Sentence sentence{nullptr, nullptr};
        for (const std::string& text : texts)
            append_word(text.c_str(), static_cast<int>(text.size()), &sentence);
        int n = 0;
        for (WordNode* w = sentence.first; w != nullptr; w = w->next, ++n) {
            const std::string& text = texts[n];
            ASSERT_EQ(std::strlen(w->text), text.size()) << "round " << round << " word " << n;
            EXPECT_EQ(std::string(w->text), text);
            EXPECT_EQ(std::string(w->sense->key), text);
            // Equal in content but separate in memory, so that a key can be respelled while the
            // text stays as read.
            EXPECT_NE(static_cast<void*>(w->sense->key), static_cast<void*>(w->text));
            EXPECT_EQ(w->sense->dict, no_dict);
            EXPECT_EQ(w->sense->block, no_block);
            EXPECT_EQ(w->sense->slot, no_block);
            EXPECT_EQ(w->sense->entry, nullptr);
            EXPECT_EQ(w->sense->senses, nullptr);
            EXPECT_EQ(w->suffix, nullptr);
            EXPECT_EQ(w->expression, nullptr);
            EXPECT_EQ(w->flags, 0);
            EXPECT_EQ(w->marks, from_input);
            EXPECT_EQ(w->next == nullptr, w == sentence.last);
        }
        // Catches a list that ends early, which the checks inside the loop would not notice.
        EXPECT_EQ(n, 70);
        // Leave every field of the released words set, and the texts
        // overwritten, as analysis might.
        for (WordNode* w = sentence.first; w != nullptr; w = w->next) {
            w->flags = 0xFF;
            w->marks = 0xFF;
            w->sense->dict = 1;
            w->sense->block = 7;
            w->sense->slot = 3;
            w->sense->entry = entry_with(1, {2}, "x");
            w->suffix = make_sense("ing");
            // Stops before the terminating zero, so the write stays inside the text; the empty
            // word is left untouched.
            std::memset(w->text, 'z', std::strlen(w->text));
        }
        free_words(sentence.first);
    }
}

}  // namespace
}  // namespace ej
