// Fragments read as one noun phrase: the adnominal form of a prepositional
// phrase, a noun phrase with its prepositional phrases (modifiers first, a
// measure in English order), adjectives joined by and or but; and the order
// of adverbs in a row within a slot group.
#include <gtest/gtest.h>

#include <string>

#include "syntax/analysis_words.h"

namespace ej {
namespace {

using clause_testing::Entry;
using clause_testing::phrase;
using clause_testing::shown;
using clause_testing::Words;

constexpr int noun = 1, article = 3, adjective = 4, adverb = 5, conjunction = 8, preposition = 9;
constexpr int noun_phrase = 20, prepositional = 24, adverbial = 26;

// A word found in a dictionary, so that its Japanese is read.
WordNode* found(Words& words, const char* text, const Entry& e) {
    WordNode* w = words.add(text, e);
    w->sense->dict = 0;
    return w;
}

class Fragment : public ::testing::Test {
  protected:
    void SetUp() override { clause_testing::reset_all_state(); }
    void TearDown() override {
        free_link_list(&list);
        clause_testing::reset_all_state();
    }

    // A noun phrase of one word with its text.
    PhraseNode* noun_phrase_of(const char* japanese, int attr = 0) {
        return phrase(found(words, "n", Entry{noun, attr, {}, japanese}), noun_phrase);
    }
    // A prepositional phrase: the preposition's node with its object as child.
    PhraseNode* preposition_of(const char* particle, const char* object) {
        PhraseNode* node =
            phrase(found(words, "p", Entry{preposition, 0, {}, particle}), prepositional);
        node->first_child = noun_phrase_of(object);
        return node;
    }
    std::string fragment_text() {
        char* text = noun_phrase_fragment_text(&list);
        std::string result = text != nullptr ? shown(text) : "(none)";
        std::free(text);
        return result;
    }

