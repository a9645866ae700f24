// The analysis driver over sentences read and looked up in a small
// dictionary: verb candidates, verb groups, segmentation with its retry,
// nested clauses, the sense search and the Escape poll.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "run/run.h"
#include "syntax/analysis_words.h"

namespace ej {
namespace {

using clause_testing::Entry;
using clause_testing::LexiconTest;
using clause_testing::Row;
using clause_testing::shown;

constexpr int human = 0x0002, animal = 0x0004, inanimate = 0x0010, things = 0x0030;

// The words of the tests. Keys with several rows have several senses.
const std::vector<Row> lexicon = {
    {"$$$$$", Entry{1, 0x3E, {}, ""}},
    {"s", Entry{0, 0, {76}, ""}},
    {"es", Entry{0, 0, {76}, ""}},
    {"ed", Entry{0, 0, {77, 78}, ""}},
    {"ing", Entry{0, 0, {79}, ""}},
    {",", Entry{8, 0, {31}, "、"}},
    {"the", Entry{2, 0, {37}, ""}},
    {"a", Entry{2, 0, {}, ""}},
    {"he", Entry{3, human, {40, 45}, "彼"}},
    {"she", Entry{3, human, {40, 45}, "彼女"}},
    {"not", Entry{5, 0, {14}, ""}},
    {"there", Entry{5, 0, {16, 60}, "そこに"}},
    {"does", Entry{7, 0, {13, 76}, ""}},
    {"can", Entry{7, 0, {13, 82, 81}, ""}},
    {"must", Entry{7, 0, {13, 84, 81}, ""}},
    {"cannot", Entry{5, 0, {14, 13, 82}, ""}},
    {"is", Entry{6, 1, {11, 76}, "0である"}},
    {"is", Entry{6, 2, {11, 76}, "0ある"}},
    {"was", Entry{6, 1, {11, 77}, "0である"}},
    {"book", Entry{1, inanimate, {}, "本"}},
    {"letter", Entry{1, inanimate, {}, "手紙"}},
    {"man", Entry{1, human, {}, "男"}},
    {"student", Entry{1, human, {}, "学生"}},
    {"stone", Entry{1, inanimate, {}, "石"}},
    {"dog", Entry{1, animal, {}, "犬"}},
    {"read", Entry{6, 3, {75, 76}, "1を読む", human, things}},
    {"write", Entry{6, 3, {75, 76}, "1を書く", human, things}},
    {"written", Entry{6, 3, {78}, "1を書く", human, things}},
    {"written+in+", Entry{6, 3, {78}, "2を書き入れる", human, things}},
    {"in", Entry{9, 0, {}, "で"}},
    {"English", Entry{1, 0x0020, {}, "英語"}},
    {"swim", Entry{6, 2, {75, 76}, "1泳ぐ", human | animal}},
    {"came", Entry{6, 2, {77}, "3来る"}},
    {"sleep", Entry{6, 2, {75, 76}, "1眠る", human | animal}},
    {"sleep", Entry{6, 2, {75, 76}, "1転がる"}},
    {"dream", Entry{6, 2, {76}, "1夢見る", human}},
    {"who", Entry{3, human, {43, 92}, "だれ"}},
    {"who", Entry{3, human, {44, 45, 47, 49}, ""}},
    {"that", Entry{3, 0x3E, {44, 45, 47}, ""}},
    {"I", Entry{3, human, {40, 45}, "私"}},
    {"come", Entry{6, 2, {75, 76}, "3来る"}},
    {"if", Entry{8, 0, {91}, "かどうか"}},
    {"if", Entry{8, 0, {93}, "ならば"}},
    {"plays", Entry{6, 3, {76}, "4をする", human, things}},
    {"and", Entry{8, 0, {90}, "と"}},
    {"and", Entry{8, 0, {90}, ""}},
    {"plays", Entry{6, 2, {76}, "1遊ぶ", human}},
    {"finally", Entry{5, 0, {60}, "ついに"}},
    {"slowly", Entry{5, 0, {60}, "遅く"}},
    {"by", Entry{9, 0, {}, "によって"}},
    {"Tokyo", Entry{1, 0x0020, {}, "東京"}},
    {"new", Entry{4, 0, {}, "新しい"}},
    {"latest", Entry{4, 0, {}, "最新の"}},
    {"latest", Entry{1, 0x0020, {}, "最新"}},
    {"issue", Entry{6, 3, {75, 76}, "4を発行する"}},
    {"issue", Entry{1, 0x0020, {}, "問題"}},
    {"of", Entry{9, 0, {}, "の"}},
    {"dark", Entry{1, 0x0020, {}, "暗闇"}},
    {"dark", Entry{4, 0, {}, "暗い"}},
    {"cold", Entry{4, 0, {}, "寒い"}},
    {"quiet", Entry{4, 0, {}, "静かな"}},
    {"door", Entry{1, inanimate, {}, "ドア"}},
    {"open", Entry{6, 3, {75, 76}, "2を開ける", human, things}},
    {"open", Entry{6, 2, {75, 76}, "1開く"}},
    {"work", Entry{1, 0x0020, {}, "仕事"}},
    {"work+on+", Entry{6, 3, {75, 76}, "2を働きかける", human, things}},
    {"on", Entry{9, 0, {}, "の上に"}},
    {"reading", Entry{1, 0x0020, {}, "読書"}},
    {"reading", Entry{6, 3, {79}, "1を読む", human, things}},
};

class AnalysisDriver : public LexiconTest {
  protected:
    void SetUp() override {
        LexiconTest::SetUp();
        build(lexicon);
    }
    // The index of a word of the sentence, -1 for null.
    int index_of(const WordNode* w) const {
        int i = 0;
        for (const WordNode* v = sentence.first; v != nullptr; v = v->next, ++i) {
            if (v == w) return i;
        }
        return -1;
    }
};

TEST_F(AnalysisDriver, SentencesThroughTheWholeAnalysis) {
    struct Case {
        const char* english;
        const char* japanese;
    };
    // Each line follows from the verb's pattern, the slot particles, the
    // verb-group flags and the conjugation of the verb.
    const Case cases[] = {
        {"He swims.", "彼は、泳ぐ"},
        {"He reads the book.", "彼は、本を読む"},
        {"He does not swim.", "彼は、泳がない"},
        // "be" + present participle is the progressive, with いる after the
        // て-form taking tense and negation.
        {"He is swimming.", "彼は、泳いでいる"},
        {"He was not swimming.", "彼は、泳いでいなかった"},
        {"The letter was written.", "手紙は、書かれた"},
        {"He is a student.", "彼は、学生である"},
        // The potential of a godan verb: 泳げる, not the passive 泳がれる.
        {"He can swim.", "彼は、泳げる"},
        {"He must read the book.", "彼は、本を読まなければならない"},
        // The first sense of "is" finds no complement; the second, "exists",
        // fits, and the inverted subject takes "が".
        {"There is a book.", "本がある"},
        // The first sense of "sleep" wants an animate subject.
        {"The stone sleeps.", "石は、転がる"},
        {"The dog sleeps.", "犬は、眠る"},
        // A relative clause is read before the noun it follows.
        {"The man that came is a student.", "来た男は、学生である"},
        // After a noun "who" is not read as a question word, although its
        // interrogative sense comes first: the relative clause is found.
        // "came" is no candidate: the rest of the sentence cannot be cut
        // into phrases, and its words would be lost. "is" is the verb, with
        // the relative clause before its subject.
        {"The man who came is a student.", "来た男は、学生である"},
        // A conditional clause goes to the front margin, where "if" reads
        // in its subordinating sense.
        {"If he comes, I read the book.", "彼が来るならば、私は、本を読む"},
        // A transitive verb with no noun phrase after it is used without
        // its object; an intransitive sense, when the verb has one, comes
        // first.
        {"He reads.", "彼は、読む"},
        {"He does not read.", "彼は、読まない"},
        {"He plays.", "彼は、遊ぶ"},
        {"He plays the book.", "彼は、本をする"},
        // An imperative after a fronted clause: the clause goes to the front
        // margin, the verb after the comma is the imperative.
        {"If he comes, read the book.", "彼が来るならば、本を読むこと"},
        // A clause after "and" reads as a main clause of its own.
        {"He reads and she swims.", "彼は、読んで、彼女は、泳ぐ"},
        // "written in" as one verb (書き入れる) fits no pattern after "was";
        // read apart, it is the passive of write and a phrase with in.
        {"The letter was written in English.", "手紙は、英語で書かれた"},
        {"He read the book in English.", "彼は、英語で本を読む"},
        // A name of capitalised words that the noun-phrase rules cut in two
        // (a noun before an adjective) is one noun phrase; in small letters
        // the words stay two phrases and fit no pattern.
        {"He reads the Tokyo New Book.", "彼は、東京新しい本を読む"},
        {"He reads the tokyo new book.", ""},
        // The sentence's last word, a verb first, joins the compound after
        // an adjective and a noun on its noun sense.
        {"He reads the new book issue.", "彼は、新しい本問題を読む"},
        // An adverb and a comma that open the sentence, where no pattern
        // takes them with the clause, stand in the front margin.
        {"Finally, the letter was written slowly by the man.",
         "ついに、手紙は、男によって遅く書かれた"},
    };
    for (const Case& c : cases) {
        read(c.english);
        EXPECT_EQ(analyse(), shown(c.japanese)) << c.english;
    }
}

// A verb expression inside a sentence that leaves every candidate without a
// fit is read apart by the second analysis: the noun work and a phrase with
// on. The words stay apart only when that analysis fits; a sentence with no
// such expression is not analysed again.
TEST_F(AnalysisDriver, VerbExpressionInsideIsReadApartWhenTheSentenceFails) {
    struct Case {
        const char* english;
        const char* japanese;  // null: no second analysis
    };
    const Case cases[] = {
        {"There is work on the book.", "本の上に仕事がある"},
        {"He reads work on the book.", "彼は、本の上に仕事を読む"},
        {"The work on the book.", nullptr},
        {"He reads the tokyo new book.", nullptr},
    };
    for (const Case& c : cases) {
        read(c.english);
        EXPECT_EQ(analyse(), "") << c.english << ": the first analysis fails";
        ClauseRange range{sentence.first, nullptr, sentence.first};
        VerbGroup apart_group;
        ClauseFlags apart_flags;
        PhraseNode* tree = analyse_with_inner_apart(&range, &apart_group, &apart_flags);
        char* text = tree != nullptr ? final_fixups(tree_text(nullptr, tree)) : nullptr;
        const std::string result = shown(text);
        std::free(text);
        free_phrase_tree(tree);
        if (c.japanese == nullptr) {
            EXPECT_EQ(tree, nullptr) << c.english;
        } else {
            EXPECT_EQ(result, shown(c.japanese)) << c.english;
            EXPECT_EQ(apart_group.verb, sentence.first->next) << c.english << ": the second word";
        }
        // Whatever the second analysis gave, no word is left inside a
        // released expression on failure: work is back in work on.
        bool joined = false;
        for (const WordNode* w = sentence.first; w != nullptr; w = w->next)
            joined = joined || w->expression != nullptr;
        EXPECT_EQ(joined, tree == nullptr && std::strstr(c.english, "work on") != nullptr)
            << c.english;
    }
}

// A sentence opened by a verb in -ing with its object (a key of its own that
// reads first as a noun) has the gerund's clause for its subject, with こと;
// set off by a comma the words are no subject.
TEST_F(AnalysisDriver, GerundWithItsObjectOpeningTheSentenceIsTheSubject) {
    read("Reading the book is a student.");
    EXPECT_EQ(analyse(), shown("本を読むことは、学生である"));
    read("Reading the book, he swims.");
    EXPECT_EQ(analyse().find(shown("本を読むことは")), std::string::npos);
    // Without a determiner the words may be a noun phrase (reading books).
    read("Reading book is a student.");
    EXPECT_EQ(analyse().find(shown("こと")), std::string::npos);
}

TEST_F(AnalysisDriver, PresentParticipleIsACandidateOnlyInANestedClause) {
    read("Swimming.");
    EXPECT_EQ(analyse(), "");
    EXPECT_FALSE(built);
    EXPECT_EQ(group.first, nullptr) << "no verb group was tried";

    // As a nested clause expecting only its object the same word is the verb.
    EXPECT_EQ(analyse(nested | object_expected), shown("泳ぐ"));
    EXPECT_EQ(group.verb, word(0));
}

TEST_F(AnalysisDriver, ImperativeGroupAtTheSentenceStartLeavesTheSubjectSlotEmpty) {
    read("Read the book.");
    EXPECT_EQ(analyse(), shown("本を読むこと"));
    EXPECT_TRUE(flags.clause_flags & ClauseFlags::imperative);
    EXPECT_EQ(group.first, word(0));
    EXPECT_EQ(group.verb, word(0));

    // The same verb after a subject is no imperative.
    read("He reads the book.");
    EXPECT_EQ(analyse(), shown("彼は、本を読む"));
    EXPECT_FALSE(flags.clause_flags & ClauseFlags::imperative);
}

TEST_F(AnalysisDriver, ModalJoinsTheVerbGroupAndSetsItsBit) {
    struct Case {
        const char* english;
        std::uint16_t bit;
    };
    const Case cases[] = {
        {"He can swim.", ClauseFlags::potential},
        {"He must swim.", ClauseFlags::obligation},
        {"He does not swim.", 0},
    };
    for (const Case& c : cases) {
        read(c.english);
        ASSERT_NE(analyse(), "") << c.english;
        EXPECT_EQ(index_of(group.first), 1) << c.english;
        EXPECT_EQ(index_of(group.verb), index_of(sentence.last)) << c.english;
        std::uint16_t modal_bits = ClauseFlags::potential | ClauseFlags::permission |
                                   ClauseFlags::obligation | ClauseFlags::possibility |
                                   ClauseFlags::certainty;
        EXPECT_EQ(flags.verb_flags & modal_bits, c.bit) << c.english;
    }
}

// Before the verb every code of a word is tried, not only the first that
// triggers a rule: "cannot" negates through its code 14 and, through its code
// 13, is a modal whose code 82 adds the potential.
TEST_F(AnalysisDriver, EveryCodeOfAWordBeforeTheVerbTriggersItsRule) {
    read("He cannot swim.");
    EXPECT_EQ(analyse(), shown("彼は、泳げない"));
    EXPECT_EQ(group.first, word(1));
    EXPECT_EQ(flags.verb_flags, ClauseFlags::negative | ClauseFlags::potential);
}

TEST_F(AnalysisDriver, VerbGroupRulesWidenTheGroupAndSetFlags) {
    struct Case {
        const char* english;
        int first, last, verb;  // word indices
        std::uint16_t verb_flags, clause_flags;
    };
    const Case cases[] = {
        {"He does not swim.", 1, 3, 3, ClauseFlags::negative, 0},
        {"The letter was written.", 2, 3, 3, ClauseFlags::passive, ClauseFlags::past},
        {"He is swimming.", 1, 2, 2, 0, 0},
        {"There is a book.", 0, 1, 1, 0, ClauseFlags::inverted},
    };
    for (const Case& c : cases) {
        read(c.english);
        ASSERT_NE(analyse(), "") << c.english;
        EXPECT_EQ(index_of(group.first), c.first) << c.english;
        EXPECT_EQ(index_of(group.last), c.last) << c.english;
        EXPECT_EQ(index_of(group.verb), c.verb) << c.english;
        EXPECT_EQ(flags.verb_flags, c.verb_flags) << c.english;
        EXPECT_EQ(flags.clause_flags, c.clause_flags) << c.english;
    }
}

// In an interactive run only the sense the user chose is tried: neither the
// verb's second sense nor another sense of any word is selected.
TEST_F(AnalysisDriver, InteractiveRunTriesNoFurtherSenseOfTheVerb) {
    program.run_mode = interactive;
    // The first sense of "sleep" wants an animate subject; the second, which
    // fits, is never selected.
    read("The stone sleeps.");
    EXPECT_EQ(analyse(), "");
    EXPECT_FALSE(built);
    EXPECT_EQ(group.verb, word(2));
    EXPECT_EQ(shown(group.verb->sense->entry->japanese), shown("1眠る"));
    // A verb whose first sense fits is analysed as in a batch run.
    read("The dog sleeps.");
    EXPECT_EQ(analyse(), shown("犬は、眠る"));
}

TEST_F(AnalysisDriver, EveryCandidateFailingLeavesTheLastVerbGroup) {
    // "dreams" is intransitive: no pattern takes the noun phrase after it,
    // whatever kinds of noun its senses want.
    read("The stone dreams the dog.");
    EXPECT_EQ(analyse(), "");
    EXPECT_EQ(group.verb, word(2));

    read("The book reads the stone dreams the dog.");
    EXPECT_EQ(analyse(), "");
    EXPECT_FALSE(built);
    EXPECT_EQ(group.first, word(5));
    EXPECT_EQ(group.last, word(5));
    EXPECT_EQ(group.verb, word(5));
    EXPECT_EQ(flags.verb_flags, 0);
    EXPECT_EQ(flags.clause_flags, 0);
}

TEST_F(AnalysisDriver, RestrictionsChooseTheSenseAndFailNoClauseAlone) {
    // A sense whose restrictions the nouns meet wins over an earlier one
    // that wants another kind of noun; when no sense's restrictions are met
    // the clause keeps its structure and its verb's first sense that fits.
    const struct {
        const char* english;
        const char* japanese;
    } cases[] = {
        {"The stone sleeps.", "石は、転がる"},         // the second sense wants no kind
        {"The dog sleeps.", "犬は、眠る"},             // the first sense fits
        {"The stone dreams.", "石は、夢見る"},         // its only sense wants a person
        {"The dog reads the man.", "犬は、男を読む"},  // subject and object both of other kinds
        {"The man reads the book.", "男は、本を読む"},
    };
    for (const auto& c : cases) {
        read(c.english);
        EXPECT_EQ(analyse(), shown(c.japanese)) << c.english;
        EXPECT_TRUE(built) << c.english;
    }
}

TEST_F(AnalysisDriver, AWordBetweenAModifierAndOfIsNoVerb) {
    // "latest" is also a noun, so "the latest" could be a subject; a verb
    // takes no "of" but in an expression, and "the" with adjectives are
    // people, who take no verb in -s.
    const struct {
        const char* english;
        bool clause;
    } cases[] = {
        {"The latest issue of the book.", false},
        {"The latest issues of the book.", false},
        {"The new issues of the book.", false},
        {"The men issue the book.", true},
    };
    for (const auto& c : cases) {
        read(c.english);
        analyse();
        EXPECT_EQ(built, c.clause) << c.english;
    }
    read("The latest issue of the book is new.");
    EXPECT_EQ(analyse(), shown("本の最新の問題は、新しい"));
}

TEST_F(AnalysisDriver, CopulaComplementOfNounsThatAreAdjectivesReadsAsAdjectives) {
    // "dark" is a noun first; after "is" it is the adjective, and
    // adjectives joined by "and" take their joined form.
    const struct {
        const char* english;
        const char* japanese;
    } cases[] = {
        {"The book is dark.", "本は、暗い"},
        {"The book is dark and cold.", "本は、暗くて寒い"},
        {"The book is cold and dark.", "本は、寒くて暗い"},
        {"The book is quiet and dark.", "本は、静かで暗い"},
        {"The book is a letter.", "本は、手紙である"},
    };
    for (const auto& c : cases) {
        read(c.english);
        EXPECT_EQ(analyse(), shown(c.japanese)) << c.english;
    }
}

// In a question opened by a lone "be", a verb form after the subject's noun
// phrase is the complement, a state read like an adjective in a past form:
// a transitive participle in the passive, a base form in its intransitive
// sense. A participle that modifies the subject with a complement after it,
// an adjective and a declarative keep their readings.
TEST_F(AnalysisDriver, VerbFormAfterTheSubjectOfABeQuestionIsAState) {
    const struct {
        const char* english;
        const char* japanese;
    } cases[] = {
        {"Is the letter written?", "手紙は、書かれている"},
        {"Was the letter written?", "手紙は、書かれていた"},
        {"Was the letter written by the man?", "手紙は、男によって書かれていた"},
        {"Is the letter not written?", "手紙は、書かれていない"},
        {"Is the door open?", "ドアは、開いている"},
        {"Is the door open slowly?", "ドアは、遅く開いている"},
        {"Is the door not open?", "ドアは、開いていない"},
        {"Is the letter written by the man a book?", "男によって書かれた手紙は、本である"},
        {"Is the book cold?", "本は、寒い"},
        {"The letter was written.", "手紙は、書かれた"},
    };
    for (const auto& c : cases) {
        read(c.english);
        EXPECT_EQ(analyse(), shown(c.japanese)) << c.english;
    }
}

TEST_F(AnalysisDriver, NestedPartEndsAtTheFirstComma) {
    read("the book , the dog.");
    struct Case {
        ClauseMode mode;
        std::vector<int> categories;
        int cursor;  // where the part ended
    };
    const Case cases[] = {
        {nested | subject_expected, {20}, 2},
        {sentence_mode, {20, 26, 20}, 4},
    };
    for (const Case& c : cases) {
        reset_analysis_state();
        LinkList list;
        SegmentStack stack;
        WordRange part{sentence.first, nullptr};
        ASSERT_TRUE(segment_part(&part, &list, &flags, c.mode, &stack, 0));
        std::vector<int> categories;
        for (PhraseLink* l = list.head; l != nullptr; l = l->next) {
            categories.push_back(l->node->category);
        }
        EXPECT_EQ(categories, c.categories);
        EXPECT_EQ(index_of(syntax.cursor), c.cursor);
        free_link_list(&list);
        free_stack(&stack);
    }
}

TEST_F(AnalysisDriver, SegmentationRetriesTheLastPhraseWithItsTriggerCodes) {
    // "who" is first read as a question word on its own; "came" then starts
    // no phrase, so the segmenter goes back to "who" and reads its relative
    // sense, whose rule takes the clause "came" with it.
    read("The man who came is a student.");
    reset_analysis_state();
    LinkList list;
    SegmentStack stack;
    WordRange part{sentence.first, word(4)};
    ASSERT_TRUE(segment_part(&part, &list, &flags, sentence_mode, &stack, 0));
    ASSERT_NE(list.head, nullptr);
    ASSERT_NE(list.head->next, nullptr);
    EXPECT_EQ(list.head->next->next, nullptr);
    EXPECT_EQ(list.head->node->category, 20);
    EXPECT_EQ(list.head->next->node->category, 44);
    EXPECT_EQ(clause_testing::read_list(list),
              (std::vector<std::string>{std::string("男"), std::string("来た")}));
    EXPECT_EQ(word(4), syntax.cursor);
    free_link_list(&list);
    free_stack(&stack);
}

// "does not" first reads as a fronted auxiliary, whose rule makes the
// clause negative; "swim" then starts no phrase and the retries give that
// phrase up: the clause is left as it was, not negative.
TEST_F(AnalysisDriver, PhraseGivenUpOnARetryLeavesTheClauseFlagsAsTheyWere) {
    read("he does not swim.");
    reset_analysis_state();
    LinkList list;
    SegmentStack stack;
    WordRange part{sentence.first, nullptr};
    flags.clause_flags = ClauseFlags::past;  // a mark made before the part
    EXPECT_FALSE(segment_part(&part, &list, &flags, sentence_mode, &stack, 0));
    EXPECT_EQ(flags.verb_flags, 0);
    EXPECT_EQ(flags.clause_flags, ClauseFlags::past);
    free_stack(&stack);
}

TEST_F(AnalysisDriver, PartThatCannotBeCutIsEmptyAndFreed) {
    read("the book came.");
    reset_analysis_state();
    LinkList list;
    SegmentStack stack;
    WordRange part{sentence.first, nullptr};
    EXPECT_FALSE(segment_part(&part, &list, &flags, sentence_mode, &stack, 0));
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);
    free_stack(&stack);
}

TEST_F(AnalysisDriver, WorkBudgetEndsTheAnalysisAndIsRenewedPerSentence) {
    read("The man that came is a student.");
    analysis.work_limit = 3;
    EXPECT_EQ(analyse(), "");
    EXPECT_TRUE(analysis.exhausted);
    analysis.work_limit = 0;
    EXPECT_EQ(analyse(), shown("来た男は、学生である"));
    EXPECT_FALSE(analysis.exhausted);
}

TEST_F(AnalysisDriver, FrontMarginTakesTheSubordinatingSenseOfTheConjunction) {
    read("if he comes.");
    PartLists parts;
    MarginPair margins;
    NodeList list;
    PhraseNode* conditional = append_word_node(word(0), &list);
    conditional->category = 91;
    NodeList clause;
    append_word_node(word(2), &clause)->text = append_text(nullptr, "彼が来る");
    conditional->first_child = clause.head;
    append_link(conditional, &parts.list[before_verb])->slot = 68;  // -2 91 0
    extract_margin_phrase(&parts, before_verb, parts.list[before_verb].head, &margins);
    EXPECT_EQ(parts.list[before_verb].head, nullptr);
    ASSERT_NE(margins.front, nullptr);
    EXPECT_EQ(shown(margins.front->text), shown("彼が来るならば、"));
    EXPECT_EQ(margins.front->first_child, nullptr);
    EXPECT_EQ(margins.back, nullptr);
    free_phrase_tree(margins.front);
}

TEST_F(AnalysisDriver, NestedClausesDeeperThanTheLimitFail) {
    read("He swims.");
    ClauseRange range{sentence.first, nullptr, sentence.first};
    const ClauseMode mode = nested | subject_expected | object_expected;
    analysis.clause_depth = max_clause_depth;
    EXPECT_EQ(analyse_clause(&range, mode, &group, &flags), nullptr);
    analysis.clause_depth = max_clause_depth - 1;
    PhraseNode* tree = analyse_clause(&range, mode, &group, &flags);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(analysis.clause_depth, max_clause_depth - 1) << "the depth is given back";
    free_phrase_tree(tree);
}

// The keyboard tests run in a child process: an analysis that wrongly ends
// the program, or waits for keys the script does not hold, cannot pass for
// a test that finished. The child ends with status 3 when every check held.
constexpr int checks_held = 3;

// The program's cancel check: Escape asks whether to quit.
void use_quit_prompt() {
    cancel_check = CancelCheck{ask_to_quit, nullptr};
}

TEST_F(AnalysisDriver, KeysOtherThanEscapeAreDroppedWithoutEffect) {
    EXPECT_EXIT(
        {
            alarm(10);
            use_quit_prompt();
            std::string screen;
            console_capture(&screen);
            keyboard_script("xq");
            read("He swims.");
            bool ok = analyse() == shown("彼は、泳ぐ");
            ok = ok && key_waiting() == 0;  // both keys were read and dropped
            ok = ok && screen.find("(y/n)") == std::string::npos;
            std::exit(ok ? checks_held : 1);
        },
        ::testing::ExitedWithCode(checks_held), "");
}

TEST_F(AnalysisDriver, EscapeAnsweredNoGoesOn) {
    EXPECT_EXIT(
        {
            alarm(10);
            use_quit_prompt();
            std::string screen;
            console_capture(&screen);
            // Escape, then "n"; an Escape ends the field without Enter and
            // rings the bell, then Enter confirms the answer.
            keyboard_script(std::string("\x1bn\x1b\r", 4));
            read("He swims.");
            bool ok = analyse() == shown("彼は、泳ぐ");
            const std::string prompt =
                std::string("\x1b[>5l\x1b[25;1H") + "翔文堂を終了しますか (y/n) ［y］";
            std::size_t at = screen.find(prompt);
            ok = ok && at != std::string::npos;
            std::size_t echo = screen.find('n', at + prompt.size());
            std::size_t bell = screen.find('\a', at);
            std::size_t shown_cursor = screen.find("\x1b[>5h", at);
            std::size_t erased = screen.find("\x1b[2K", at);
            ok = ok && echo != std::string::npos && bell != std::string::npos &&
                 shown_cursor != std::string::npos && erased != std::string::npos;
            ok = ok && echo < bell && bell < shown_cursor && shown_cursor < erased;
            std::exit(ok ? checks_held : 1);
        },
        ::testing::ExitedWithCode(checks_held), "");
}

// The console output of a child that ends through exit, looked at by the
// exit handler below.
std::string* ending_screen = nullptr;

// Reports on stderr whether the prompt was shown and the end message followed
// it with the cursor hidden again.
void report_ending_screen() {
    const std::string& screen = *ending_screen;
    const std::size_t prompt = screen.find("翔文堂を終了しますか (y/n) ［y］");
    const std::size_t hidden = screen.find("\x1b[>5h", prompt);
    const std::size_t message = screen.find("\n終了しました.", prompt);
    const bool ok = prompt != std::string::npos && hidden != std::string::npos &&
                    message != std::string::npos && hidden < message;
    std::fputs(ok ? "ended after the prompt" : "no end message", stderr);
}

TEST_F(AnalysisDriver, EscapeWithThePresetAnswerEndsTheProgram) {
    EXPECT_EXIT(
        {
            alarm(10);
            use_quit_prompt();
            static std::string screen;
            ending_screen = &screen;
            std::atexit(report_ending_screen);
            console_capture(&screen);
            keyboard_script(std::string("\x1b\r", 2));
            read("He swims.");
            analyse();
            std::exit(1);  // not reached: the answer "y" ends the program
        },
        ::testing::ExitedWithCode(0), "ended after the prompt");
}

// The cancel check is asked between words; a cancel ends the analysis like
// an exhausted budget (no tree, the sentence falls back word by word).
int cancel_asked = 0;
bool cancel_on_second_word(void* context, char* answer) {
    ++cancel_asked;
    EXPECT_EQ(context, &cancel_asked);
    EXPECT_EQ(*answer, 'y') << "the answer starts as 'y' in every analysis";
    return cancel_asked == 2;
}

TEST_F(AnalysisDriver, ACancelledAnalysisBuildsNoTree) {
    read("He reads the book.");
    cancel_asked = 0;
    cancel_check = CancelCheck{cancel_on_second_word, &cancel_asked};
    EXPECT_EQ(analyse(), "");
    EXPECT_FALSE(built);
    EXPECT_TRUE(analysis.exhausted);
    EXPECT_EQ(cancel_asked, 2);
    cancel_check = CancelCheck{};
    EXPECT_EQ(analyse(), shown("彼は、本を読む")) << "no check: the sentence is analysed";
}

// ---- Pieces of the driver over hand-built words ---------------------------------

class DriverPieces : public ::testing::Test {
  protected:
    void SetUp() override { clause_testing::reset_all_state(); }
    void TearDown() override { clause_testing::reset_all_state(); }
    clause_testing::Words words;
    ClauseFlags flags;
};

TEST_F(DriverPieces, WholeSentenceExpressionIsOneNode) {
    WordNode* good = words.add("good", Entry{4, 0, {}, ""});
    WordNode* morning = words.add("morning", Entry{1, 0, {}, ""});
    clause_testing::Words::join(good, morning, "good+morning+", Entry{10, 0, {}, "おはよう"});
    good->flags |= whole_sentence;
    morning->flags |= whole_sentence;
    ClauseRange range{good, nullptr, good};
    VerbGroup group;
    PhraseNode* tree = analyse_clause(&range, sentence_mode, &group, &flags);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->word, good);
    EXPECT_EQ(tree->next, nullptr);
    char* text = tree_text(nullptr, tree);
    EXPECT_EQ(shown(text), shown("おはよう"));
    std::free(text);
    free_phrase_tree(tree);
}

