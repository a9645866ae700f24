// Rules whose elements are clauses: the clause found by the analysis and
// how each rule's action places it, read as the Japanese the tree gives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "japanese/japanese.h"
#include "syntax/grammar_words.h"

namespace ej {
namespace {

using testing::Phrase;
using testing::request;
using testing::utf8;
using testing::Words;

using RuleClauses = testing::GrammarTest;

// The Japanese reading of a phrase compared with the expected Shift-JIS text.
::testing::AssertionResult reads_as(const PhraseNode* node, const char* expected) {
    if (node == nullptr) return ::testing::AssertionFailure() << "no phrase";
    char* text = tree_text(nullptr, node);
    const std::string actual = text != nullptr ? text : "";
    std::free(text);
    if (actual == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "reads " << utf8(actual.c_str()) << ", expected " << utf8(expected);
}

TEST_F(RuleClauses, NounClauseIsReadBeforeItsConjunction) {
    // Rule 123 (key 91, +{2}): "that he swims".
    Words words;
    WordNode* that = words.add("that", 8, {91}, "こと");
    words.add("he", 3, {40, 45}, "彼", 0x0002);
    words.add("swims", 6, {76}, "1泳ぐ", 2);
    Phrase p(request(that, request_by_trigger, 91, &flags));
    ASSERT_NE(p.node, nullptr);
    EXPECT_EQ(p.node->word, that);
    EXPECT_EQ(p.node->category, 91);
    EXPECT_EQ(p.node->next, nullptr);
    EXPECT_NE(p.node->first_child, nullptr);
    EXPECT_TRUE(reads_as(p.node, "彼が泳ぐこと"));
}

TEST_F(RuleClauses, CoordinatedClauseFollowsItsConjunction) {
    // Rule 121 (key 90, +{2}): "and he swims", the conjunction read first;
    // the clause after a coordinating conjunction reads as a main clause.
    Words words;
    WordNode* and_word = words.add("and", 8, {90}, "、そして");
    words.add("he", 3, {40, 45}, "彼", 0x0002);
    words.add("swims", 6, {76}, "1泳ぐ", 2);
    Phrase p(request(and_word, request_by_trigger, 90, &flags));
    ASSERT_NE(p.node, nullptr);
    EXPECT_EQ(p.node->category, 90);
    ASSERT_NE(p.node->next, nullptr);
    EXPECT_EQ(p.node->next->prev, p.node);
    EXPECT_EQ(p.node->first_child, nullptr);
    EXPECT_TRUE(reads_as(p.node, "、そして彼は、泳ぐ"));
}

TEST_F(RuleClauses, IndirectQuestionEndsInKa) {
    // Rule 124 (key 92, =c43 ^!p1 =!c31 :{2}): "who wrote the letter"; the
    // wh-word's own text becomes "か" after the clause it starts.
    Words words;
    WordNode* who = words.add("who", 3, {43, 92}, "だれ", 0x0002);
    words.add("wrote", 6, {77}, "1を書く", 3);
    words.add("the", 2, {37});
    words.add("letter", 1, {}, "手紙", 0x0010);
    Phrase p(request(who, request_by_trigger, 92, &flags));
    ASSERT_NE(p.node, nullptr);
    EXPECT_EQ(p.node->word, who);
    EXPECT_EQ(p.node->category, 92);
    EXPECT_TRUE(reads_as(p.node, "だれが手紙を書いたか"));
}

TEST_F(RuleClauses, ReducedPassiveRelativeIsTheClauseItself) {
    // Rule 115 (key 78, ^p1 :{0}): "letters written by him"; the clause starts
    // passive and past, and its node is the phrase.
    Words words;
    words.add("letters", 1, {}, "手紙", 0x0010);
    WordNode* written = words.add("written", 6, {78}, "1を書く", 3);
    words.add("by", 9, {}, "によって");
    words.add("him", 3, {40, 47}, "彼", 0x0002);
    Phrase p(request(written, request_by_trigger, 78, &flags));
    ASSERT_NE(p.node, nullptr);
    EXPECT_EQ(p.node->word, written);
    EXPECT_EQ(p.node->category, 78);
    EXPECT_TRUE(reads_as(p.node, "彼によって書かれた"));
    EXPECT_EQ(flags.verb_flags, 0);  // the clause's own flags are not the caller's
    // Without a noun before it the rule does not apply.
    Words alone;
    WordNode* first = alone.add("written", 6, {78}, "1を書く", 3);
    alone.add("by", 9, {}, "によって");
    alone.add("him", 3, {40, 47}, "彼", 0x0002);
    EXPECT_EQ(request(first, request_by_trigger, 78, &flags), nullptr);
}

TEST_F(RuleClauses, CausativeComplementMarksTheGoverningVerb) {
    // Rule 98 (:p6 =c75 /!p6 ^c73 :{1}): "made him go"; the clause is the
    // phrase, with category 28, and the caller's flags become causative.
    Words words;
    words.add("made", 6, {73, 77}, "1作る", 3);
    words.add("him", 3, {40, 47}, "彼", 0x0002);
    WordNode* go = words.add("go", 6, {75}, "1行く", 2);
    Phrase p(request(go, request_phrase, 28, &flags));
    ASSERT_NE(p.node, nullptr);
    EXPECT_EQ(p.node->word, go);
    EXPECT_EQ(p.node->category, 28);
    EXPECT_EQ(flags.verb_flags, ClauseFlags::causative);
    EXPECT_TRUE(reads_as(p.node, "行く"));
}

TEST_F(RuleClauses, QuotedClauseHangsUnderTheQuote) {
    // Rule 63 (:c31 +c32 +{2}): ', "he swims' is one noun phrase headed by
    // the quote word; the comma gets no node.
    Words words;
    WordNode* comma = words.add(",", 8, {31}, "、");
    WordNode* quote = words.add("\"", 0, {32}, "と");
    words.add("he", 3, {40, 45}, "彼", 0x0002);
    words.add("swims", 6, {76}, "1泳ぐ", 2);
    Phrase p(request(comma, request_phrase, 20, &flags));
    ASSERT_NE(p.node, nullptr);
    EXPECT_EQ(p.node->word, quote);
    EXPECT_EQ(p.node->category, 20);
    EXPECT_EQ(p.node->next, nullptr);
    EXPECT_TRUE(reads_as(p.node, "彼が泳ぐと"));
}

TEST_F(RuleClauses, WhoseRelativeReadsClauseThenNounThenPronoun) {
    // Rule 109 (key 44, =c46 ^p1 : +p1 +{-1}): "the man whose dog he bought":
    // the noun after "whose" heads the phrase, "whose" follows it, and the
    // clause (which lacks its object) is read first.
    Words words;
    words.add("man", 1, {}, "男", 0x0002);
    WordNode* whose = words.add("whose", 3, {44, 46}, "");
    WordNode* dog = words.add("dog", 1, {}, "犬", 0x0004);
    words.add("he", 3, {40, 45}, "彼", 0x0002);
    words.add("bought", 6, {77}, "1を買う", 3);
    Phrase p(request(whose, request_by_trigger, 44, &flags));
    ASSERT_NE(p.node, nullptr);
    EXPECT_EQ(p.node->word, dog);
    EXPECT_EQ(p.node->category, 44);
    ASSERT_NE(p.node->next, nullptr);
    EXPECT_EQ(p.node->next->word, whose);
    EXPECT_TRUE(reads_as(p.node, "彼が買った犬"));
}

TEST_F(RuleClauses, RelativeClauseWithoutRelativeWordIsReadBeforeItsNoun) {
    // Rule 30 (:p2 +p1 +c40 =c45 ={-1}): "the book I read": the pronoun
    // starts a clause that lacks its object; the clause is read before the
    // noun, and the noun ends the chain as the head.
    Words words;
    WordNode* the = words.add("the", 2, {37});
    WordNode* book = words.add("book", 1, {}, "本", 0x0010);
    words.add("I", 3, {40, 45}, "私", 0x0002);
    words.add("read", 6, {77}, "1を読む", 3);
    words.add("is", 6, {11, 76}, "0である", 1);
    Phrase p(request(the, request_phrase, 20, &flags, words.sentence.last));
    ASSERT_NE(p.node, nullptr);
    EXPECT_EQ(p.node->category, 20);
    ASSERT_NE(p.node->next, nullptr);
    EXPECT_EQ(p.node->next->word, book);
    EXPECT_EQ(p.node->next->next, nullptr);
    EXPECT_TRUE(reads_as(p.node, "私が読んだ本"));
    EXPECT_EQ(flags.verb_flags, 0);

    // A clause that keeps its object, or an intransitive one, is no such
    // relative: the article and the noun alone are the phrase (rule 31).
    for (const bool transitive_with_object : {false, true}) {
        SCOPED_TRACE(transitive_with_object ? "he read it" : "he swam");
        Words other;
        WordNode* the2 = other.add("the", 2, {37});
        WordNode* boy = other.add("boy", 1, {}, "少年", 0x0002);
        other.add("he", 3, {40, 45}, "彼", 0x0002);
        if (transitive_with_object) {
            other.add("read", 6, {77}, "1を読む", 3);
            other.add("it", 3, {40, 45, 47}, "それ", 0x0010);
        } else {
            other.add("swam", 6, {77}, "1泳ぐ", 2);
        }
        Phrase q(request(the2, request_phrase, 20, &flags));
        ASSERT_NE(q.node, nullptr);
        EXPECT_EQ(syntax.cursor, boy);
        EXPECT_TRUE(reads_as(q.node, "少年"));
    }
}

TEST_F(RuleClauses, InfinitiveAfterANounIsAttributive) {
    // "to read" after "book": rule 133 (+p6 ={1}) wants an object the clause
    // does not have; rule 134 (+p6 : ^p1 : +{0}) takes it as category 97.
    Words words;
    words.add("book", 1, {}, "本", 0x0010);
    WordNode* to = words.add("to", 9, {95}, "に");
    words.add("read", 6, {75}, "1を読む", 3);
    Phrase p(request(to, request_by_trigger, 95, &flags));
    ASSERT_NE(p.node, nullptr);
    EXPECT_EQ(p.node->word, to);
    EXPECT_EQ(p.node->category, 97);
    ASSERT_NE(p.node->text, nullptr);
    EXPECT_STREQ(p.node->text, "");
    EXPECT_TRUE(reads_as(p.node, "読む"));
    // An intransitive verb needs no object: rule 133, category 95.
    Words other;
    WordNode* to2 = other.add("to", 9, {95}, "に");
    other.add("swim", 6, {75}, "1泳ぐ", 2);
    Phrase q(request(to2, request_by_trigger, 95, &flags));
    ASSERT_NE(q.node, nullptr);
    EXPECT_EQ(q.node->category, 95);
    EXPECT_TRUE(reads_as(q.node, "泳ぐ"));
}

}  // namespace
}  // namespace ej
