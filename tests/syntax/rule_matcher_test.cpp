// The rule matcher on small hand-built sentences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "syntax/grammar_words.h"

namespace ej {
namespace {

using testing::dumps_as;
using testing::Phrase;
using testing::request;
using testing::Words;

using RuleMatcher = testing::GrammarTest;

TEST(FindFirstRule, ReturnsTheFirstRuleOfAKeyWithinTheBounds) {
    struct Case {
        int key, low, high, expected;
    } cases[] = {
        {11, 0, 16, 0},      {12, 0, 16, 4},      {13, 0, 16, 9},      {17, 0, 16, 15},
        {20, 0, 137, 17},    {26, 0, 137, 83},    {27, 0, 137, 88},    {29, 0, 137, 100},
        {44, 105, 137, 105}, {49, 105, 137, 110}, {92, 105, 137, 124}, {98, 105, 137, 136},
        {20, 0, 16, -1},     {18, 0, 16, -1},     {45, 105, 137, -1},  {99, 105, 137, -1},
        {10, 0, 137, -1},    {20, 5, 4, -1},      {92, 125, 137, 125},  // the run is cut at low
    };
    for (const Case& c : cases)
        EXPECT_EQ(find_first_rule(c.key, c.low, c.high), c.expected)
            << "key " << c.key << " in " << c.low << ".." << c.high;
}

// The first rule of a request, from the index of the built-in tables, is the
// first rule a walk over the request's range of rules finds with its key.
TEST(FirstRuleOf, TheIndexFindsWhatAWalkOverTheRulesFinds) {
    struct Range {
        int mode, low, high;
    } ranges[] = {
        {request_by_code, first_verb_group_rule, last_verb_group_rule},
        {request_by_trigger, first_code_rule, last_rule},
    };
    for (const Range& r : ranges) {
        for (int key = -3; key < indexed_keys + 3; ++key) {
            int walked = -1;
            for (int i = r.low; i <= r.high && walked < 0; ++i)
                if (rule_headers[i].key == key) walked = i;
            CategoryRequest request{static_cast<std::int16_t>(r.mode),
                                    static_cast<std::int16_t>(key)};
            EXPECT_EQ(first_rule_of(request), walked) << "mode " << r.mode << " key " << key;
        }
    }
    for (int key : {19, 20, 29, 98}) {
        EXPECT_EQ(first_rule_of(CategoryRequest{request_phrase, static_cast<std::int16_t>(key)}),
                  first_phrase_rule);
    }
    EXPECT_EQ(first_rule_of(CategoryRequest{0, 11}), -1);
    // The rules a request up to a key tries end where a walk finds a higher key.
    for (int key = 0; key < indexed_keys; ++key) {
        int end = 0;
        while (end < rule_count && rule_headers[end].key <= key) ++end;
        EXPECT_EQ(first_rule_above[key], end) << "key " << key;
    }
}

// ---- Requests by code (mode 1): the verb-group rules ------------------------------

TEST_F(RuleMatcher, VerbGroupRulesSetTheirFlagsAndMoveTheCursor) {
    // Each sentence starts the request at its first word, or at `at`.
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::vector<int>>> words;  // pos, codes
        int at, key;
        std::uint16_t verb_flags, clause_flags;
        int cursor;  // word index, -1 off the sentence
    } cases[] = {
        {"is not (rule 0)", {{7, {11, 76}}, {5, {14}}}, 0, 11, ClauseFlags::negative, 0, 1},
        {"was quickly written (rule 1)",
         {{7, {11, 77}}, {5, {60}}, {6, {78}}},
         0,
         11,
         ClauseFlags::passive,
         0,
         2},
        {"is running (rule 2)", {{7, {11}}, {6, {79}}}, 0, 11, 0, 0, 1},
        {"is there (rule 3)", {{7, {11}}, {5, {16, 60}}}, 0, 11, 0, ClauseFlags::inverted, 1},
        {"has not written (rule 4)",
         {{7, {12, 76}}, {5, {14}}, {6, {78}}},
         0,
         12,
         ClauseFlags::negative,
         ClauseFlags::past,
         2},
        {"had not written (rule 5)",
         {{7, {12, 77}}, {5, {14}}, {6, {78}}},
         0,
         12,
         ClauseFlags::negative,
         ClauseFlags::past,
         2},
        {"have not (rule 6)", {{7, {12}}, {5, {14}}}, 0, 12, ClauseFlags::negative, 0, 1},
        {"has written (rule 7)", {{7, {12, 76}}, {6, {78}}}, 0, 12, 0, ClauseFlags::past, 1},
        {"had never written (rule 8)",
         {{7, {12, 77}}, {5, {60}}, {6, {78}}},
         0,
         12,
         0,
         ClauseFlags::past,
         2},
        {"I do not swim (rule 9)",
         {{3, {40, 45}}, {7, {13}}, {5, {14}}, {6, {75}}},
         1,
         13,
         ClauseFlags::negative,
         0,
         3},
        {"do not swim at the start (rule 10)", {{7, {13}}, {5, {14}}, {6, {75}}}, 0, 13, 0, 0, 2},
        {"never swim (rule 11)", {{5, {14}}, {6, {75}}}, 0, 14, ClauseFlags::negative, 0, 1},
        {"do not swim (rule 12)",
         {{7, {13}}, {5, {14}}, {6, {75}}},
         0,
         15,
         ClauseFlags::negative,
         ClauseFlags::imperative,
         2},
        {"swim (rule 13)", {{6, {75}}}, 0, 15, 0, ClauseFlags::imperative, 0},
        {"there is (rule 14)", {{5, {16}}, {6, {11}}}, 0, 16, 0, ClauseFlags::inverted, -1},
        {"it is true that (rule 15)",
         {{3, {17}}, {6, {11}}, {4, {}}, {8, {91}}},
         0,
         17,
         0,
         ClauseFlags::extraposed,
         0},
        {"it is easy to (rule 16)",
         {{3, {17}}, {6, {11}}, {4, {}}, {9, {95}}},
         0,
         17,
         0,
         ClauseFlags::extraposed,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Words words;
        std::vector<WordNode*> w;
        for (const auto& [pos, codes] : c.words) {
            w.push_back(words.add_senses("w", {testing::EntrySpec{pos, codes}}));
        }
        ClauseFlags fl;
        EXPECT_EQ(request(w[c.at], request_by_code, c.key, &fl), MATCHED);
        EXPECT_EQ(fl.verb_flags, c.verb_flags);
        EXPECT_EQ(fl.clause_flags, c.clause_flags);
        EXPECT_EQ(syntax.cursor, c.cursor < 0 ? nullptr : w[c.cursor]);
    }
}

TEST_F(RuleMatcher, RequestForAKeyWithoutRulesTriesNothing) {
    Words words;
    WordNode* a = words.add("is", 7, {11});
    WordNode* b = words.add("not", 5, {14});
    for (auto [mode, key] :
         {std::pair{1, 18}, {1, 20}, {3, 45}, {3, 99}, {2, 19}, {0, 20}, {4, 20}}) {
        syntax.cursor = b;
        EXPECT_EQ(request(a, mode, key, &flags), nullptr) << mode << "/" << key;
        // No rule was tried: a rule attempt would have put the cursor on the
        // start word.
        EXPECT_EQ(syntax.cursor, b) << mode << "/" << key;
    }
    EXPECT_EQ(flags.verb_flags, 0);
}

TEST_F(RuleMatcher, SkipConditionOntoTheStopWordStillTestsThatWord) {
    // "was quickly written" with the range ending before "written": the skip
    // over "quickly" lands on the stop word, whose own test then passes.
    Words words;
    WordNode* was = words.add("was", 7, {11, 77});
    words.add("quickly", 5, {60});
    WordNode* written = words.add("written", 6, {78});
    EXPECT_EQ(request(was, request_by_code, 11, &flags, written), MATCHED);
    EXPECT_EQ(flags.verb_flags, ClauseFlags::passive);
    EXPECT_EQ(syntax.cursor, written);
}

TEST_F(RuleMatcher, SkipConditionOffTheSentenceEndReturnsTheNegateValue) {
    // "was quickly" and nothing after: rules 1 and 2 skip the adverb off the
    // end and fail there.
    {
        Words words;
        WordNode* was = words.add("was", 7, {11, 77});
        words.add("quickly", 5, {60});
        EXPECT_EQ(request(was, request_by_code, 11, &flags), nullptr);
        EXPECT_EQ(flags.verb_flags, 0);
    }
    // Rule 82 (^!c95 :p7 /p5 +!p6 :): the negated verb test after the skipped
    // adverb holds off the end; "did" carries the past form, which goes to
    // the clause.
    {
        Words words;
        WordNode* did = words.add("did", 7, {13, 77});
        words.add("quickly", 5, {60});
        Phrase p(request(did, request_phrase, 25, &flags));
        ASSERT_NE(p.node, nullptr);
        EXPECT_TRUE(dumps_as(p.node, "did=\"\":25"));
        EXPECT_EQ(flags.clause_flags, ClauseFlags::past);
        EXPECT_EQ(syntax.cursor, did);
    }
}

TEST_F(RuleMatcher, NegatedLookBehindHoldsAtTheSentenceStart) {
    // Rule 19 (:c79 ^!c31 =!p1 : +p1): a participle before a noun, unless a
    // comma stands before it.
    {
        Words words;
        WordNode* running = words.add("running", 6, {79}, "1走る", 2);
        WordNode* dogs = words.add("dogs", 1, {}, "犬", 0x0004);
        Phrase p(request(running, request_phrase, 20, &flags));
        EXPECT_TRUE(dumps_as(p.node, "running=\"走る\":20 dogs"));
        EXPECT_EQ(syntax.cursor, dogs);
    }
    {
        Words words;
        words.add(",", 8, {31}, "、");
        WordNode* running = words.add("running", 6, {79}, "1走る", 2);
        words.add("dogs", 1, {}, "犬", 0x0004);
        Phrase p(request(running, request_phrase, 20, &flags));
        EXPECT_EQ(p.node, nullptr);
    }
}

TEST_F(RuleMatcher, CumulativeRequestTriesEveryKeyUpToTheCategoryInRuleOrder) {
    // A word with code 98 alone is a category-27 phrase (rule 97); a request
    // for 26 never reaches that rule.
    {
        Words words;
        WordNode* up = words.add("up", 0, {98}, "上");
        EXPECT_EQ(request(up, request_phrase, 26, &flags), nullptr);
        Phrase p(request(up, request_phrase, 27, &flags));
        EXPECT_TRUE(dumps_as(p.node, "up=\"\":27"));
    }
    // "there" (code 16) is a category-26 phrase (rule 87) read in adverbial
    // form; a request below 26 does not find it.
    {
        Words words;
        WordNode* there = words.add("there", 5, {16, 60}, "静かな");
        EXPECT_EQ(request(there, request_phrase, 25, &flags), nullptr);
        Phrase p(request(there, request_phrase, 26, &flags));
        EXPECT_TRUE(dumps_as(p.node, "there=\"静かに\":26"));
    }
    // A noun that also carries code 16: the category-20 rules come first.
    {
        Words words;
        WordNode* home = words.add("home", 1, {16}, "家");
        Phrase p(request(home, request_phrase, 26, &flags));
        EXPECT_TRUE(dumps_as(p.node, "home:20"));
    }
    // Below 20 no rule is tried at all.
    {
        Words words;
        WordNode* book = words.add("book", 1, {}, "本");
        EXPECT_EQ(request(book, request_phrase, 19, &flags), nullptr);
        Phrase p(request(book, request_phrase, 20, &flags));
        EXPECT_TRUE(dumps_as(p.node, "book:20"));
    }
}

TEST_F(RuleMatcher, SenseTrialKeepsTheSenseThatPassed) {
    // "that" as determiner, demonstrative pronoun and conjunction: only the
    // pronoun makes it a noun phrase on its own (rule 61, :c41 ^!p1 :).
    Words words;
    WordNode* that =
        words.add_senses("that", {{4, {50}, "あの"}, {3, {41}, "あれ", 0x0030}, {8, {91}, "こと"}});
    Phrase p(request(that, request_phrase, 20, &flags));
    EXPECT_TRUE(dumps_as(p.node, "that:20"));
    EXPECT_EQ(that->sense->entry->pos, 3);
    EXPECT_TRUE(testing::utf8(japanese_text(that)) == testing::utf8("あれ"));
}

// A sense trial leaves the word as selecting its senses in turn would: on the
// sense that passed, else on the last one, with the entry, place and list
// position of that sense. The trial starts from where an earlier one left
// the word, and while the word is at its first sense that sense is tested on
// the entry the word holds (which selecting sense 0 again does not replace).
TEST_F(RuleMatcher, SenseTrialLeavesTheWordAsSelectingInTurnWould) {
    const std::vector<testing::EntrySpec> senses = {
        {4, {50}, "あの"}, {8, {91}, "こと"}, {3, {41}, "あれ", 0x0030}, {8, {92}, "それ"}};
    struct Case {
        const char* what;
        int start;             // the sense selected before the request
        bool edit_first;       // the held entry of sense 0 made a pronoun
        bool phrase;           // a noun phrase is found
        int kept;              // the sense the word is left on
        const char* japanese;  // of the kept entry
    } cases[] = {
        {"from the first sense", 0, false, true, 2, "あれ"},
        {"from the last sense", 3, false, true, 2, "あれ"},
        {"from the passing sense", 2, false, true, 2, "あれ"},
        {"the held first entry changed", 0, true, true, 2, "あれ"},
        {"the held first entry changed, then moved", 1, true, true, 2, "あれ"},
    };
    for (const Case& c : cases) {
        Words words;
        WordNode* that = words.add_senses("that", senses);
        ASSERT_EQ(select_sense(that, c.start), 1) << c.what;
        if (c.edit_first) {
            // An entry changed in memory where the word stands (sense 0, or
            // sense 0 before moving to the start sense).
            if (c.start != 0) {
                ASSERT_EQ(select_sense(that, 0), 1);
            }
            that->sense->entry->pos = 3;
            that->sense->entry->codes[0] = 41;
            that->sense->entry->attr = 0x0030;
            if (c.start != 0) {
                ASSERT_EQ(select_sense(that, c.start), 1);
            }
        }
        PhraseNode* found = request(that, request_phrase, 20, &flags);
        Phrase p(found);
        EXPECT_EQ(found != nullptr, c.phrase) << c.what;
        EXPECT_EQ(testing::utf8(that->sense->entry->japanese), testing::utf8(c.japanese)) << c.what;
        ASSERT_NE(that->sense->senses, nullptr);
        EXPECT_EQ(that->sense->senses->current, c.kept) << c.what;
        EXPECT_EQ(that->sense->block, that->sense->senses->places[c.kept].block) << c.what;
        EXPECT_EQ(that->sense->slot, that->sense->senses->places[c.kept].slot) << c.what;
        // The list itself is never written through the word's entry.
        EXPECT_EQ(that->sense->senses->entries[0].pos, 4) << c.what;
    }
}

// No sense passes: the word is left on its last sense.
TEST_F(RuleMatcher, FailedSenseTrialLeavesTheLastSense) {
    Words words;
    WordNode* that = words.add_senses("that", {{4, {50}, "あの"}, {8, {91}, "こと"}});
    WordNode* river = words.add_senses("river", {{8, {92}, "川"}});
    EXPECT_EQ(request(that, request_phrase, 20, &flags), nullptr);
    EXPECT_TRUE(testing::utf8(that->sense->entry->japanese) == testing::utf8("こと"));
    EXPECT_EQ(that->sense->senses->current, 1);
    EXPECT_EQ(request(river, request_phrase, 20, &flags), nullptr);
    EXPECT_EQ(river->sense->senses->current, 0);
    EXPECT_TRUE(testing::utf8(river->sense->entry->japanese) == testing::utf8("川"));
}

// A sense trial while another dictionary is current: the word's dictionary
// is made current and the word is left as selecting its senses in turn
// leaves it, on the sense that passed or else on its last.
TEST_F(RuleMatcher, SenseTrialUnderAnotherDictionarySelectsTheWordsOwn) {
    ASSERT_NO_FATAL_FAILURE(test::open_memory_dictionary(1, 16));
    struct Case {
        const char* what;
        int start;  // the sense selected before the request
        bool phrase;
        int kept;
    } cases[] = {
        {"a sense passes", 0, true, 1},
        {"no sense passes", 1, false, 1},
    };
    for (const Case& c : cases) {
        Words words;
        WordNode* that =
            c.phrase ? words.add_senses("that", {{4, {50}, "あの"}, {3, {41}, "あれ", 0x0030}})
                     : words.add_senses("that", {{4, {50}, "あの"}, {8, {91}, "こと"}});
        ASSERT_EQ(select_sense(that, c.start), 1) << c.what;
        ASSERT_EQ(that->sense->dict, 0) << c.what;
        select_dictionary(1);
        Phrase p(request(that, request_phrase, 20, &flags));
        EXPECT_EQ(p.node != nullptr, c.phrase) << c.what;
        EXPECT_EQ(dict_state.current, 0) << c.what;
        EXPECT_EQ(that->sense->senses->current, c.kept) << c.what;
        EXPECT_EQ(that->sense->slot, that->sense->senses->places[c.kept].slot) << c.what;
    }
}

TEST_F(RuleMatcher, InteractiveRunTriesOnlyTheChosenSense) {
    Words words;
    WordNode* that =
        words.add_senses("that", {{4, {50}, "あの"}, {3, {41}, "あれ", 0x0030}, {8, {91}, "こと"}});
    program.run_mode = interactive;
    EXPECT_EQ(request(that, request_phrase, 20, &flags), nullptr);
    EXPECT_EQ(that->sense->entry->pos, 4);
}

TEST_F(RuleMatcher, ExactTestLooksOnlyAtTheSelectedSense) {
    // Rule 58 (:!p7 ^!c31 :p1 =!c79): a noun alone, unless the word before it
    // is a comma in its selected sense.
    Words words;
    WordNode* x = words.add_senses("x", {{8, {90}, "と"}, {8, {31}, "、"}});
    WordNode* book = words.add("book", 1, {}, "本");
    {
        Phrase p(request(book, request_phrase, 20, &flags));
        EXPECT_TRUE(dumps_as(p.node, "book:20"));
        EXPECT_EQ(x->sense->entry->codes[0], 90);  // not moved to its comma sense
    }
    ASSERT_EQ(select_sense(x, 1), 1);
    EXPECT_EQ(request(book, request_phrase, 20, &flags), nullptr);
    EXPECT_EQ(x->sense->entry->codes[0], 31);
}

TEST_F(RuleMatcher, SubPhraseEndsWhereTheNestedMatchEnded) {
    // Rule 62 (:c56 +[20]): "all the big books", the phrase ends on "books".
    Words words;
    WordNode* all = words.add("all", 4, {56}, "全ての");
    words.add("the", 2, {37});
    words.add("big", 4, {}, "大きい");
    WordNode* books = words.add("books", 1, {}, "本", 0x0010);
    words.add("fell", 6, {77}, "1落ちる", 2);
    Phrase p(request(all, request_phrase, 20, &flags));
    EXPECT_TRUE(dumps_as(p.node, "all:20 the:20 big books"));
    EXPECT_EQ(syntax.cursor, books);
    EXPECT_EQ(syntax.rule_start, all);  // restored after the nested request
}

TEST_F(RuleMatcher, SubPhraseStopsAtTheRangeStop) {
    // "in the park" with the range ending after "the": rule 103 finds no
    // noun phrase for its sub-phrase.
    Words words;
    WordNode* in = words.add("in", 9, {}, "で");
    words.add("the", 2, {37});
    WordNode* park = words.add("park", 1, {}, "公園", 0x0210);
    {
        Phrase p(request(in, request_phrase, 29, &flags));
        EXPECT_TRUE(dumps_as(p.node, "in:29(the:20 park)"));
    }
    EXPECT_EQ(request(in, request_phrase, 29, &flags, park), nullptr);
}

TEST_F(RuleMatcher, ClauseElementWithoutAClauseFails) {
    // Without a clause after it, "as big as" fails rule 65 and only rule 66
    // (with a noun phrase after the second "as") builds the phrase.
    Words words;
    WordNode* as = words.add("as", 8, {53}, "");
    words.add("big", 4, {}, "大きい");
    words.add("as", 8, {53}, "と同じくらい");
    words.add("John", 1, {}, "ジョン", 0x0002);
    Phrase p(request(as, request_phrase, 21, &flags));
    EXPECT_TRUE(dumps_as(p.node, "big:21(John:20 | as)"));
}

TEST_F(RuleMatcher, AttributeTestReadsTheSelectedEntryOrTheExpression) {
    // Rules 127 to 129 need clauses; the attribute test itself is checked
    // through match_element on element 2 of rule 112 (=m6 ^p1 =m6 ...).
    Words words;
    WordNode* why = words.add("why", 5, {62}, "", 0x0020);
    WordNode* where = words.add("where", 5, {62}, "", 0x0200);
    RuleAttempt attempt;
    attempt.rule = 112;
    attempt.lo = attempt.hi = rule_headers[112].first;  // =m6: abstract
    WordRange range{why, nullptr};
    PhraseNode* sub = nullptr;
    syntax.cursor = why;
    EXPECT_TRUE(match_element(&attempt, &range, &sub));
    syntax.cursor = where;
    EXPECT_FALSE(match_element(&attempt, &range, &sub));
    // Inside an expression the expression's entry counts.
    Words::make_expression(where, where, 5, {62}, "", 0x0020);
    EXPECT_TRUE(match_element(&attempt, &range, &sub));
    EXPECT_EQ(sub, nullptr);
}

TEST_F(RuleMatcher, StepOverAMultiWordExpression) {
    Words words;
    WordNode* a = words.add("a", 2);
    WordNode* b = words.add("lot", 1);
    WordNode* c = words.add("of", 9);
    WordNode* d = words.add("books", 1);
    Words::make_expression(b, c, 4, {}, "たくさんの");
    WordRange range{a, nullptr};
    syntax.cursor = b;
    EXPECT_TRUE(step_cursor(&range, op_next));
    EXPECT_EQ(syntax.cursor, d);
    EXPECT_FALSE(step_cursor(&range, op_next));  // off the end: the stop (null)
    EXPECT_EQ(syntax.cursor, nullptr);
    EXPECT_FALSE(step_cursor(&range, op_next));  // and it stays there
    syntax.cursor = b;
    WordRange to_d{a, d};
    EXPECT_FALSE(step_cursor(&to_d, op_next));  // onto the stop word
    EXPECT_EQ(syntax.cursor, d);
    EXPECT_TRUE(step_cursor(&range, op_previous));
    EXPECT_EQ(syntax.cursor, c);  // backwards word by word
    syntax.cursor = a;
    EXPECT_TRUE(step_cursor(&range, op_previous_exact));
    EXPECT_EQ(syntax.cursor, nullptr);
    EXPECT_TRUE(step_cursor(&range, op_previous));
    EXPECT_EQ(syntax.cursor, nullptr);
    EXPECT_EQ(console, "");
}

// ---- Diagnostics of a faulty table ---------------------------------------------------
// The built-in table never prints them; a copy with one rule rewritten does.

class FaultyTable : public RuleMatcher {
  protected:
    void SetUp() override {
        RuleMatcher::SetUp();
        headers.assign(rule_headers.begin(), rule_headers.end());
        elements.assign(rule_elements.begin(), rule_elements.end());
    }
    // Gives rule r new elements (appended at the end of the element copy).
    void rewrite(int r, std::vector<RuleElement> row) {
        headers[r].first = static_cast<std::int16_t>(elements.size());
        headers[r].count = static_cast<std::int16_t>(row.size());
        elements.insert(elements.end(), row.begin(), row.end());
        syntax.rule_table = headers.data();
        syntax.element_table = elements.data();
    }
    std::vector<RuleHeader> headers;
    std::vector<RuleElement> elements;
};

TEST_F(FaultyTable, UnknownOperationFailsTheRuleAndTheNextIsTried) {
    rewrite(0, {{7, 0, 2, 14}});  // rule 0: an op that does not exist
    Words words;
    WordNode* is = words.add("is", 7, {11});
    words.add("not", 5, {14});
    // Rules 1 to 3 fail too, so nothing matches; the message is printed once.
    EXPECT_EQ(request(is, request_by_code, 11, &flags), nullptr);
    EXPECT_EQ(console, "\n文法規則に誤りがあります.");
    EXPECT_EQ(flags.verb_flags, 0);
}

// A sense trial (":c14" as rule 0) on a word whose held entry was changed in
// memory: while the word is at its first sense, that sense is tried on the
// entry it holds; a sense it moves to is tried on the entry under the key.
// The word is left on the sense that passed, else on its last sense.
TEST_F(FaultyTable, SenseTrialTriesTheHeldEntryOnlyWhereTheWordStands) {
    rewrite(0, {{op_back_to_start, 0, test_code, 14}});
    struct Case {
        const char* what;
        int start;      // the sense selected before the request
        int held_code;  // written into the held entry's first code
        bool matched;
        int kept;
        int kept_code;  // the kept entry's first code
    } cases[] = {
        {"the held first entry passes", 0, 14, true, 0, 14},
        {"the held first entry fails, the list's second passes", 0, 15, true, 1, 11},
        {"the held second entry fails, the list's second passes", 1, 15, true, 1, 11},
        {"the held second entry is replaced by the list's", 1, 11, true, 1, 11},
    };
    for (const Case& c : cases) {
        Words words;
        WordNode* x = words.add_senses("x", {{7, {11}, "甲"}, {7, {11, 14}, "乙"}});
        ASSERT_EQ(select_sense(x, c.start), 1) << c.what;
        x->sense->entry->codes[0] = static_cast<std::uint8_t>(c.held_code);
        x->sense->entry->codes[1] = 0;
        EXPECT_EQ(request(x, request_by_code, 11, &flags) != nullptr, c.matched) << c.what;
        EXPECT_EQ(x->sense->senses->current, c.kept) << c.what;
        EXPECT_EQ(x->sense->slot, x->sense->senses->places[c.kept].slot) << c.what;
        EXPECT_EQ(x->sense->entry->codes[0], c.kept_code) << c.what;
    }
}

// A sense trial reads what the word's tests read, beside the sense being
// tried: a split-off ending's entry (its part of speech and codes pass for
// every sense), and for a word of an expression that keeps its own sense the
// expression's part of speech (the same for every sense) but the word's own
// codes. Each trial is compared with selecting the senses in turn and asking
// has_pos or has_code after each, on a twin of the sentence.
TEST_F(FaultyTable, SenseTrialReadsTheEndingAndTheExpressionAsTheTestsDo) {
    struct Case {
        const char* what;
        int kind;         // test_pos or test_code
        int arg;          // the part of speech or code tried
        int start;        // the sense selected before the request
        bool suffix;      // an ending of part of speech 2, code 14
        bool expression;  // in an expression of part of speech 6, code 15, own sense
        bool matched;
        int kept;
    } cases[] = {
        {"a code of the second sense", test_code, 12, 0, false, false, true, 1},
        {"a part of speech of the third sense", test_pos, 3, 0, false, false, true, 2},
        {"a code no sense has", test_code, 99, 1, false, false, false, 2},
        {"a code outside a byte", test_code, 12 + 256, 0, false, false, false, 2},
        {"code 0, which fills the empty code bytes", test_code, 0, 0, false, false, false, 2},
        {"the ending's code", test_code, 14, 2, true, false, true, 0},
        {"the ending's part of speech", test_pos, 2, 1, true, false, true, 0},
        {"a sense's code beside an ending", test_code, 13, 0, true, false, true, 2},
        {"the expression's part of speech", test_pos, 6, 1, false, true, true, 0},
        {"a sense's part of speech in an expression", test_pos, 3, 0, false, true, false, 2},
        {"a sense's code in an expression", test_code, 12, 0, false, true, true, 1},
        {"the expression's code, not read", test_code, 15, 0, false, true, false, 2},
        {"an ending's code in an expression", test_code, 14, 1, true, true, true, 0},
    };
    const std::vector<testing::EntrySpec> senses = {
        {1, {11}, "甲"}, {7, {11, 12}, "乙"}, {3, {13}, "丙"}};
    // The word x, the senses selected; in an expression with "y" when asked.
    auto build = [&](Words* words, const Case& c) {
        WordNode* x = words->add_senses("x", senses);
        WordNode* y = words->add("y", 1, {});
        if (c.suffix) Words::add_suffix(x, "s", 2, {14});
        if (c.expression) {
            Words::make_expression(x, y, 6, {15}, "句");
            x->flags |= own_sense;
        }
        EXPECT_EQ(select_sense(x, c.start), 1) << c.what;
        return x;
    };
    for (const Case& c : cases) {
        rewrite(0, {{op_back_to_start, 0, static_cast<std::int16_t>(c.kind),
                     static_cast<std::int16_t>(c.arg)}});
        // The other rules of the request fail without looking at a word.
        CategoryRequest r{request_by_code, 11};
        for (int i = first_rule_of(r) + 1; i <= last_rule && headers[i].key <= 11; ++i)
            rewrite(i, {{op_back_to_start, 0, test_no_word, 0}});

        Words twin;
        WordNode* t = build(&twin, c);
        int n = 0;
        bool holds = false;
        for (; select_sense(t, n); ++n) {
            holds = c.kind == test_pos ? has_pos(t, c.arg) != 0 : has_code(t, c.arg) != 0;
            if (holds) break;
        }
        Words words;
        WordNode* x = build(&words, c);
        EXPECT_EQ(request(x, request_by_code, 11, &flags) != nullptr, c.matched) << c.what;
        EXPECT_EQ(holds, c.matched) << c.what;
        EXPECT_EQ(x->sense->senses->current, c.kept) << c.what;
        EXPECT_EQ(t->sense->senses->current, c.kept) << c.what;
        EXPECT_EQ(x->sense->slot, x->sense->senses->places[c.kept].slot) << c.what;
        EXPECT_EQ(testing::utf8(x->sense->entry->japanese),
                  testing::utf8(t->sense->entry->japanese))
            << c.what;
    }
}

// Rules 0 and 1 start with the same sense trial. After rule 0 failed on it
// the trial is tried again for rule 1 unless it would find the same: here the
// word's own entry (where its first sense stands) was changed in memory, so
// the second trial, from the last sense, finds the list's first entry.
TEST_F(FaultyTable, RulesStartingWithTheSameTrialSeeTheListAfterAChangedEntry) {
    struct Case {
        const char* what;
        bool change_held;  // the word's own entry no longer has code 11
        int code;          // tested by rules 0 and 1
        int second_code;   // rule 1's own test, 0 for the same
        bool matched;
        int kept;
    } cases[] = {
        {"the changed entry fails, the list's first passes", true, 11, 0, true, 0},
        {"no sense passes either time", false, 14, 0, false, 1},
        {"the list's second sense passes both times", false, 12, 0, true, 1},
        {"another test in rule 1", true, 11, 12, true, 1},
    };
    for (const Case& c : cases) {
        rewrite(0, {{op_back_to_start, 0, test_code, static_cast<std::int16_t>(c.code)},
                    {op_back_to_start, 0, test_no_word, 0}});
        const int second = c.second_code != 0 ? c.second_code : c.code;
        rewrite(1, {{op_back_to_start, 0, test_code, static_cast<std::int16_t>(second)}});
        CategoryRequest r{request_by_code, 11};
        ASSERT_EQ(first_rule_of(r), 0);
        ASSERT_EQ(headers[1].key, 11);
        for (int i = 2; i <= last_rule && headers[i].key <= 11; ++i)
            rewrite(i, {{op_back_to_start, 0, test_no_word, 0}});
        Words words;
        WordNode* x = words.add_senses("x", {{7, {11}, "甲"}, {7, {12}, "乙"}});
        if (c.change_held) x->sense->entry->codes[0] = 13;
        EXPECT_EQ(request(x, request_by_code, 11, &flags) != nullptr, c.matched) << c.what;
        EXPECT_EQ(x->sense->senses->current, c.kept) << c.what;
    }
}

// After a rule failed on its first sense trial, the rules whose first trial
// no sense of the start word passes are passed over. The rules of request 11
// (0 to 3) are rewritten for each case and the request is made on twin words
// with the passing over switched off and on: the same rule matches with the
// same flags, and the word is left on the same sense with the same entry.
// The index is derived from the rewritten rows, not from the built ones.
TEST_F(FaultyTable, RulesPassedOverByTheirFirstTrialWouldHaveFailedAlike) {
    using Row = std::vector<RuleElement>;
    auto code = [](int op, int c, int negate = 0) {
        return RuleElement{static_cast<std::int16_t>(op), static_cast<std::int16_t>(negate),
                           test_code, static_cast<std::int16_t>(c)};
    };
    auto pos = [](int op, int p) {
        return RuleElement{static_cast<std::int16_t>(op), 0, test_pos,
                           static_cast<std::int16_t>(p)};
    };
    // A look at the word before ("^"): its selected sense, or that there is
    // none (kind test_no_word).
    auto back = [](int kind, int arg, int negate = 0) {
        return RuleElement{op_previous_exact, static_cast<std::int16_t>(negate),
                           static_cast<std::int16_t>(kind), static_cast<std::int16_t>(arg)};
    };
    // How the word x is set up: the sense selected before the request, a code
    // written into the held entry (0: none), an ending of part of speech 2 and
    // code 14, an expression of part of speech 6 keeping x's own sense, one
    // sense only.
    struct Word {
        int start = 0;
        int held_code = 0;
        bool suffix = false;
        bool expression = false;
        bool single = false;
        bool before = false;  // a noun with code 31 stands before x
    };
    struct Case {
        const char* what;
        std::vector<Row> rules;  // the request's first rules, the others fail
        Word word;
        int kept;  // the sense the word is left on (index off)
        CategoryRequest request = {request_by_code, 11};
    };
    const Word plain{};
    const Word second{1};
    const Case cases[] = {
        // clang-format off
        {"a later code passes after a failed trial",
         {{code(0, 99)}, {code(0, 98)}, {code(0, 13)}, {code(0, 11)}}, plain, 2},
        {"no trial passes",
         {{code(0, 99)}, {code(0, 98)}, {pos(0, 9)}, {code(0, 97)}}, plain, 2},
        {"a part of speech passes after failed codes",
         {{code(0, 99)}, {pos(0, 9)}, {pos(0, 7)}, {code(0, 11)}}, second, 1},
        {"a trial passes, its rule fails later, the next trial is made",
         {{code(0, 99)}, {code(0, 12), code(1, 99)}, {code(0, 98)}, {code(0, 11)}}, plain, 0},
        {"a negated first trial goes on",
         {{code(0, 99)}, {code(0, 98, 1), pos(2, 3)}, {code(0, 97)}, {code(0, 11)}}, plain, 2},
        {"a negated first trial, then another trial, then a failure",
         {{code(0, 99)}, {code(0, 98, 1), code(0, 12), pos(2, 9)}, {code(0, 97)}, {code(0, 96)}},
         plain, 2},
        {"a rule that starts on another word",
         {{code(0, 99)}, {code(1, 98)}, {pos(2, 9)}, {code(0, 13)}}, plain, 2},
        {"the held entry of the only sense",
         {{code(0, 99)}, {code(0, 77)}, {code(0, 98)}, {code(0, 11)}}, {0, 77, false, false, true},
         0},
        {"the held first entry is not the list's",
         {{code(0, 99)}, {code(0, 77)}, {code(0, 98)}, {code(0, 13)}}, {0, 77}, 2},
        {"the ending's code and part of speech",
         {{code(0, 99)}, {pos(0, 9)}, {code(0, 14)}, {code(0, 11)}}, {1, 0, true}, 0},
        {"the ending's part of speech",
         {{code(0, 99)}, {pos(0, 2)}, {code(0, 98)}, {code(0, 11)}}, {1, 0, true}, 0},
        {"the expression's part of speech, not the senses'",
         {{code(0, 99)}, {pos(0, 3)}, {pos(0, 6)}, {code(0, 11)}}, {0, 0, false, true}, 0},
        {"a code outside a byte and code 0",
         {{code(0, 99)}, {code(0, 12 + 256)}, {code(0, 0)}, {code(0, 13)}}, plain, 2},
        // Built-in rule 18 starts with :p2, which no sense of x passes.
        {"a rewritten phrase rule",
         {{code(0, 99)}, {code(0, 12)}}, plain, 1, {request_phrase, 20}},
        {"looks back, then a trial no sense passes; a look back that fails",
         {{code(0, 99)}, {back(test_no_word, 0), code(0, 98)}, {back(test_pos, 1), code(0, 97)},
          {code(0, 13)}}, plain, 2},
        {"a look back passes, the trial passes, the rule fails later",
         {{code(0, 99)}, {back(test_no_word, 0, 1), code(0, 12), pos(2, 9)}, {code(0, 97)},
          {code(0, 96)}}, {0, 0, false, false, false, true}, 2},
        {"looks back at a word before, a failing one, then a trial",
         {{code(0, 99)}, {back(test_pos, 1), code(0, 98)}, {back(test_code, 31, 1), code(0, 97)},
          {code(0, 11)}}, {0, 0, false, false, false, true}, 0},
        // clang-format on
    };
    const std::vector<testing::EntrySpec> senses = {
        {1, {11}, "甲"}, {7, {11, 12}, "乙"}, {3, {13}, "丙"}};
    auto build = [&](Words* words, const Case& c) {
        if (c.word.before) words->add("w", 1, {31});
        WordNode* x =
            c.word.single ? words->add_senses("x", {senses[0]}) : words->add_senses("x", senses);
        WordNode* y = words->add("y", 1, {});
        if (c.word.suffix) Words::add_suffix(x, "s", 2, {14});
        if (c.word.expression) {
            Words::make_expression(x, y, 6, {15}, "句");
            x->flags |= own_sense;
        }
        EXPECT_EQ(select_sense(x, c.word.start), 1) << c.what;
        if (c.word.held_code != 0) {
            x->sense->entry->codes[0] = static_cast<std::uint8_t>(c.word.held_code);
            x->sense->entry->codes[1] = 0;
        }
        return x;
    };
    for (const Case& c : cases) {
        const int first = first_rule_of(c.request);
        for (int r = first; r <= last_rule && headers[r].key <= c.request.category; ++r) {
            const std::size_t n = static_cast<std::size_t>(r - first);
            rewrite(r,
                    n < c.rules.size() ? c.rules[n] : Row{{op_back_to_start, 0, test_no_word, 0}});
        }
        std::string outcome[2];
        for (int on = 0; on < 2; ++on) {
            set_rule_index_enabled(on != 0);
            Words words;
            WordNode* x = build(&words, c);
            ClauseFlags set{};
            Phrase found(request(x, c.request.mode, c.request.category, &set));
            outcome[on] =
                (found.node == nullptr   ? std::string("failed")
                 : found.node == MATCHED ? std::string("matched")
                                         : testing::dump(found.node)) +
                " flags " + std::to_string(set.verb_flags) + "/" +
                std::to_string(set.clause_flags) + " sense " +
                std::to_string(x->sense->senses->current) + " placed " +
                std::to_string(x->sense->slot ==
                               x->sense->senses->places[x->sense->senses->current].slot) +
                " entry " +
                std::string(reinterpret_cast<const char*>(x->sense->entry), sizeof(DictEntry));
            if (on == 0) {
                EXPECT_EQ(x->sense->senses->current, c.kept) << c.what;
            }
        }
        set_rule_index_enabled(true);
        EXPECT_EQ(outcome[1], outcome[0]) << c.what;
    }
    EXPECT_EQ(console, "");
}

TEST_F(FaultyTable, SkipConditionOfAnotherKindDoesNotHit) {
    rewrite(0, {{3, 0, 6, 0}, {1, 0, 2, 14}});  // skip "no word", then +c14
    Words words;
    WordNode* is = words.add("is", 7, {11});
    words.add("not", 5, {14});
    EXPECT_EQ(request(is, request_by_code, 11, &flags), MATCHED);
    EXPECT_EQ(console, "\nERROR - # 002");
    EXPECT_EQ(flags.verb_flags, ClauseFlags::negative);
}

TEST_F(FaultyTable, UnknownTestFailsTheElement) {
    rewrite(0, {{1, 0, 9, 14}});
    Words words;
    WordNode* is = words.add("is", 7, {11});
    words.add("not", 5, {14});
    EXPECT_EQ(request(is, request_by_code, 11, &flags), nullptr);
    EXPECT_EQ(console, "\nERROR - # 003");
}

TEST_F(FaultyTable, SkipBeforeASameWordElementDoesNotHoldTheMatcher) {
    rewrite(0, {{3, 0, 1, 7}, {2, 0, 2, 11}});  // /p7 =c11 on "is" (an auxiliary)
    Words words;
    WordNode* is = words.add("is", 7, {11});
    EXPECT_EQ(request(is, request_by_code, 11, &flags), MATCHED);
    EXPECT_EQ(console, "\nERROR - # 005");
    EXPECT_EQ(syntax.cursor, is);
}

TEST_F(FaultyTable, NegatedSubPhraseIsReportedAndTestedAsIfPlain) {
    rewrite(62, {{0, 0, 2, 56}, {1, 1, 3, 20}});  // :c56 +![20]
    Words words;
    WordNode* all = words.add("all", 0, {56}, "全ての");
    words.add("books", 1, {}, "本");
    Phrase p(request(all, request_phrase, 20, &flags));
    EXPECT_TRUE(dumps_as(p.node, "all:20 books:20"));
    EXPECT_EQ(console, "\nERROR #102");
}

TEST_F(FaultyTable, ClauseOfUnknownModeIsReported) {
    rewrite(121, {{1, 0, 4, 7}});  // +{7}
    Words words;
    WordNode* a = words.add("and", 8, {90}, "と");
    words.add("swims", 6, {76}, "1泳ぐ", 2);
    Phrase p(request(a, request_by_trigger, 90, &flags));
    EXPECT_EQ(console.find("\nERROR #099"), 0u);
}

TEST_F(FaultyTable, FailedRuleFreesItsSubPhrase) {
    // Rule 62 with an element after its sub-phrase that cannot hold: the
    // sub-phrase "books" is built, then the rule fails and frees it (the leak
    // checker of the sanitized run reports it otherwise); no later rule fits.
    rewrite(62, {{0, 0, 2, 56}, {1, 0, 3, 20}, {1, 0, 1, 9}});  // :c56 +[20] +p9
    Words words;
    WordNode* all = words.add("all", 0, {56}, "全て");
    WordNode* books = words.add("books", 1, {}, "本");
    EXPECT_EQ(request(all, request_phrase, 20, &flags), nullptr);
    EXPECT_EQ(console, "");
    // The same words without the extra element: the sub-phrase is kept.
    reset_syntax_state();
    Phrase p(request(all, request_phrase, 20, &flags));
    EXPECT_TRUE(dumps_as(p.node, "all:20 books:20"));
    EXPECT_EQ(syntax.cursor, books);
}

TEST_F(FaultyTable, ElementAfterASubPhraseContinuesFromItsEnd) {
    // :c56 +[20] +p9: the preposition must follow the whole noun phrase.
    rewrite(62, {{0, 0, 2, 56}, {1, 0, 3, 20}, {1, 0, 1, 9}});
    Words words;
    WordNode* all = words.add("all", 0, {56}, "全ての");
    words.add("the", 2, {37});
    words.add("books", 1, {}, "本");
    WordNode* in = words.add("in", 9, {}, "で");
    Phrase p(request(all, request_phrase, 20, &flags));
    EXPECT_TRUE(dumps_as(p.node, "all:20 the:20 books"));
    EXPECT_EQ(syntax.cursor, in);
}

}  // namespace
}  // namespace ej