TEST_F(DriverPieces, ModalCodesSetTheBitOfTheFirstModalCode) {
    struct Case {
        std::vector<int> suffix_codes, codes;
        std::uint16_t bits;
    };
    const Case cases[] = {
        {{}, {13, 82, 81}, ClauseFlags::potential}, {{}, {13, 83}, ClauseFlags::permission},
        {{}, {84}, ClauseFlags::obligation},        {{}, {13, 85}, ClauseFlags::possibility},
        {{}, {86, 82}, ClauseFlags::certainty},     {{}, {13, 81}, 0},
        {{83}, {82}, ClauseFlags::permission},  // the ending's codes come first
    };
    for (const Case& c : cases) {
        WordNode* w = words.add("modal", Entry{7, 0, c.codes, ""});
        if (!c.suffix_codes.empty()) {
            clause_testing::Words::give_suffix(w, "x", Entry{0, 0, c.suffix_codes, ""});
        }
        ClauseFlags f;
        f.verb_flags = ClauseFlags::negative;
        apply_modal_codes(w, &f);
        EXPECT_EQ(f.verb_flags, ClauseFlags::negative | c.bits) << c.codes[0];
        EXPECT_EQ(f.clause_flags, 0);
    }
}

TEST_F(DriverPieces, VerbWordIsTheLastVerbOfTheGroup) {
    struct Case {
        std::vector<int> pos;  // the group's words
        int verb;              // index of the verb word, -1 for none
        int sense;             // where the walk stopped on the last word
    };
    // Each word has one sense: the walk stops on a verb, adverb or
    // auxiliary at that sense, on any other word after trying the next.
    const Case cases[] = {
        {{7, 5, 6}, 2, 0},  // auxiliary, adverb, verb
        {{6, 6}, 1, 0},     // be + participle: the participle
        {{6, 9}, 0, 1},     // verb + absorbed particle
        {{7, 5}, -1, 0},    // no verb at all
    };
    for (const Case& c : cases) {
        clause_testing::Words group_words;
        std::vector<WordNode*> ws;
        for (int pos : c.pos) ws.push_back(group_words.add("w", Entry{pos, 2, {}, ""}));
        VerbGroup group{ws.front(), ws.back(), nullptr};
        int sense = -1;
        EXPECT_EQ(find_verb_word(&group, &sense), c.verb >= 0);
        EXPECT_EQ(group.verb, c.verb >= 0 ? ws[c.verb] : nullptr);
        EXPECT_EQ(sense, c.sense);
    }
}