    Words words;
    LinkList list;
};

TEST(AdnominalText, EachParticleTakesItsFormBeforeANoun) {
    struct Case {
        const char* text;
        const char* particle;
        const char* expected;
    } cases[] = {
        {"彼の血の", "の", "彼の血の"},                          // of
        {"彼の目標から", "から", "彼の目標からの"},              // from
        {"私の母に", "に", "私の母への"},                        // to
        {"机の上に", "の上に", "机の上の"},                      // on
        {"友達のために", "のために", "友達のための"},            // for
        {"リゾート店で", "で", "リゾート店の"},                  // at, in
        {"戦争の後で", "の後で", "戦争の後の"},                  // after
        {"砂糖なしで", "なしで", "砂糖なしの"},                  // without
        {"ディケンズによって", "によって", "ディケンズによる"},  // by
        {"猫について", "について", "猫についての"},              // about
        {"帽子と", "と", "帽子との"},                            // with
        {"銀鈴のように", "のように", "銀鈴のような"},            // like
        {"正午に", "で", "正午にの"},                            // a text the particle does not end
        {"正午の", "で", "正午の"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.text));
        char* got = adnominal_text(append_text(nullptr, c.text), c.particle);
        EXPECT_EQ(shown(got), shown(c.expected));
        std::free(got);
    }
    EXPECT_EQ(adnominal_text(nullptr, "の"), nullptr);
}

TEST_F(Fragment, PrepositionalPhrasesReadBeforeTheirHeadLastToFirst) {
    append_link(noun_phrase_of("時"), &list);
    append_link(preposition_of("の", "地震"), &list);
    append_link(preposition_of("で", "日本"), &list);
    EXPECT_EQ(fragment_text(), shown("日本の地震の時"));
}

TEST_F(Fragment, OnlyANounPhraseWithPrepositionalPhrasesIsOne) {
    append_link(noun_phrase_of("偏向"), &list);
    EXPECT_EQ(fragment_text(), "(none)") << "a single phrase is read as it is";
    append_link(preposition_of("から", "目標"), &list);
    EXPECT_EQ(fragment_text(), shown("目標からの偏向"));
    append_link(noun_phrase_of("男"), &list);
    EXPECT_EQ(fragment_text(), "(none)") << "a second noun phrase is no modifier";
    free_link_list(&list);
    append_link(preposition_of("から", "目標"), &list);
    append_link(preposition_of("の", "彼"), &list);
    EXPECT_EQ(fragment_text(), "(none)") << "the head must be a noun phrase";
}

TEST_F(Fragment, ACountedMeasureKeepsTheEnglishOrder) {
    constexpr int unit = 0x0100;
    // two miles of road: 2マイルの道; the lumen (a unit too) of the intestine
    // counts nothing: 腸の内腔.
    WordNode* two = found(words, "two", Entry{4, 0, {51}, "2"});
    PhraseNode* miles = phrase(two, noun_phrase);
    NodeList chain;
    chain.head = chain.tail = chain.current = miles;
    append_word_node(found(words, "miles", Entry{noun, unit, {}, "マイル"}), &chain);
    append_link(miles, &list);
    append_link(preposition_of("の", "道"), &list);
    EXPECT_EQ(fragment_text(), shown("2マイルの道"));

    free_link_list(&list);
    Words other;
    PhraseNode* lumen = phrase(found(other, "the", Entry{article, 0, {37}, ""}), noun_phrase);
    chain.head = chain.tail = chain.current = lumen;
    append_word_node(found(other, "lumen", Entry{noun, unit, {}, "内腔"}), &chain);
    append_link(lumen, &list);
    PhraseNode* of = phrase(found(other, "of", Entry{preposition, 0, {}, "の"}), prepositional);
    of->first_child = phrase(found(other, "intestine", Entry{noun, 0, {}, "腸"}), noun_phrase);
    append_link(of, &list);
    EXPECT_EQ(fragment_text(), shown("腸の内腔"));
}

// an upright and respectable man, a big and heavy box, a poor but honest
// man; "or" is left as it is.
TEST_F(Fragment, AdjectivesJoinedByAndOrButTakeTheirJoinedForm) {
    struct Case {
        const char* first;
        const char* conjunction;
        const char* conjunction_japanese;
        const char* expected;
    } cases[] = {
        {"まっすぐな", "and", "と", "まっすぐでまっとうな男"},
        {"大きい", "and", "と", "大きくてまっとうな男"},
        {"貧しい", "but", "しかし", "貧しいがまっとうな男"},
        {"静かな", "but", "しかし", "静かだがまっとうな男"},
        {"静かな", "or", "または", "静かなまたはまっとうな男"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conjunction);
        Words chain_words;
        NodeList chain;
        append_word_node(found(chain_words, "a", Entry{adjective, 0, {}, c.first}), &chain);
        append_word_node(
            found(chain_words, c.conjunction, Entry{conjunction, 0, {90}, c.conjunction_japanese}),
            &chain);
        append_word_node(found(chain_words, "b", Entry{adjective, 0, {}, "まっとうな"}), &chain);
        append_word_node(found(chain_words, "man", Entry{noun, 0, {}, "男"}), &chain);
        coordinated_adjectives(chain.head);
        char* text = tree_text(nullptr, chain.head);
        EXPECT_EQ(shown(text), shown(c.expected));
        std::free(text);
        free_phrase_tree(chain.head);
    }
}

// In a slot group read last to first, adverbs before an adverb of manner
// stay before it (very quickly: とても速く); before an adverb of place or
// time the group is read last to first as before (still here: ここにまだ).
TEST_F(Fragment, AdverbsBeforeAnAdverbOfMannerKeepTheirOrder) {
    constexpr int place = 0x0200;
    struct Case {
        const char* last;
        int attr;
        const char* expected;
    } cases[] = {
        {"速く", 0, "とても速く"},
        {"ここに", place, "ここにとても"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.last));
        LinkList group;
        PhraseLink* a = append_link(
            phrase(found(words, "very", Entry{adverb, 0, {60}, "とても"}), adverbial), &group);
        PhraseLink* b = append_link(
            phrase(found(words, "x", Entry{adverb, c.attr, {60}, c.last}), adverbial), &group);
        a->slot = b->slot = 7;
        PhraseLink* position = group.head;
        char* text = group_text(&position);
        EXPECT_EQ(shown(text), shown(c.expected));
        EXPECT_EQ(position, nullptr);
        std::free(text);
        free_link_list(&group);
    }
}

}  // namespace
}  // namespace ej
