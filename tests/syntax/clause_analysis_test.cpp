// Fitting hand-built part lists to the verb patterns: restrictions, shared
// slots, the step-back of the ditransitive object, stored particles, moving
// phrases across the verb and out to the margins.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/hex.h"
#include "syntax/analysis_words.h"

namespace ej {
namespace {

using clause_testing::Entry;
using clause_testing::phrase;
using clause_testing::shown;
using clause_testing::slots_of;
using clause_testing::Words;

constexpr int human = 0x0002, animal = 0x0004, inanimate = 0x0010;

class ClauseAnalysis : public ::testing::Test {
  protected:
    void SetUp() override { clause_testing::reset_all_state(); }
    void TearDown() override {
        clause_testing::free_parts(&parts);
        free_phrase_tree(margins.front);
        free_phrase_tree(margins.back);
        clause_testing::reset_all_state();
    }

    // A noun phrase of one noun.
    PhraseNode* noun(const char* text, int attr, const char* japanese) {
        return phrase(words.add(text, Entry{1, attr, {}, japanese}), 20, japanese);
    }
    void before(PhraseNode* p) { append_link(p, &parts.list[before_verb]); }
    void after(PhraseNode* p) { append_link(p, &parts.list[after_verb]); }
    WordNode* verb(const Entry& e) {
        group.first = group.last = group.verb = words.add("verb", e);
        return group.verb;
    }
    int match(ClauseMode mode = sentence_mode) {
        return match_verb_pattern(&parts, &group, &flags, mode, group.verb->sense->entry);
    }
    std::string particle(int slot) { return shown(syntax.pattern_slots[slot].particle); }

