#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "english/expressions.h"
#include "english/lexicon_fixture.h"

namespace ej {
namespace {

using test::LexiconTest;
using test::ReadSentence;
using test::Row;

// The sentence as words with their expression keys: "word[key]" for a word in
// an expression (spans told apart by a number), "*" for own_sense, "^" for
// inserted, "=" for whole_sentence.
std::string render(const Sentence& sentence) {
    std::string out;
    std::vector<const ExpressionSpan*> spans;
    for (WordNode* w = sentence.first; w != nullptr; w = w->next) {
        if (!out.empty()) out += " ";
        out += w->text;
        if (w->flags & own_sense) out += "*";
        if (w->flags & inserted) out += "^";
        if (w->flags & whole_sentence) out += "=";
        if (w->expression != nullptr) {
            std::size_t n = 0;
            while (n < spans.size() && spans[n] != w->expression) n++;
            if (n == spans.size()) spans.push_back(w->expression);
            out += "[" + std::string(w->expression->sense->key) + "#" + std::to_string(n) + "]";
        }
    }
    return out;
}

const std::vector<Row> expression_rows = {
    {"$$$$$", 1, 0, {}, "", ""},
    {"s", 1, 0, {9}, "", ""},
    {"he", 3, 2, {}, "", "彼"},
    {"she", 3, 2, {}, "", "彼女"},
    {"it", 3, 0x10, {}, "", "それ"},
    {"the", 2, 0, {}, "", ""},
    {"dog", 1, 4, {}, "", "犬"},
    {"look", 6, 3, {75}, "look", "1を見る"},
    {"after", 9, 0, {}, "", "後に"},
    {"look+after+", 6, 3, {75}, "", "4の世話をする"},
    {"look~up+", 6, 3, {75}, "", "1を調べる"},
    {"look+after+it+well+", 6, 3, {75}, "", "1を大事にする"},
    {"up", 5, 0, {}, "", "上へ"},
    {"is", 6, 1, {76}, "be", "0である"},
    {"be", 6, 1, {75}, "be", "0である"},
    {"not", 5, 0, {98}, "", "ない"},
    {"able", 4, 0, {}, "", "できる"},
    {"to", 9, 0, {}, "", "へ"},
    {"be+able+to+", 7, 0, {}, "", "できる"},
    {"swim", 6, 2, {75}, "swim", "1泳ぐ"},
    {"take", 6, 3, {75}, "take", "1を取る"},
    {"care", 1, 0x20, {}, "", "世話"},
    {"take+care+", 6, 2, {75}, "", "4気をつける"},
    {"of", 9, 0, {}, "", "の"},
    {"went", 6, 2, {77}, "go", "1行く"},
    {"in", 9, 0, {}, "", "中に"},
    {"front", 1, 0x10, {}, "", "前"},
    {"pick", 6, 3, {75}, "pick", "1を選ぶ"},
    {"y", 1, 0, {}, "", "y"},
    {"z", 1, 0, {}, "", "z"},
    {"it+y~z+", 1, 0, {}, "", "ityz"},
};

class ExpressionLookup : public LexiconTest {
  protected:
    void SetUp() override {
        LexiconTest::SetUp();
        build({expression_rows, {{"in+front+of+", 9, 0, {}, "", "の前に"}}});
    }
};

struct ExpressionCase {
    const char* input;
    const char* expected;
};

TEST_F(ExpressionLookup, ContiguousAndSeparatedExpressions) {
    const ExpressionCase cases[] = {
        // a verb-led expression: both words keep their own sense; "the" and
        // "dog" are examined as new candidates
        {"He looks after the dog. ", "He looks*[look+after+#0] after*[look+after+#0] the dog"},
        // the adverb inserted after "be" stays outside the span
        {"She is not able to swim. ",
         "She is*[be+able+to+#0] not*^ able*[be+able+to+#0] "
         "to*[be+able+to+#0] swim*"},
        // split across "it": two spans with the same key, "it" keeps its sense
        {"Look it up. ", "Look*[look~up+#0] it up[look~up+#1]"},
        // a whole sentence that is one expression, and the same with a word after
        {"Look after. ", "Look*=[look+after+#0] after*=[look+after+#0]"},
        // a longer key still open when the sentence ends: the span stops at the
        // word where the text equalled the key
        {"Look after it. ", "Look*[look+after+#0] after*[look+after+#0] it"},
        // in mid-sentence the span runs to the last word some key began with
        {"Look after it now. ",
         "Look*[look+after+#0] after*[look+after+#0] it*[look+after+#0] now"},
        {"Look after it well. ",
         "Look*=[look+after+it+well+#0] after*=[look+after+it+well+#0] "
         "it*=[look+after+it+well+#0] well*=[look+after+it+well+#0]"},
        // "take care" does not extend to "of"
        {"take care of it. ", "take*[take+care+#0] care*[take+care+#0] of it"},
        // a verb whose base form is in no dictionary starts from its own slot
        {"went in. ", "went* in"},
        // an expression registered in another dictionary than its first word
        {"in front of it. ", "in front of it"},
    };
    for (const ExpressionCase& c : cases) {
        ReadSentence s(c.input);
        look_up_sentence(&s.sentence);
        EXPECT_EQ(render(s.sentence), c.expected) << c.input;
    }
}

TEST_F(LexiconTest, AnUnregisteredFirstWordBeginsAnExpressionOfAnotherDictionary) {
    // "Los" is no key anywhere (the placeholder is in the first dictionary);
    // the name Los Angeles is a key of the second, spelled as the lookup finds
    // Angeles (angel + es). The word joins it and is no longer unregistered;
    // alone it stays unregistered English.
    build({expression_rows,
           {{"es", 1, 0, {9}, "", ""},
            {"angel", 1, 2, {}, "", "天使"},
            {"Los+angel+", 1, 0x210, {}, "", "ロス"}}});
    {
        ReadSentence s("in Los Angeles. ");
        look_up_sentence(&s.sentence);
        EXPECT_EQ(render(s.sentence), "in Los[Los+angel+#0] Angeles[Los+angel+#0]");
        EXPECT_EQ(s.word(1)->flags & (literal | unregistered), 0);
    }
    {
        ReadSentence s("in Los. ");
        look_up_sentence(&s.sentence);
        EXPECT_EQ(render(s.sentence), "in Los");
        EXPECT_NE(s.word(1)->flags & unregistered, 0);
    }
}

TEST_F(ExpressionLookup, SpanCarriesTheExpressionEntry) {
    ReadSentence s("He looks after the dog. ");
    look_up_sentence(&s.sentence);
    WordNode* looks = s.word(1);
    ASSERT_NE(looks->expression, nullptr);
    const ExpressionSpan* span = looks->expression;
    EXPECT_EQ(span->first, looks);
    EXPECT_EQ(span->last, s.word(2));
    EXPECT_EQ(span->sense->dict, 0);
    ASSERT_NE(span->sense->entry, nullptr);
    EXPECT_STREQ(span->sense->entry->japanese, "4の世話をする");
    EXPECT_STREQ(japanese_text(s.word(2)), "4の世話をする");
    EXPECT_EQ(has_pos(s.word(2), 9), 0) << "the expression's part of speech";
    EXPECT_EQ(has_pos(s.word(2), 6), 1);
    // select_sense works on the expression's sense unless own_sense is set
    s.word(2)->flags &= static_cast<std::uint8_t>(~own_sense);
    EXPECT_EQ(select_sense(s.word(2), 0), 1);
    EXPECT_EQ(select_sense(s.word(2), 1), 0);
}

TEST_F(ExpressionLookup, InsertedAdverbKeepsNoExpression) {
    ReadSentence s("She is not able to swim. ");
    look_up_sentence(&s.sentence);
    WordNode* is = s.word(1);
    WordNode* word_not = s.word(2);
    EXPECT_EQ(word_not->expression, nullptr);
    ASSERT_NE(is->expression, nullptr);
    EXPECT_EQ(is->expression->first, is);
    EXPECT_EQ(is->expression->last, s.word(4));
    EXPECT_EQ(expression_end(is, 1)->next, s.word(5));
}

TEST_F(ExpressionLookup, SecondPartWithinEightWords) {
    const ExpressionCase cases[] = {
        {"Look it up up. ", "Look*[look~up+#0] it up[look~up+#1] up"},
        {"Look a b c d e f g up. ", "Look*[look~up+#0] a b c d e f g up[look~up+#1]"},
        {"Look a b c d e f g h up. ", "Look* a b c d e f g h up"},
    };
    for (const ExpressionCase& c : cases) {
        ReadSentence s(c.input);
        look_up_sentence(&s.sentence);
        EXPECT_EQ(render(s.sentence), c.expected) << c.input;
    }
}

// A word of a one-word span taken by a later expression: the span no word
// points to any more is released (the sanitizer run checks for leaks).
TEST_F(ExpressionLookup, ReplacedSpanIsReleased) {
    ReadSentence s("look it up y z. ");
    look_up_sentence(&s.sentence);
    EXPECT_EQ(render(s.sentence),
              "look*[look~up+#0] it[it+y~z+#1] up[it+y~z+#1] y[it+y~z+#1] z[it+y~z+#2]");
}

// Texts longer than the 64-byte buffers match nothing and overflow nothing;
// a separated expression across such a word is still found.
TEST_F(ExpressionLookup, OverlongWordsEndCandidates) {
    std::string long_word(70, 'q');
    {
        ReadSentence s("look " + long_word + " up. ");
        look_up_sentence(&s.sentence);
        EXPECT_EQ(render(s.sentence), "look*[look~up+#0] " + long_word + " up[look~up+#1]");
    }
    {
        ReadSentence s(long_word + " look after. ");
        look_up_sentence(&s.sentence);
        EXPECT_EQ(render(s.sentence), long_word + " look*[look+after+#0] after*[look+after+#0]");
    }
    {
        std::string forty(40, 'r');
        ReadSentence s("the " + forty + " " + forty + " dog. ");
        look_up_sentence(&s.sentence);
        EXPECT_EQ(render(s.sentence), "the " + forty + " " + forty + " dog");
    }
}

// Without a placeholder entry unknown words have no dictionary position; the
// pass goes on over them, as first words and inside the second-part window.
TEST_F(LexiconTest, UnknownWordsWithoutPlaceholder) {
    std::vector<Row> rows;
    for (const Row& r : expression_rows) {
        if (r.key != "$$$$$") rows.push_back(r);
    }
    build({rows});
    ReadSentence s("Xyzzy look xyzzy up. ");
    look_up_sentence(&s.sentence);
    EXPECT_EQ(s.word(0)->sense->dict, -4);
    EXPECT_EQ(render(s.sentence), "Xyzzy look*[look~up+#0] xyzzy up[look~up+#1]");
}

// Words that are themselves "+" put more joints into the split text than
// there are words; the backward walk of the separated search stops at the
// first word of the candidate instead of running off the sentence.
TEST_F(ExpressionLookup, PlusSignsAsWords) {
    const ExpressionCase cases[] = {
        {"C++ is a language. ", "C++ is* a language"},
        {"1+2+3 is 6. ", "1+2+3 is* 6"},
        {"a+b+c ", "a+b+c"},
        {"+ + + ", "+ + +"},
        {"look + up. ", "look* + up"},
        {"it + y z. ", "it + y z"},
    };
    for (const ExpressionCase& c : cases) {
        ReadSentence s(c.input);
        look_up_sentence(&s.sentence);
        EXPECT_EQ(render(s.sentence), c.expected) << c.input;
    }
}

TEST_F(ExpressionLookup, SpellCheckMatchesNothing) {
    program.run_mode = spell_check;
    ReadSentence s("He looks after the dog. ");
    look_up_sentence(&s.sentence);
    EXPECT_EQ(render(s.sentence), "He looks after the dog");
}

}  // namespace
}  // namespace ej
