// Reading phrase trees into text, and the final fix-ups.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "japanese/fixup_table.h"
#include "japanese/japanese.h"
#include "japanese/word_fixture.h"
#include "platform/platform.h"

namespace ej {
namespace {

using testing::Owned;
using testing::Words;

PhraseNode* text_node(WordNode* word, const char* text) {
    NodeList list;
    PhraseNode* n = append_word_node(word, &list);
    if (text != nullptr) n->text = append_text(nullptr, text);
    return n;
}

class TreeText : public ::testing::Test {
  protected:
    Words words;
    WordNode* w = words.add("word", pos_noun, "語");
};

TEST_F(TreeText, ChildrenFirstThenOwnTextThenSiblings) {
    // H with children A (itself with child C) and B, followed by siblings S
    // and T: C A B H S T.
    PhraseNode* h = text_node(w, "H");
    PhraseNode* a = text_node(w, "A");
    add_child(a, text_node(w, "C"));
    add_child(h, a);
    add_child(h, text_node(w, "B"));
    PhraseNode* s = text_node(w, "S");
    h->next = s;
    s->prev = h;
    s->next = text_node(w, "T");
    s->next->prev = s;
    Owned got(tree_text(nullptr, h));
    EXPECT_EQ(got.str(), "CABHST");
    // Reading leaves the tree as it was.
    Owned again(tree_text(nullptr, h));
    EXPECT_EQ(again.str(), "CABHST");
    free_phrase_tree(h);
}

TEST_F(TreeText, SecondChildAloneIsStillReadBeforeTheNode) {
    PhraseNode* h = text_node(w, "H");
    h->second_child = text_node(w, "B");
    Owned got(tree_text(nullptr, h));
    EXPECT_EQ(got.str(), "BH");
    free_phrase_tree(h);
}

TEST_F(TreeText, OwnTextOfNodesWithoutText) {
    WordNode* literal_word = words.add_literal("IBM");
    WordNode* unlinked = words.add_unlinked("xyzzy");
    WordNode* verb = words.add("run", pos_verb, "1走る");
    struct Case {
        WordNode* word;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {w, nullptr, "語"},              // null text: the word's Japanese
        {w, "", ""},                     // an empty text reads as nothing
        {w, "本", "本"},                 // the node's own text wins
        {literal_word, nullptr, "IBM"},  // a literal word: its English text
        {literal_word, "X", "X"},
        {unlinked, nullptr, ""},  // unfound and not literal: empty
        {verb, nullptr, "走る"},  // a verb's Japanese without its class digit
    };
    for (const Case& c : cases) {
        PhraseNode* n = text_node(c.word, c.text);
        Owned got(tree_text(nullptr, n));
        EXPECT_EQ(got.str(), c.expected) << c.word->text;
        free_phrase_tree(n);
    }
}

// Two words that stay in English are read with a blank between them (not
// "governmentannounced"); Japanese beside English gets none.
TEST_F(TreeText, EnglishWordsSideBySideKeepABlank) {
    WordNode* government = words.add_literal("government");
    WordNode* announced = words.add_literal("announced");
    PhraseNode* first = text_node(government, nullptr);
    PhraseNode* second = text_node(announced, nullptr);
    PhraseNode* plan = text_node(w, "計画");
    PhraseNode* again = text_node(announced, nullptr);
    first->next = second;
    second->prev = first;
    second->next = plan;
    plan->prev = second;
    plan->next = again;
    again->prev = plan;
    Owned got(tree_text(nullptr, first));
    EXPECT_EQ(got.str(), "government announced計画announced") << sjis_to_utf8(got.str());
    free_phrase_tree(first);
}

TEST_F(TreeText, ExtendsTheGivenStringAndKeepsNullForNoNode) {
    PhraseNode* n = text_node(w, nullptr);
    Owned got(tree_text(append_text(nullptr, "彼の"), n));
    EXPECT_EQ(got.str(), "彼の語");
    free_phrase_tree(n);

    EXPECT_EQ(tree_text(nullptr, nullptr), nullptr);
    char* s = append_text(nullptr, "abc");
    char* same = tree_text(s, nullptr);
    EXPECT_EQ(same, s);
    EXPECT_STREQ(same, "abc");
    std::free(same);

    // With a node the result is never null, even when everything is empty.
    PhraseNode* empty = text_node(words.add_unlinked("q"), nullptr);
    char* text = tree_text(nullptr, empty);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    std::free(text);
    free_phrase_tree(empty);
}

std::string fixed(const char* input) {
    char* text = append_text(nullptr, input);
    char* result = final_fixups(text);
    EXPECT_EQ(result, text) << "edited in place";
    std::string out = result;
    std::free(result);
    return out;
}

TEST(FinalFixups, EachPairAndTheExamples) {
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"静かなである", "静かである"},
        {"静かなであった", "静かであった"},
        {"静かなでない", "静かでない"},
        {"学生のでない", "学生ではない"},
        {"高いでない", "高くない"},
        {"彼もを見た", "彼も見た"},
        {"だれもに会う", "だれにも会う"},
        {"だれもは来る", "だれも来る"},
        {"彼にであった本", "彼本"},
        {"遊ぶさせる", "遊ばせる"},
        {"食べられたした", "食べられた"},
        {"行った、そして", "行って、そして"},
        {"降るならば、昨日、、彼は", "降るならば、昨日、彼は"},
        // Only the first pair that occurs is applied, to its first occurrence.
        {"静かなである。行った、そして", "静かである。行った、そして"},
        {"行った、静かなである", "行った、静かである"},
        {"彼もを彼女もを", "彼も彼女もを"},
        // Pair 2 comes after pair 1: "なであった" contains no "なである".
        {"静かなであったなである", "静かなであったである"},
        // Without any pattern the text stays as it is.
        {"彼は本を読む", "彼は本を読む"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string got = fixed(c.input);
        EXPECT_EQ(got, c.expected) << sjis_to_utf8(c.input) << " -> " << sjis_to_utf8(got);
    }
}

TEST(FinalFixups, OneRepairPerCall) {
    char* text = append_text(nullptr, "静かなである。行った、");
    text = final_fixups(text);
    EXPECT_STREQ(text, "静かである。行った、");
    text = final_fixups(text);
    EXPECT_STREQ(text, "静かである。行って、");
    text = final_fixups(text);
    EXPECT_STREQ(text, "静かである。行って、");
    std::free(text);
    EXPECT_EQ(final_fixups(nullptr), nullptr);
}

TEST(FinalFixups, NoRepairLengthensTheText) {
    for (const FixupPair& pair : fixup_table) {
        EXPECT_LE(std::strlen(pair.replacement), std::strlen(pair.pattern));
    }
}

}  // namespace
}  // namespace ej