TEST_F(DriverPieces, PairedPhrasesAreNumberedInOrder) {
    struct Case {
        std::vector<int> categories;  // category of each link's phrase
        int count;
        std::vector<int> numbers;
        std::vector<int> after;  // categories afterwards
    };
    const Case cases[] = {
        {{20, 27}, 1, {0, 2}, {20, 27}},
        {{20, 27, 24, 27}, 2, {0, 1, 0, 2}, {20, 24, 24, 27}},
        // A first phrase numbered 1 takes the category of its next sibling.
        {{27, 20, 27}, 2, {1, 0, 2}, {21, 20, 27}},
    };
    WordNode* w = words.add("w", Entry{1, 0, {}, ""});
    for (const Case& c : cases) {
        LinkList list;
        for (int category : c.categories) {
            PhraseNode* p = clause_testing::phrase(w, category);
            clause_testing::then(p, clause_testing::phrase(w, 21));
            append_link(p, &list);
        }
        number_paired_phrases(list.head, c.count);
        std::vector<int> numbers, after;
        for (PhraseLink* l = list.head; l != nullptr; l = l->next) {
            numbers.push_back(l->pair_number);
            after.push_back(l->node->category);
        }
        EXPECT_EQ(numbers, c.numbers);
        EXPECT_EQ(after, c.after);
        free_link_list(&list);
    }
}

TEST_F(DriverPieces, GroupRuleThatAbsorbsNothingEndsTheForwardWalk) {
    // Rules 15 and 16 ("it ... is ... that") end with the cursor back on the
    // word that triggered them; the forward walk must not take them again
    // and again.
    auto walk = [&] {
        alarm(10);
        WordNode* it = words.add("it", Entry{6, 2, {17}, ""});
        words.add("is", Entry{6, 1, {11}, ""});
        words.add("that", Entry{8, 0, {91}, ""});
        VerbGroup group{it, it, it};
        WordRange range{it, nullptr};
        extend_verb_group(&range, &group, &flags);
        bool ok = group.first == it && group.last == it &&
                  (flags.clause_flags & ClauseFlags::extraposed) != 0;
        std::exit(ok ? checks_held : 1);
    };
    EXPECT_EXIT(walk(), ::testing::ExitedWithCode(checks_held), "");
}

}  // namespace
}  // namespace ej