    Words words;
    PartLists parts;
    MarginPair margins;
    VerbGroup group;
    ClauseFlags flags;
};

TEST_F(ClauseAnalysis, TransitiveClauseFillsSubjectAndObjectAndStoresTheParticle) {
    verb(Entry{6, 3, {75, 76}, "1を読む", human, inanimate});
    before(noun("John", human, "ジョン"));
    after(noun("book", inanimate, "本"));
    EXPECT_EQ(match(), 1);
    // Patterns 58 to 64 want a third phrase; pattern 65 is subject and object.
    EXPECT_EQ(slots_of(parts.list[before_verb]), std::vector<int>{156});
    EXPECT_EQ(slots_of(parts.list[after_verb]), std::vector<int>{157});
    EXPECT_EQ(particle(157), shown("を"));
}

TEST_F(ClauseAnalysis, WithoutSubjectExpectedAPhraseBeforeTheVerbEndsTheSearch) {
    verb(Entry{6, 3, {75, 76}, "1に会う"});
    before(noun("John", human, "ジョン"));
    after(noun("Mary", human, "メアリー"));
    EXPECT_EQ(match(nested | object_expected), 0);
    EXPECT_EQ(slots_of(parts.list[before_verb]), std::vector<int>{0});
    EXPECT_EQ(slots_of(parts.list[after_verb]), std::vector<int>{0});
    EXPECT_EQ(particle(157), "") << "no particle is stored by a failed search";
}

TEST_F(ClauseAnalysis, WithoutSubjectExpectedTheSubjectSlotStaysEmpty) {
    verb(Entry{6, 3, {75, 76}, "1を読む"});
    after(noun("book", inanimate, "本"));
    EXPECT_EQ(match(nested | object_expected), 1);
    EXPECT_EQ(slots_of(parts.list[after_verb]), std::vector<int>{157});
}

TEST_F(ClauseAnalysis, IntransitiveVerbNeverFitsWithoutObjectExpected) {
    verb(Entry{6, 2, {75, 76}, "1泳ぐ"});
    before(noun("John", human, "ジョン"));
    EXPECT_EQ(match(nested | subject_expected), 0);
    EXPECT_EQ(match(nested | subject_expected | object_expected), 1);
    EXPECT_EQ(slots_of(parts.list[before_verb]), std::vector<int>{94});
}

TEST_F(ClauseAnalysis, TransitiveVerbWithoutObjectExpectedLeavesTheObjectSlotEmpty) {
    // "the book (that) John read": the object is the relative's antecedent.
    verb(Entry{6, 3, {75, 76}, "1を読む"});
    before(noun("John", human, "ジョン"));
    EXPECT_EQ(match(nested | subject_expected), 1);
    EXPECT_EQ(slots_of(parts.list[before_verb]), std::vector<int>{156});
    EXPECT_EQ(particle(157), "") << "the empty object slot receives no particle";
}

// Two noun phrases after a ditransitive verb: the second is tested as the
// complement first and, when it fails, as the object, taking the first
// object's slot.
TEST_F(ClauseAnalysis, DitransitiveSecondNounStepsBackToTheObjectSlot) {
    struct Case {
        int second_attr;
        int result;
        std::vector<int> after_slots;
    };
    const Case cases[] = {
        {inanimate, 1, {263, 264}},  // passes the complement mask: its own slot
        {human, 1, {263, 263}},      // fails it, passes the object mask
        {animal, 0, {}},             // fails both: the verb sense fails
    };
    for (const Case& c : cases) {
        clause_testing::free_parts(&parts);
        verb(Entry{6, 5, {75, 76}, "2与える", human, human, inanimate});
        before(noun("John", human, "ジョン"));
        after(noun("Mary", human, "メアリー"));
        after(noun("thing", c.second_attr, "もの"));
        EXPECT_EQ(match(), c.result) << "attr " << test::hex(c.second_attr);
        if (c.result != 0) {
            EXPECT_EQ(slots_of(parts.list[after_verb]), c.after_slots)
                << "attr " << test::hex(c.second_attr);
            EXPECT_EQ(slots_of(parts.list[before_verb]), std::vector<int>{262});
        }
    }
}

TEST_F(ClauseAnalysis, ExtraPhrasesAfterTheObject) {
    verb(Entry{6, 3, {75, 76}, "1を読む"});
    before(noun("John", human, "ジョン"));
    after(noun("book", inanimate, "本"));
    WordNode* in = words.add("in", Entry{9, 0, {}, "で"});
    after(phrase(in, 24));
    // A prepositional phrase shares the object's slot (it modifies it).
    EXPECT_EQ(match(), 1);
    EXPECT_EQ(slots_of(parts.list[after_verb]), (std::vector<int>{157, 157}));

    // A second noun phrase fills no slot of any pattern and rejects them all.
    after(noun("desk", inanimate, "机"));
    EXPECT_EQ(match(), 0);
}

TEST_F(ClauseAnalysis, AFirstPhraseThatFitsNoSlotRejectsThePattern) {
    verb(Entry{6, 2, {75, 76}, "1泳ぐ"});
    WordNode* in = words.add("in", Entry{9, 0, {}, "で"});
    before(phrase(in, 24));
    EXPECT_EQ(match(), 0);
}

TEST_F(ClauseAnalysis, PassiveSubjectIsTestedAgainstTheObjectMask) {
    struct Case {
        bool passive;
        int subject_attr;
        int result;
    };
    const Case cases[] = {
        {false, human, 1},
        {false, inanimate, 0},
        {true, inanimate, 1},
        {true, human, 0},
    };
    for (const Case& c : cases) {
        clause_testing::free_parts(&parts);
        flags = ClauseFlags{};
        if (c.passive) flags.verb_flags |= ClauseFlags::passive;
        verb(Entry{6, 3, {75, 76}, "1を書く", human, inanimate});
        before(noun("it", c.subject_attr, "それ"));
        ClauseMode mode = c.passive ? (nested | subject_expected) : sentence_mode;
        if (!c.passive) after(noun("letter", inanimate, "手紙"));
        EXPECT_EQ(match(mode), c.result) << c.passive << " attr " << test::hex(c.subject_attr);
    }
}

TEST_F(ClauseAnalysis, StoredParticlePersistsUntilAnotherVerbFillsTheSlot) {
    auto clause = [&](const char* japanese, int type) {
        clause_testing::free_parts(&parts);
        verb(Entry{6, type, {75, 76}, japanese});
        before(noun("he", human, "彼"));
        after(noun("she", human, "彼女"));
        return match();
    };
    ASSERT_EQ(clause("1に会う", 3), 1);
    EXPECT_EQ(particle(157), shown("に"));
    // A ditransitive verb uses other slots: the particle stays.
    ASSERT_EQ(clause("2与える", 5), 0);  // one object only: no type-5 pattern
    ASSERT_EQ(clause("0である", 1), 1);  // type 1 stores into a slot of its own
    EXPECT_EQ(particle(15), shown("で"));
    EXPECT_EQ(particle(157), shown("に"));
    ASSERT_EQ(clause("1を見る", 3), 1);
    EXPECT_EQ(particle(157), shown("を"));
}

TEST_F(ClauseAnalysis, StoreParticleCopiesTheTwoBytesAfterTheClassDigit) {
    struct Case {
        const char* japanese;
        const char* particle;
    };
    const Case cases[] = {
        {"0である", "で"},
        {"1と言う", "と"},
        {"2", ""},  // nothing after the digit
        {"", ""},   // no text at all: the bytes after it are not significant
    };
    for (const Case& c : cases) {
        DictEntry* e = clause_testing::make_entry(Entry{6, 1, {}, c.japanese});
        if (c.japanese[0] == '\0') std::memcpy(e->japanese + 1, "XY", 2);
        std::strcpy(syntax.pattern_slots[5].particle, "?");
        store_particle(5, e);
        EXPECT_EQ(particle(5), shown(c.particle)) << shown(c.japanese);
        std::free(e);
    }
}

TEST_F(ClauseAnalysis, RestrictionTestsTheLastNodeOfTheHeadChain) {
    DictEntry* E = clause_testing::make_entry(Entry{6, 3, {}, "1を飼う", human, animal, inanimate});
    struct Case {
        int n;
        int head_pos;
        std::vector<int> head_codes;
        int head_attr;
        bool accepted;
    };
    const Case cases[] = {
        {1, 1, {}, human, true},
        {1, 1, {}, animal, false},
        {2, 1, {}, animal, true},
        {2, 1, {}, human, false},
        {3, 1, {}, inanimate, true},
        {3, 1, {}, animal, false},
        {1, 3, {40, 45}, human, true},
        {1, 3, {40, 45}, inanimate, false},
        {2, 3, {40, 47}, 0, false},
        {1, 3, {41}, 0, true},  // a pronoun without case: accepted
        {3, 3, {48}, inanimate, true},
        {3, 3, {48}, animal, false},  // code 48 is tested too
        {2, 3, {40, 48}, human, false},
        {1, 4, {}, 0, true},  // an adjective head is not tested
        {4, 1, {}, 0, true},  // no fourth restriction
    };
    for (const Case& c : cases) {
        WordNode* the = words.add("the", Entry{2, 0, {}, ""});
        WordNode* head = words.add("head", Entry{c.head_pos, c.head_attr, c.head_codes, "x"});
        PhraseNode* p = clause_testing::then(phrase(the, 20), phrase(head, 0));
        PhraseLink link;
        link.node = p;
        EXPECT_EQ(check_restriction(E, c.n, &link), c.accepted)
            << c.n << " pos " << c.head_pos << " attr " << test::hex(c.head_attr);
        free_phrase_tree(p);
    }
    // A mask of 0 accepts anything.
    E->subj_attr = 0;
    WordNode* stone = words.add("stone", Entry{1, inanimate, {}, "石"});
    PhraseNode* p = phrase(stone, 20);
    PhraseLink link;
    link.node = p;
    EXPECT_TRUE(check_restriction(E, 1, &link));
    // A word of an expression is tested by the expression's entry.
    E->subj_attr = human;
    EXPECT_FALSE(check_restriction(E, 1, &link));
    Words::join(stone, stone, "stone", Entry{1, human, {}, "石頭"});
    EXPECT_TRUE(check_restriction(E, 1, &link));
    free_phrase_tree(p);
    std::free(E);
}

TEST_F(ClauseAnalysis, AdjustExpectationsAppliesTheFirstCaseThatHolds) {
    WordNode* w = words.add("x", Entry{1, 0, {}, "x"});
    struct Case {
        std::uint16_t verb_bits;
        std::uint16_t clause_bits;
        ClauseMode mode;
        bool swapped;
    };
    const Case cases[] = {
        {ClauseFlags::passive, ClauseFlags::inverted, subject_expected, false},
        {0, ClauseFlags::imperative | ClauseFlags::inverted, object_expected, false},
        {0, ClauseFlags::inverted, sentence_mode, true},
        {0, 0, sentence_mode, false},
    };
    for (const Case& c : cases) {
        clause_testing::free_parts(&parts);
        before(phrase(w, 20, "B"));
        after(phrase(w, 20, "A"));
        ClauseFlags f;
        f.verb_flags = c.verb_bits;
        f.clause_flags = c.clause_bits;
        ClauseMode mode = sentence_mode;
        adjust_expectations(&parts, &f, &mode);
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(clause_testing::read_list(parts.list[before_verb]),
                  std::vector<std::string>{c.swapped ? "A" : "B"});
    }
}

TEST_F(ClauseAnalysis, ExtraposedClauseBringsTheFirstThatClauseElseTheInfinitiveForward) {
    WordNode* w = words.add("x", Entry{1, 0, {}, "x"});
    struct Case {
        std::vector<int> after_categories;
        std::vector<std::string> before, after;
    };
    const Case cases[] = {
        {{21, 95, 91, 91}, {"S", "2"}, {"0", "1", "3"}},
        {{21, 95, 95}, {"S", "1"}, {"0", "2"}},
        {{21, 20}, {"S"}, {"0", "1"}},
    };
    for (const Case& c : cases) {
        clause_testing::free_parts(&parts);
        before(phrase(w, 20, "S"));
        for (std::size_t i = 0; i < c.after_categories.size(); ++i) {
            after(phrase(w, c.after_categories[i], std::to_string(i).c_str()));
        }
        ClauseFlags f;
        f.clause_flags = ClauseFlags::extraposed;
        ClauseMode mode = sentence_mode;
        adjust_expectations(&parts, &f, &mode);
        EXPECT_EQ(clause_testing::read_list(parts.list[before_verb]), c.before);
        EXPECT_EQ(clause_testing::read_list(parts.list[after_verb]), c.after);
        EXPECT_EQ(parts.list[before_verb].current, parts.list[before_verb].tail);
    }
}

TEST_F(ClauseAnalysis, MoveLinkInsertsAfterEqualOrdersAndBeforeGreaterOnes) {
    WordNode* w = words.add("x", Entry{1, 0, {}, "x"});
    // Slots 59, 60 and 61 have the orders -2, -1 and +1; slot 3 has -1.
    const int before_slots[] = {59, 60, 61};
    for (int s : before_slots) {
        before(phrase(w, 20, std::to_string(s).c_str()));
        parts.list[before_verb].tail->slot = static_cast<std::int16_t>(s);
    }
    after(phrase(w, 20, "3"));
    after(phrase(w, 20, "62"));
    parts.list[after_verb].head->slot = 3;
    parts.list[after_verb].tail->slot = 62;  // order -2
    move_link(&parts, after_verb, parts.list[after_verb].head);
    EXPECT_EQ(clause_testing::read_list(parts.list[before_verb]),
              (std::vector<std::string>{"59", "60", "3", "61"}));
    EXPECT_EQ(clause_testing::read_list(parts.list[after_verb]), std::vector<std::string>{"62"});
    EXPECT_EQ(parts.list[after_verb].head->prev, nullptr);
    move_link(&parts, after_verb, parts.list[after_verb].head);
    EXPECT_EQ(clause_testing::read_list(parts.list[before_verb]),
              (std::vector<std::string>{"59", "62", "60", "3", "61"}));
    EXPECT_EQ(parts.list[after_verb].head, nullptr);
    EXPECT_EQ(parts.list[after_verb].tail, nullptr);
    // Back links stay consistent with forward links.
    int count = 0;
    for (PhraseLink* l = parts.list[before_verb].tail; l != nullptr; l = l->prev) ++count;
    EXPECT_EQ(count, 5);
}

TEST_F(ClauseAnalysis, QuestionWithTheComplementFirstSwapsSides) {
    // "What is this?": pattern 16 puts the wh-phrase after the verb and the
    // noun phrase before it.
    verb(Entry{6, 1, {11, 76}, "0である"});
    WordNode* what = words.add("what", Entry{3, 0x30, {43, 92}, "何"});
    before(phrase(what, 22, "何"));
    after(noun("this", inanimate, "これ"));
    ASSERT_EQ(match(), 2);
    EXPECT_EQ(slots_of(parts.list[before_verb]), std::vector<int>{37});
    EXPECT_EQ(slots_of(parts.list[after_verb]), std::vector<int>{38});
    EXPECT_EQ(particle(37), shown("で"));
    reorder_parts(&parts, &margins);
    EXPECT_EQ(clause_testing::read_list(parts.list[before_verb]),
              std::vector<std::string>{std::string("これ")});
    EXPECT_EQ(clause_testing::read_list(parts.list[after_verb]),
              std::vector<std::string>{std::string("何")});
    ASSERT_NE(parts.list[before_verb].head, nullptr);
    ASSERT_NE(parts.list[after_verb].head, nullptr);
    EXPECT_EQ(parts.list[before_verb].head->slot, 38);
    EXPECT_EQ(parts.list[after_verb].head->slot, 37);
    EXPECT_EQ(margins.front, nullptr);
    EXPECT_EQ(margins.back, nullptr);
}

TEST_F(ClauseAnalysis, CoordinatedClauseGoesToTheBackMargin) {
    // "He read the book and she slept": pattern 0 sends the category-90
    // phrase after the clause, behind a comma.
    verb(Entry{6, 1, {75, 76}, "0である"});
    before(noun("he", human, "彼"));
    after(noun("book", inanimate, "本"));
    WordNode* and_word = words.add("and", Entry{8, 0, {90}, "そして"});
    WordNode* slept = words.add("slept", Entry{6, 2, {77}, "2寝る"});
    // The conjunction node reads as nothing here; its clause follows it.
    PhraseNode* coordinated = phrase(and_word, 90, "");
    clause_testing::then(coordinated, phrase(slept, 0, "そして彼女は寝た"));
    after(coordinated);
    ASSERT_EQ(match(), 2);
    EXPECT_EQ(slots_of(parts.list[after_verb]), (std::vector<int>{1, 2}));
    reorder_parts(&parts, &margins);
    EXPECT_EQ(slots_of(parts.list[after_verb]), std::vector<int>{1});
    ASSERT_NE(margins.back, nullptr);
    EXPECT_EQ(margins.front, nullptr);
    EXPECT_EQ(shown(margins.back->text), shown("、そして彼女は寝た"));
    EXPECT_EQ(margins.back->next, nullptr) << "the phrase is one node now";
    EXPECT_EQ(margins.back->first_child, nullptr);
}

TEST_F(ClauseAnalysis, IndirectQuestionInTheFrontMarginLosesItsWhWord) {
    // A category-92 phrase reads its clause and "か"; moved to the front
    // margin it loses the "か" and its wh-word's own text.
    WordNode* when = words.add("when", Entry{5, 0x400, {61, 92}, "いつ"});
    WordNode* came = words.add("came", Entry{6, 2, {77}, "3来る"});
    PhraseNode* question = phrase(when, 92, "か");
    question->first_child = phrase(came, 0, "いつ彼が来た");
    before(question);
    parts.list[before_verb].head->slot = 97;  // pattern 41: -2 92 0
    before(noun("I", human, "私"));
    parts.list[before_verb].tail->slot = 98;
    reorder_parts(&parts, &margins);
    ASSERT_NE(margins.front, nullptr);
    EXPECT_EQ(shown(margins.front->text), shown("彼が来た、"));
    EXPECT_EQ(margins.front->first_child, nullptr);
    EXPECT_EQ(slots_of(parts.list[before_verb]), std::vector<int>{98});
}

TEST_F(ClauseAnalysis, MarginsKeepTheirOrder) {
    WordNode* w = words.add("x", Entry{8, 0, {}, ""});
    const char* texts[] = {"A", "B", "C"};
    const int slot_numbers[] = {2, 68, 75};  // back (90), front (91), back (90)
    for (int i = 0; i < 3; ++i) {
        // Like a coordinated clause: a conjunction read as nothing, then
        // the clause as its following sibling.
        after(clause_testing::then(phrase(w, 90, ""), phrase(w, 0, texts[i])));
        parts.list[after_verb].tail->slot = static_cast<std::int16_t>(slot_numbers[i]);
    }
    reorder_parts(&parts, &margins);
    ASSERT_NE(margins.front, nullptr);
    EXPECT_EQ(shown(margins.front->text), shown("B、"));
    EXPECT_EQ(margins.front->next, nullptr);
    ASSERT_NE(margins.back, nullptr);
    ASSERT_NE(margins.back->next, nullptr);
    EXPECT_EQ(shown(margins.back->text), shown("、A"));
    EXPECT_EQ(shown(margins.back->next->text), shown("、C"));
    EXPECT_EQ(margins.back->next->prev, margins.back);
    EXPECT_EQ(margins.back->next->next, nullptr);
    EXPECT_EQ(parts.list[after_verb].head, nullptr);
}

// "He was late because he missed the bus", "He sleeps in the park and she
// reads": an intransitive verb's adverb or prepositional phrase does not
// take the clause after it as a modifier; the clause fills a margin slot of
// its own (front for 93, back for 90).
TEST_F(ClauseAnalysis, IntransitiveClauseSendsAClauseAfterItsComplementToAMargin) {
    struct Case {
        int complement, clause, category_of_slot;
    };
    const Case cases[] = {{26, 93, 93}, {24, 93, 93}, {26, 90, 90}, {24, 90, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.complement) + " then " + std::to_string(c.clause));
        clause_testing::free_parts(&parts);
        verb(Entry{6, 2, {77}, "1走る"});
        WordNode* w = words.add("x", Entry{8, 0, {}, ""});
        before(noun("John", human, "ジョン"));
        after(phrase(w, c.complement, "A"));
        after(phrase(w, c.clause, "B"));
        EXPECT_EQ(match(), 2);
        const PhraseLink* clause = parts.list[after_verb].tail;
        EXPECT_NE(clause->slot, parts.list[after_verb].head->slot);
        EXPECT_EQ(syntax.pattern_slots[clause->slot].category, c.category_of_slot);
        EXPECT_EQ(syntax.pattern_slots[clause->slot].order, 0);
    }
}

// A clause joined by "but" or "and" in the back margin: a conjunction that
// reads as one kana or nothing ends the clause before it, ahead of the comma
// (one that reads as a word of its own, だから, stays at the head of its
// clause: the closed-class sentences show it).
TEST_F(ClauseAnalysis, CoordinatedClauseInTheBackMarginJoinsAtItsConnective) {
    struct Case {
        const char* conjunction;
        const char* expected;
    };
    const Case cases[] = {{"が", "が、B"}, {"", "、B"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.conjunction));
        clause_testing::free_parts(&parts);
        free_phrase_tree(margins.back);
        margins.back = nullptr;
        WordNode* conjunction = words.add("but", Entry{8, 0, {90}, c.conjunction});
        WordNode* w = words.add("x", Entry{8, 0, {}, ""});
        after(clause_testing::then(phrase(conjunction, 90, nullptr), phrase(w, 0, "B")));
        parts.list[after_verb].tail->slot = 2;  // +2 90 0: the back margin
        reorder_parts(&parts, &margins);
        ASSERT_NE(margins.back, nullptr);
        EXPECT_EQ(shown(margins.back->text), shown(c.expected));
    }
}

// "She cried when she heard the news": the when-clause after an intransitive
// verb is read like the indirect question it begins as, and goes to the
// front margin, where "when" reads in its subordinating sense.
TEST_F(ClauseAnalysis, IntransitiveVerbTakesAWhenClauseAfterIt) {
    verb(Entry{6, 2, {77}, "1泣く"});
    WordNode* when = words.add("when", Entry{5, 0x400, {61, 92}, "いつ"});
    before(noun("she", human, "彼女"));
    after(phrase(when, 92, "か"));
    ASSERT_EQ(match(), 2);
    const PhraseLink* clause = parts.list[after_verb].head;
    EXPECT_EQ(syntax.pattern_slots[clause->slot].category, 92);
    EXPECT_EQ(syntax.pattern_slots[clause->slot].order, 0);
    reorder_parts(&parts, &margins);
    ASSERT_NE(margins.front, nullptr);
    EXPECT_EQ(parts.list[after_verb].head, nullptr);
}

}  // namespace
}  // namespace ej
