// The rule actions: the phrases the rules build over small hand-built
// sentences, their Japanese texts and the flags they set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "syntax/grammar_words.h"

namespace ej {
namespace {

using testing::dumps_as;
using testing::EntrySpec;
using testing::Phrase;
using testing::request;
using testing::Words;

using RuleActions = testing::GrammarTest;

// Applies the verb-group rules directly, without matching a sentence. They build no phrase: the
// result is the MATCHED marker, and what they found goes into the two flag words.
TEST_F(RuleActions, VerbGroupRulesReturnTheMarkerAndSetTheirBits) {
    const std::uint16_t neg = ClauseFlags::negative, pas = ClauseFlags::passive;
    const std::uint16_t past = ClauseFlags::past, imp = ClauseFlags::imperative;
    const std::uint16_t inv = ClauseFlags::inverted, ext = ClauseFlags::extraposed;
    // Negative and passive are bits of the verb flags; past, imperative, inverted and extraposed
    // are bits of the clause flags. Rules 4, 5 and 12 set one in each word, while rules 2 and 10
    // set none and still return the marker.
    struct Row {
        int rule;
        std::uint16_t verb_bits, clause_bits;
    } rows[] = {
        {0, neg, 0},    {1, pas, 0},  {2, 0, 0},    {3, 0, inv},  {4, neg, past}, {5, neg, past},
        {6, neg, 0},    {7, 0, past}, {8, 0, past}, {9, neg, 0},  {10, 0, 0},     {11, neg, 0},
        {12, neg, imp}, {13, 0, imp}, {14, 0, inv}, {15, 0, ext}, {16, 0, ext},
    };
    for (const Row& r : rows) {
        ClauseFlags fl;
        EXPECT_EQ(apply_rule_action(r.rule, rule_headers[r.rule].key, nullptr, &fl), MATCHED)
            << r.rule;
        EXPECT_EQ(fl.verb_flags, r.verb_bits) << r.rule;
        EXPECT_EQ(fl.clause_flags, r.clause_bits) << r.rule;
        // Bits are added to what the clause has already collected.
        ClauseFlags full;
        // A bit that no row uses is set beforehand in both words. If an action assigned its bits
        // instead of adding them, 0x8000 would be lost.
        full.verb_flags = 0x8000;
        full.clause_flags = 0x8000;
        EXPECT_EQ(apply_rule_action(r.rule, rule_headers[r.rule].key, nullptr, &full), MATCHED);
        EXPECT_EQ(full.verb_flags, 0x8000 | r.verb_bits) << r.rule;
        EXPECT_EQ(full.clause_flags, 0x8000 | r.clause_bits) << r.rule;
    }
    // The marker has to differ from null, because null is the result when nothing matched.
    EXPECT_NE(MATCHED, nullptr);
    EXPECT_EQ(console, "");
}

TEST_F(RuleActions, RuleNumberBeyondTheTableIsReported) {
    // 138 is the first number after the last rule, 500 is far beyond it and -1 lies before the
    // table.
    for (int rule : {138, 500, -1}) {
        // The captured text accumulates, so it is emptied before each call to see just one
        // message.
        console.clear();
        EXPECT_EQ(apply_rule_action(rule, 20, nullptr, &flags), nullptr) << rule;
        EXPECT_EQ(console, "\n文法規則エラー") << rule;
    }
}

// A sentence, the request made at its first word, and the phrase expected.
struct PhraseCase {
    const char* what;
    // Each word as its English text and its single entry: part of speech, codes, Japanese text and
    // attribute.
    std::vector<std::pair<const char*, EntrySpec>> words;
    int category;  // mode 2 request
    // The expected phrase in the notation of dump. A node written without ="..." has no text of
    // its own, so a text set by mistake fails the comparison too.
    const char* phrase;
};

// Builds each sentence afresh, makes the request at its first word without a stop word and
// compares the resulting phrase.
void check_phrases(const std::vector<PhraseCase>& cases) {
    for (const PhraseCase& c : cases) {
        SCOPED_TRACE(c.what);
        Words words;
        for (const auto& [text, wanted] : c.words) words.add_senses(text, {wanted});
        ClauseFlags fl;
        // Declared after the words, so the phrase is destroyed first, while the words its nodes
        // point to still exist.
        Phrase p(request(words.sentence.first, request_phrase, c.category, &fl));
        // A failure here leaves the whole function, so the remaining cases of the list are not
        // run.
        ASSERT_NE(p.node, nullptr);
        EXPECT_TRUE(dumps_as(p.node, c.phrase));
    }
}

// A plain noun shared by many cases. It also serves as the entry of letters, step, floor and hill,
// where only the English word shows up in the dump.
const EntrySpec book{1, {}, "本", 0x0010};

// The whole number goes onto the node of the first numeral, and the other numerals get no node. In
// 3205, 3 times 1000 and 2 times 100 give 3200, and the 5 left over is added at the end. The
// counter comes from the noun's Japanese text if the table lists it (車 gives 台), else from its
// attribute (0x0002 gives 人, 0x0004 gives 匹), else it is 個. Meters, with 0x0100, take neither
// counter nor の.
TEST_F(RuleActions, NumeralPhrasesFoldTheirNumberAndCountTheNoun) {
    // Code 51 marks a numeral, whose Japanese text holds its digits. Code 57 is added for
    // multipliers such as hundred, and code 58 for ordinals, which read 番目.
    const EntrySpec three{4, {51}, "3"};
    check_phrases({
        {"three books", {{"three", three}, {"books", book}}, 20, "three=\"3冊の\":20 books"},
        {"the three students",
         {{"the", {2, {37}}}, {"three", three}, {"students", {1, {}, "学生", 0x0002}}},
         20,
         "three=\"3人の\":20 students"},
        {"three dogs",
         {{"three", three}, {"dogs", {1, {}, "犬", 0x0004}}},
         20,
         "three=\"3匹の\":20 dogs"},
        {"three apples: a thing the counter table does not list takes 個",
         {{"three", three}, {"apples", {1, {}, "りんご", 0x0010}}},
         20,
         "three=\"3個の\":20 apples"},
        {"three cars: the table's counter for 車",
         {{"three", three}, {"cars", {1, {}, "車", 0x0010}}},
         20,
         "three=\"3台の\":20 cars"},
        {"three birds: the table's counter wins over the animal's 匹",
         {{"three", three}, {"birds", {1, {}, "鳥", 0x0004}}},
         20,
         "three=\"3羽の\":20 birds"},
        {"three meters",
         {{"three", three}, {"meters", {1, {}, "メートル", 0x0100}}},
         20,
         "three=\"3\":20 meters"},
        {"the second book",
         {{"the", {2, {}}}, {"second", {4, {51, 58}, "2"}}, {"book", book}},
         20,
         "second=\"2番目の\":20 book"},
        {"two hundred books",
         {{"two", {4, {51}, "2"}}, {"hundred", {4, {51, 57}, "100"}}, {"books", book}},
         20,
         "two=\"200冊の\":20 books"},
        {"three thousand two hundred five books",
         {{"three", three},
          {"thousand", {4, {51, 57}, "1000"}},
          {"two", {4, {51}, "2"}},
          {"hundred", {4, {51, 57}, "100"}},
          {"five", {4, {51}, "5"}},
          {"books", book}},
         20,
         "three=\"3205冊の\":20 books"},
        {"one thousand, two hundred books (the comma is skipped)",
         {{"one", {4, {51}, "1"}},
          {"thousand", {4, {51, 57}, "1000"}},
          {",", {8, {31}, "、"}},
          {"two", {4, {51}, "2"}},
          {"hundred", {4, {51, 57}, "100"}},
          {"books", book}},
         20,
         "one=\"1200冊の\":20 books"},
        {"one billion books: a ten-digit multiplier counts in units of 10^9",
         {{"one", {4, {51}, "1"}}, {"billion", {4, {51, 57}, "1000000000"}}, {"books", book}},
         20,
         "one=\"1000000000冊の\":20 books"},
        {"twelve billion books",
         {{"twelve", {4, {51}, "12"}}, {"billion", {4, {51, 57}, "1000000000"}}, {"books", book}},
         20,
         "twelve=\"12000000000冊の\":20 books"},
        {"many books: a numeral without digits gives the counter alone",
         {{"many", {4, {51}, "多くの"}}, {"books", book}},
         20,
         "many=\"冊の\":20 books"},
    });
}

// "how many" before a noun asks with the noun's counter; other question words
// before a noun keep their own text.
TEST_F(RuleActions, HowManyCountsWithTheCounterOfItsNoun) {
    // All three question words have the same codes and attribute, so only their text can tell "how
    // many" from the others. Its own いくつの is replaced by 何, the counter and の, with 個 as the
    // fallback just as after a numeral.
    const EntrySpec how_many{3, {19, 43}, "いくつの", 0x0030};
    check_phrases({
        {"how many books",
         {{"howmany", how_many}, {"books", book}},
         22,
         "howmany=\"何冊の\":22 books"},
        {"how many students",
         {{"howmany", how_many}, {"students", {1, {}, "学生", 0x0002}}},
         22,
         "howmany=\"何人の\":22 students"},
        {"how many apples",
         {{"howmany", how_many}, {"apples", {1, {}, "りんご", 0x0010}}},
         22,
         "howmany=\"何個の\":22 apples"},
        {"how much water (no count)",
         {{"howmuch", {3, {19, 43}, "どれだけの", 0x0030}}, {"water", {1, {}, "水", 0x0010}}},
         22,
         "howmuch:22 water"},
        {"which book",
         {{"which", {3, {19, 43}, "どの", 0x0030}}, {"book", book}},
         22,
         "which:22 book"},
    });
}

// "some" before a noun without a plural ending that is no person is an
// amount (少しの); before a plural, or a person, it counts (いくつかの).
TEST_F(RuleActions, SomeBeforeAnAmountReadsSukoshi) {
    // The expected phrase shows this text only by its absence: "some:20" without a text of its own
    // leaves いくつかの in force.
    const EntrySpec some{4, {50}, "いくつかの"};
    struct Case {
        const char* what;
        EntrySpec noun;
        bool plural;
        const char* phrase;
    };
    // The noun is registered as "water" in all three cases, so the dump shows that word
    // throughout. What decides is the rest: the plural ending in the second case and the person
    // attribute 0x0002 in the third.
    const Case cases[] = {
        {"some water", {1, {}, "水", 0x0010}, false, "some=\"少しの\":20 water"},
        {"some books", {1, {}, "本", 0x0010}, true, "some:20 water"},
        {"some children", {1, {}, "子供達", 0x0002}, false, "some:20 water"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Words words;
        WordNode* first = words.add_senses("some", {some});
        WordNode* noun = words.add_senses("water", {c.noun});
        // The plural ending is a split-off suffix with code 76, not part of the noun's own entry.
        if (c.plural) Words::add_suffix(noun, "s", 0, {76});
        ClauseFlags fl;
        Phrase p(request(first, request_phrase, 20, &fl));
        ASSERT_NE(p.node, nullptr);
        EXPECT_TRUE(dumps_as(p.node, c.phrase));
    }
}

// "a" before a unit is one of it (a week: 1週間); "the" before it, and "a"
// before anything else, read nothing.
TEST_F(RuleActions, AnArticleBeforeAUnitIsOne) {
    // The week carries 0x0100 among its attribute bits, like the meters above, so its 1 also
    // stands without a counter.
    check_phrases({
        {"a week", {{"a", {2, {}}}, {"week", {1, {}, "週間", 0x0500}}}, 20, "a=\"1\":20 week"},
        {"the week", {{"the", {2, {37}}}, {"week", {1, {}, "週間", 0x0500}}}, 20, "the:20 week"},
        {"a dog", {{"a", {2, {}}}, {"dog", {1, {}, "犬", 0x0004}}}, 20, "a:20 dog"},
    });
}

// Units collects numerals until a multiplier comes. The multiplier adds their product to the value
// and sets units back to 0, so whatever remains in units after the last word still has to be added
// by the caller.
TEST_F(RuleActions, AccumulateNumber) {
    Words words;
    WordNode* seven = words.add("seven", 4, {51}, "7");
    WordNode* hundred = words.add("hundred", 4, {51, 57}, "100");
    WordNode* billion = words.add("billion", 4, {51, 57}, "1000000000");
    WordNode* odd = words.add("odd", 4, {51}, "12ダース");
    std::int16_t units = 0;
    NumberValue value;
    accumulate_number(seven, &units, &value);
    accumulate_number(seven, &units, &value);
    // Numerals in a row are added, not joined as digits: 7 + 7 is 14. The hundred then turns them
    // into 14 * 100 = 1400.
    EXPECT_EQ(units, 14);
    accumulate_number(hundred, &units, &value);
    EXPECT_EQ(units, 0);
    EXPECT_EQ(value.low, 1400);
    accumulate_number(seven, &units, &value);
    accumulate_number(billion, &units, &value);
    // The billion moves the 7 into the high part, which counts in units of 10^9, and leaves the
    // 1400 in the low part. The value is now 7000001400, more than 32 bits can hold.
    EXPECT_EQ(value.high, 7);
    EXPECT_EQ(value.low, 1400);
    accumulate_number(odd, &units, &value);  // digits up to the first non-digit
    EXPECT_EQ(units, 12);
}

// The Japanese of a verb starts with a digit that is never shown. After it, types 2 and 5 have the
// verb at once, while type 3 has a particle that is dropped too: 1を書く leaves 書く. Code 79 keeps the
// plain form, and code 78 makes it passive and past, 書かれた.
TEST_F(RuleActions, ParticiplesAreConjugatedFromTheVerbsOwnEntry) {
    check_phrases({
        {"running dogs (present participle, type 2)",
         {{"running", {6, {79}, "1走る", 2}}, {"dogs", {1, {}, "犬", 0x0004}}},
         20,
         "running=\"走る\":20 dogs"},
        {"written letters (past participle, type 3 loses its particle)",
         {{"written", {6, {78}, "1を書く", 3}}, {"letters", book}},
         20,
         "written=\"書かれた\":20 letters"},
        {"given books (type 5 keeps its whole text)",
         {{"given", {6, {78}, "2与える", 5}}, {"books", book}},
         20,
         "given=\"与えられた\":20 books"},
        {"his running dog (rule 17)",
         {{"his", {3, {40, 46}, "彼の"}},
          {"running", {6, {79}, "1走る", 2}},
          {"dog", {1, {}, "犬", 0x0004}}},
         20,
         "his:20 running=\"走る\" dog"},
    });
}

// Types 1 and 3 lose the digit and the one particle after it, so 0である leaves ある; types 2 and 4
// lose the digit alone. The flags then choose the form: passive and past turn 泳ぐ into 泳がれた, and
// past alone turns 見せる into 見せた.
TEST_F(RuleActions, InflectParticipleAppendsToTheNodesText) {
    struct Row {
        std::uint16_t type;
        const char* japanese;
        std::uint16_t verb_flags, clause_flags;
        const char* expected;
    } rows[] = {
        {3, "1を読む", 0, 0, "X読む"},
        {1, "0である", 0, 0, "Xある"},
        {2, "1泳ぐ", ClauseFlags::passive, ClauseFlags::past, "X泳がれた"},
        {4, "2見せる", 0, ClauseFlags::past, "X見せた"},
        {3, "1を", 0, 0, "X"},  // a particle and no verb: nothing to conjugate
    };
    for (const Row& r : rows) {
        Words words;
        // The verb type travels in the attribute field of the entry.
        WordNode* verb = words.add("verb", 6, {}, r.japanese, r.type);
        NodeList list;
        PhraseNode* node = append_word_node(verb, &list);
        // A text set beforehand shows that the verb is appended to it and does not replace it. In
        // the last row nothing is appended and the X stays alone.
        node->text = append_text(nullptr, "X");
        ClauseFlags local;
        local.verb_flags = r.verb_flags;
        local.clause_flags = r.clause_flags;
        inflect_participle(verb, node, &local);
        EXPECT_STREQ(node->text, r.expected) << testing::utf8(r.japanese);
        // No Phrase owns this node, so it is freed by hand before the words go out of scope.
        free_phrase_tree(node);
    }
}

// An ordinal before another adjective keeps the article's node and reads 最初の, and as a noun it
// reads 2番目 without の. A genitive gets の only if its text lacks it: 少年 becomes 少年の, while 彼の and
// 私の stay as they are in other cases. After an indefinite pronoun the adjective gets もの, or ひと if
// the pronoun has the person attribute 0x0002.
TEST_F(RuleActions, NounFormsAreChosenByCode) {
    check_phrases({
        {"the first big step (ordinal adjective)",
         {{"the", {2, {}}},
          {"first", {4, {51, 58}, "1"}},
          {"big", {4, {}, "大きい"}},
          {"step", book}},
         20,
         "the:20 first=\"最初の\" big step"},
        {"the second floor (ordinal noun)",
         {{"the", {2, {}}}, {"second", {1, {58}, "2"}}, {"floor", book}},
         20,
         "the:20 second=\"2番目\" floor"},
        {"only three books (a numeral that is no noun)",
         {{"only", {5, {60}, "だけ"}}, {"three", {4, {51}, "3"}}, {"books", book}},
         20,
         "only:20 three=\"3冊の\" books"},
        {"the rich (an adjective standing for people)",
         {{"the", {2, {37}}}, {"rich", {4, {}, "裕福な"}}},
         20,
         "the:20 rich=\"裕福な人達\""},
        {"the boy's dog (a genitive after an article keeps の)",
         {{"the", {2, {}}}, {"boy's", {1, {46}, "少年"}}, {"dog", book}},
         20,
         "the:20 boy's=\"少年の\" dog"},
        {"something new",
         {{"something", {3, {42}, "何か"}}, {"new", {4, {}, "新しい"}}},
         20,
         "something:20 new=\"新しいもの\""},
        {"someone new",
         {{"someone", {3, {42}, "だれか", 0x0002}}, {"new", {4, {}, "新しい"}}},
         20,
         "someone:20 new=\"新しいひと\""},
        {"how big: how before an adjective asks how much, not the manner",
         {{"how", {5, {61, 19}, "どのように"}}, {"big", {4, {}, "大きい"}}},
         21,
         "how=\"どのくらい\":21 big"},
    });
}

// The ending follows the word in English, but its Japanese goes in front: もっと from "er", then 大きい.
// The second half checks the same outside a noun phrase, in a category 21 request.
TEST_F(RuleActions, ComparativeTakesItsEndingsJapaneseFirst) {
    Words words;
    words.add("the", 2);
    WordNode* bigger = words.add("bigger", 4, {}, "大きい");
    Words::add_suffix(bigger, "er", 0, {54}, "もっと");
    words.add("car", 1, {}, "車", 0x0010);
    Phrase p(request(words.sentence.first, request_phrase, 20, &flags));
    EXPECT_TRUE(dumps_as(p.node, "the:20 bigger=\"もっと大きい\" car"));

    // Adding words refreshes the dictionary positions of their own sentence only. The first
    // sentence therefore has to be matched before the second one is built in the same dictionary.
    Words alone;
    WordNode* taller = alone.add("taller", 4, {}, "高い");
    Words::add_suffix(taller, "er", 0, {54}, "もっと");
    Phrase q(request(taller, request_phrase, 21, &flags));
    EXPECT_TRUE(dumps_as(q.node, "taller=\"もっと高い\":21"));
}

// "the" + superlative without a noun is the superlative itself, while "the"
// + another adjective stands for people.
TEST_F(RuleActions, TheSuperlativeAloneIsNoPeople) {
    Words words;
    WordNode* the = words.add("the", 2, {37});
    WordNode* tallest = words.add("tallest", 4, {}, "高い");
    // The ending carries code 55, which marks the superlative and keeps 人達 away from the text.
    Words::add_suffix(tallest, "est", 0, {55}, "最も");
    Phrase p(request(the, request_phrase, 20, &flags));
    EXPECT_TRUE(dumps_as(p.node, "the:20 tallest=\"最も高い\""));

    // A superlative the dictionary holds as a word of its own, and an
    // adjective that is none.
    struct Case {
        const char* english;
        const char* japanese;
        const char* phrase;
    } cases[] = {
        {"youngest", "最も若い", "the:20 youngest=\"最も若い\""},
        {"rich", "金持ちの", "the:20 rich=\"金持ちの人達\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        Words more;
        WordNode* article = more.add("the", 2, {37});
        more.add(c.english, 4, {}, c.japanese);
        Phrase q(request(article, request_phrase, 20, &flags));
        EXPECT_TRUE(dumps_as(q.node, c.phrase));
    }
}

// An unregistered possessor keeps its English name before の, and the
// last genitive of a phrase stands alone with のもの.
TEST_F(RuleActions, UnregisteredPossessorKeepsItsName) {
    // The Japanese text is empty, so the name is taken from the English word without its genitive
    // mark. All cases get the same "'s" ending, yet "boys'" loses just its apostrophe, so the cut
    // follows the word's own spelling.
    struct Case {
        const char* text;
        bool noun_follows;
        const char* phrase;
    } cases[] = {
        {"Bob's", true, "Bob's=\"Bobの\":20 dog"},
        {"Bob's", false, "Bob's=\"Bobのもの\":20"},
        {"boys'", true, "boys'=\"boysの\":20 dog"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phrase);
        Words words;
        WordNode* bob = words.add(c.text, 1, {}, "", 0x003E);
        // Marks the word as one to be shown by its English text.
        bob->flags |= literal;
        Words::add_suffix(bob, "'s", 0, {46, 48});
        // With a noun after it the genitive reads の. Without one it is the last word of the
        // phrase, and code 48 on the ending allows のもの.
        if (c.noun_follows) words.add("dog", 1, {}, "犬", 0x0004);
        Phrase p(request(bob, request_phrase, 20, &flags));
        EXPECT_TRUE(dumps_as(p.node, c.phrase));
    }
}

// Code 14 makes the phrase negative. The word itself gets no text of its own; the negation goes to
// the verb flags, with the same bit that the negative verb-group rules set, and the clause flags
// stay untouched.
TEST_F(RuleActions, NegativeNounPhrasesSetTheFlag) {
    Words words;
    WordNode* no = words.add("no", 4, {14});
    words.add("books", 1, {}, "本");
    Phrase p(request(no, request_phrase, 20, &flags));
    EXPECT_TRUE(dumps_as(p.node, "no:20 books"));
    EXPECT_EQ(flags.verb_flags, ClauseFlags::negative);
    EXPECT_EQ(flags.clause_flags, 0);
}

// Father has code 46 in both cases; the second adds 48 and has no noun after it, which turns 父の
// into 父のもの.
TEST_F(RuleActions, PossessivesReadNoAndNoMonoOnTheLastNoun) {
    check_phrases({
        {"my father's book",
         {{"my", {3, {40, 46}, "私の"}}, {"father", {1, {46}, "父"}}, {"book", book}},
         20,
         "my:20 father=\"父の\" book"},
        {"my father's",
         {{"my", {3, {40, 46}, "私の"}}, {"father", {1, {46, 48}, "父"}}},
         20,
         "my:20 father=\"父のもの\""},
    });
    // "John's book" with the ending split off: the ending carries the codes.
    Words words;
    // The name's own entry has no codes, so the genitive can only be recognised through the
    // ending, whose entry is read first.
    WordNode* john = words.add("John", 1, {}, "ジョン", 0x0002);
    Words::add_suffix(john, "'s", 0, {46, 48});
    words.add("book", 1, {}, "本");
    Phrase p(request(john, request_phrase, 20, &flags));
    EXPECT_TRUE(dumps_as(p.node, "John=\"ジョンの\":20 book"));
}

// The adverbial form follows the last character of the Japanese text: な becomes に (非常な, 非常に) and い
// becomes く (速い, 速く).
TEST_F(RuleActions, AdverbsTakeTheirAdverbialForm) {
    check_phrases({
        {"very tall",
         {{"very", {5, {60}, "非常な"}}, {"tall", {4, {}, "高い"}}},
         21,
         "very=\"非常に\":21 tall"},
        {"quietly at the start", {{"quietly", {5, {60}, "静かな"}}}, 29, "quietly=\"静かに\":29"},
    });
    // Adjective + "ly": rule 85 reads the adjective's text in adverbial form.
    Words words;
    // The word itself is an adjective and its ending an adverb. The ending makes the rule match,
    // while the text comes from the adjective.
    WordNode* quickly = words.add("quickly", 4, {}, "速い");
    Words::add_suffix(quickly, "ly", 5, {60});
    Phrase p(request(quickly, request_phrase, 26, &flags));
    EXPECT_TRUE(dumps_as(p.node, "quickly=\"速く\":26"));
}

// In the dump a sibling stands after the start word and a child in parentheses. A sub-phrase found
// by a request of its own carries a category, as in "than:24(John:20)"; the list after "with" is
// built word by word and has none. The empty text of "up" is a real text, set so that the word is
// read as nothing instead of 上.
TEST_F(RuleActions, StartWordRulesPlaceTheSubPhraseBeforeOrAfterTheStartWord) {
    check_phrases({
        // The start word is read before the sub-phrase (its next sibling).
        {"all the books",
         {{"all", {0, {56}, "全ての"}}, {"the", {2, {}}}, {"books", book}},
         20,
         "all:20 the:20 books"},
        {"up the hill (an expression piece read as nothing)",
         {{"up", {0, {98}, "上"}}, {"the", {2, {}}}, {"hill", book}},
         27,
         "up=\"\":27 the:20 hill"},
        // The sub-phrase is read before the start word (its child).
        {"than John",
         {{"than", {8, {91, 54}, "より"}}, {"John", {1, {}, "ジョン", 0x0002}}},
         24,
         "than:24(John:20)"},
        {"in the park (sentence start)",
         {{"in", {9, {}, "で"}}, {"the", {2, {}}}, {"park", {1, {}, "公園", 0x0210}}},
         29,
         "in:29(the:20 park)"},
        // A preposition over a list: the words after it become its child,
        // one node each, the sub-phrase only marks the end.
        {"with John and Mary",
         {{"with", {9, {}, "と"}},
          {"John", {1, {}, "ジョン", 0x0002}},
          {"and", {8, {90}, "と"}},
          {"Mary", {1, {}, "メアリー", 0x0002}}},
         24,
         "with:24(John and Mary)"},
    });
}

TEST_F(RuleActions, CoordinationAfterANounReadsTheConjunctionFirst) {
    // Rule 88 (:c90 ^p1 : +[20]) needs a noun before the conjunction.
    Words words;
    words.add("books", 1, {}, "本", 0x0010);
    // The request starts here and not at the first word, so the rule's look back finds the noun
    // before the conjunction.
    WordNode* and_word = words.add("and", 8, {90}, "と");
    words.add("pens", 1, {}, "ペン", 0x0010);
    Phrase p(request(and_word, request_phrase, 27, &flags));
    EXPECT_TRUE(dumps_as(p.node, "and:27 pens:20"));
    // The sub-phrase is linked in both directions as the next sibling of the start word, so the
    // chain can also be walked backwards.
    EXPECT_EQ(p.node->next->prev, p.node);
    // At the sentence start no rule of category 27 applies.
    Words alone;
    WordNode* first = alone.add("and", 8, {90}, "と");
    alone.add("pens", 1, {}, "ペン", 0x0010);
    // The expected result is null, so there is no phrase to own here.
    EXPECT_EQ(request(first, request_phrase, 27, &flags), nullptr);
}

TEST_F(RuleActions, PrepositionAfterAWordGovernsItsNounPhrase) {
    // Rule 76 needs a word before the preposition.
    Words words;
    // The verb is no part of the phrase. It is there so that the preposition has a word before it;
    // at the start of a sentence the phrase is requested as category 29 instead.
    words.add("sat", 6, {77}, "1座る", 2);
    WordNode* in = words.add("in", 9, {}, "で");
    words.add("the", 2);
    WordNode* park = words.add("park", 1, {}, "公園", 0x0210);
    Phrase p(request(in, request_phrase, 24, &flags));
    EXPECT_TRUE(dumps_as(p.node, "in:24(the:20 park)"));
    // After a match the cursor stands on the last word the phrase used, not on the one after it,
    // although the noun was matched inside the sub-phrase.
    EXPECT_EQ(syntax.cursor, park);
}

TEST_F(RuleActions, ExpressionWalkGivesAnExpressionOneNodePlainWalkOneNodePerWord) {
    // "some thing" is one expression (an indefinite pronoun).
    {
        Words words;
        WordNode* some = words.add("some", 4, {50});
        WordNode* thing = words.add("thing", 1);
        words.add("new", 4, {}, "新しい");
        // The rules now see one pronoun with code 42 instead of a numeral adjective and a noun.
        // The plain walk still gives "thing" a node, because it goes word by word.
        Words::make_expression(some, thing, 3, {42}, "何か");
        Phrase p(request(some, request_phrase, 20, &flags));  // rule 59, plain walk
        EXPECT_TRUE(dumps_as(p.node, "some:20 thing new=\"新しいもの\""));
    }
    {
        Words words;
        WordNode* some = words.add("some", 4, {50});
        WordNode* thing = words.add("thing", 1);
        // No adjective follows this time, so the rule with the expression walk applies and the two
        // words share the node of the first.
        Words::make_expression(some, thing, 3, {42}, "何か");
        Phrase p(request(some, request_phrase, 20, &flags));  // rule 60, expression walk
        EXPECT_TRUE(dumps_as(p.node, "some:20"));
        EXPECT_EQ(syntax.cursor, thing);  // the phrase ends on the expression's last word
    }
    // "a lot of books": the expression in the middle gets one node.
    {
        Words words;
        WordNode* a = words.add("a", 2);
        WordNode* lot = words.add("lot", 1);
        WordNode* of = words.add("of", 9);
        words.add("books", 1, {}, "本");
        // The expression counts as one adjective between article and noun. Its node is that of its
        // first word, "lot", and "of" gets none.
        Words::make_expression(lot, of, 4, {}, "たくさんの");
        Phrase p(request(a, request_phrase, 20, &flags));  // rule 28
        EXPECT_TRUE(dumps_as(p.node, "a:20 lot books"));
    }
}

}  // namespace
}  // namespace ej
