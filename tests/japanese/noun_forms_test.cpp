// Noun-phrase forms and counters of words built in memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "japanese/japanese.h"
#include "japanese/word_fixture.h"
#include "platform/platform.h"

namespace ej {
namespace {

using testing::Owned;
using testing::Words;

class NounForms : public ::testing::Test {
  protected:
    // gtest builds a new fixture object for each test, so this list starts empty every time. Tests
    // that need a phrase with nothing in front of it build a local Words instead.
    Words words;
};

// Form 1 joins the number's own text, the counter and の, so 3 before a human noun gives 3人の. The
// rows with two attributes fix the order of the tests: human wins over animal, and animal wins
// over unit.
TEST_F(NounForms, CounterFollowsTheCountedNounsAttributes) {
    struct Case {
        std::uint16_t attr;
        const char* expected;
    };
    const Case cases[] = {
        {attr_human, "3人の"},
        {attr_animal, "3匹の"},
        {attr_human | attr_animal, "3人の"},  // human is tested first
        {attr_animal | attr_unit, "3匹の"},
        {attr_unit, "3"},  // a unit takes no counter
        {attr_unit | attr_inanimate, "3"},
        {0, "3個の"},
        {attr_abstract, "3個の"},
        {attr_inanimate, "3個の"},
        {attr_plant, "3個の"},
        {attr_place | attr_time, "3個の"},
    };
    WordNode* three = words.add("three", pos_adjective, "3");
    for (const Case& c : cases) {
        // A new list for each case keeps the counted noun free of neighbours from the cases before
        // it, while the number stays in the fixture and is shared.
        Words nouns;
        WordNode* counted = nouns.add("dogs", pos_noun, "犬", {}, c.attr);
        Owned got(noun_form(three, 1, counted));
        EXPECT_EQ(got.str(), c.expected) << std::hex << c.attr << ": " << sjis_to_utf8(got.str());
    }
}

// By its own place attribute guinea would be counted as 2個の. The result 2匹の can come only from the
// animal attribute of the expression's entry.
TEST_F(NounForms, CounterTakesTheCountedNounsExpressionEntry) {
    WordNode* two = words.add("two", pos_adjective, "2");
    WordNode* guinea = words.add("guinea", pos_noun, "ギニア", {}, attr_place);
    WordNode* pigs = words.add("pigs", pos_noun, "豚", {}, attr_animal);
    words.expression(guinea, pigs, pos_noun, "モルモット", {}, attr_animal);
    // own entry: a place, the expression's: an animal
    Owned got(noun_form(two, 1, guinea));
    EXPECT_EQ(got.str(), "2匹の");
}

// Neither word supplies Japanese text for the number, so nothing stands before the counter. The
// braces and figures of {12} must not leak into the result, and the missing number must not
// suppress 匹の.
TEST_F(NounForms, CounterOfLiteralOrUnfoundNumberIsTheCounterAlone) {
    WordNode* literal_number = words.add_literal("{12}");
    WordNode* unlinked = words.add_unlinked("zillion");
    WordNode* cats = words.add("cats", pos_noun, "猫", {}, attr_animal);
    Owned a(noun_form(literal_number, 1, cats));
    Owned b(noun_form(unlinked, 1, cats));
    EXPECT_EQ(a.str(), "匹の");
    EXPECT_EQ(b.str(), "匹の");
}

// Things with a counter of their own are counted by it whatever their
// attributes; a noun the table does not hold falls back on its attributes.
TEST_F(NounForms, CounterTableComesBeforeTheAttributes) {
    struct Case {
        const char* japanese;
        std::uint16_t attr;
        const char* expected;
    };
    // The noun must match the table as a whole: 本 gives 冊, but 本棚 and 日本, which contain it, fall
    // back to 個. 鳥 shows the precedence, since attr_animal alone would give 匹.
    const Case cases[] = {
        {"本", attr_inanimate, "3冊の"}, {"車", attr_inanimate, "3台の"},
        {"紙", attr_inanimate, "3枚の"}, {"鉛筆", attr_inanimate, "3本の"},
        {"鳥", attr_animal, "3羽の"},    {"本棚", attr_inanimate, "3個の"},
        {"日本", attr_place, "3個の"},   {"犬", attr_animal, "3匹の"},
    };
    WordNode* three = words.add("three", pos_adjective, "3");
    for (const Case& c : cases) {
        Words nouns;
        WordNode* counted = nouns.add("things", pos_noun, c.japanese, {}, c.attr);
        Owned got(noun_form(three, 1, counted));
        EXPECT_EQ(got.str(), c.expected) << sjis_to_utf8(got.str());
    }
}

TEST_F(NounForms, HowManyAsksWithTheCounterOfItsNoun) {
    WordNode* how_many = words.add("how many", pos_pronoun, "いくつの");
    WordNode* books = words.add("books", pos_noun, "本", {}, attr_inanimate);
    WordNode* boys = words.add("boys", pos_noun, "少年", {}, attr_human);
    WordNode* how_much = words.add("how much", pos_pronoun, "どれだけの");
    Owned a(counted_question_text(how_many, books));
    Owned b(counted_question_text(how_many, boys));
    EXPECT_EQ(a.str(), "何冊の");
    EXPECT_EQ(b.str(), "何人の");
    // The last three calls each break one condition: the question word is not いくつの, there is no
    // counted noun, or a pronoun stands in the noun's place. The str() of a null result reads
    // <null>, which keeps it apart from an empty string.
    Owned c(counted_question_text(how_much, books));
    Owned d(counted_question_text(how_many, nullptr));
    Owned e(counted_question_text(how_many, how_many));
    EXPECT_EQ(c.str(), "<null>");
    EXPECT_EQ(d.str(), "<null>");
    EXPECT_EQ(e.str(), "<null>");
}

// "in", "at" (で) before a point in time read に; a length of time, a place
// and other prepositions keep their text.
TEST_F(NounForms, PrepositionBeforeAPointInTimeReadsNi) {
    WordNode* in = words.add("in", pos_preposition, "で");
    WordNode* from = words.add("from", pos_preposition, "から");
    struct Case {
        const char* english;
        const char* japanese;
        std::uint16_t attr;
        const char* expected;  // null: no change
    };
    // attr_unit separates a length from a point in time. summer and noon carry attr_time without
    // it and give に, while hours carries both and gives null.
    const Case cases[] = {
        {"summer", "夏", attr_time | attr_abstract, "に"},
        {"noon", "正午", attr_time, "に"},
        {"hours", "時間", attr_time | attr_unit, nullptr},
        {"Tokyo", "東京", attr_place, nullptr},
    };
    for (const Case& c : cases) {
        Words nouns;
        WordNode* object = nouns.add(c.english, pos_noun, c.japanese, {}, c.attr);
        Owned got(time_preposition_text(in, object));
        EXPECT_EQ(got.str(), c.expected != nullptr ? c.expected : "<null>") << c.english;
        // から before the same objects gives null each time, so a point in time alone does not bring
        // about the change; the preposition has to be one that can read に.
        Owned other(time_preposition_text(from, object));
        EXPECT_EQ(other.str(), "<null>") << c.english;
    }
    // "for" before a length of time reads 間; before anything else it keeps
    // its text.
    WordNode* for_word = words.add("for", pos_preposition, "のために");
    // The words are added in reading order because the answer depends on what stands before the
    // object: three days gives 間, many hours gives の間 and the day gives null. Moving an add call
    // changes the phrase being tested.
    Words lengths;
    lengths.add("three", pos_adjective, "3", {51});
    WordNode* days = lengths.add("days", pos_noun, "日", {}, attr_time | attr_unit);
    lengths.add("two", pos_adjective, "2", {51});
    WordNode* hours = lengths.add("hours", pos_noun, "時間", {}, attr_time | attr_unit);
    lengths.add("many", pos_adjective, "多くの");
    WordNode* hour = lengths.add("hours", pos_noun, "時間", {}, attr_time | attr_unit);
    lengths.add("an", pos_article, "");
    WordNode* an_hour = lengths.add("hour", pos_noun, "時間", {}, attr_time | attr_unit);
    lengths.add("the", pos_article, "", {37});
    WordNode* the_day = lengths.add("day", pos_noun, "日", {}, attr_time | attr_unit);
    lengths.add("three", pos_adjective, "3", {51});
    WordNode* meters = lengths.add("meters", pos_noun, "メートル", {}, attr_unit);
    lengths.add("last", pos_adjective, "最後の");
    WordNode* summer = lengths.add("summer", pos_noun, "夏", {}, attr_time);
    // Here an empty string and <null> are different answers. 時間 already ends in 間, so after two or
    // an nothing is added and the result is empty, while <null> means that the preposition keeps
    // its own text. meters lacks attr_time and summer lacks attr_unit, so neither counts as a
    // length.
    struct ForCase {
        WordNode* object;
        const char* expected;
    } fors[] = {// a length told by a quantity (for many hours): の間
                {days, "間"},        {hours, ""},        {hour, "の間"},    {an_hour, ""},
                {the_day, "<null>"}, {meters, "<null>"}, {summer, "<null>"}};
    for (const ForCase& c : fors) {
        Owned got(time_preposition_text(for_word, c.object));
        EXPECT_EQ(got.str(), c.expected) << c.object->text;
    }
    // The object that gave 間 after for gives null after in, so the reading as a length belongs to
    // the preposition as well as to the noun.
    Owned in_days(time_preposition_text(in, days));
    EXPECT_EQ(in_days.str(), "<null>");
    // "on" before a day reads に; before a place it keeps の上に.
    WordNode* on = words.add("on", pos_preposition, "の上に");
    Words days_and_places;
    WordNode* birthday =
        days_and_places.add("birthday", pos_noun, "誕生日", {}, attr_time | attr_abstract);
    WordNode* desk = days_and_places.add("desk", pos_noun, "机", {}, attr_inanimate);
    // A year after the place preposition の上に is left alone, whereas the same kind of literal after
    // 以来 or で below gets 年.
    WordNode* on_year = days_and_places.add_literal("1995");
    Owned on_birthday(time_preposition_text(on, birthday));
    Owned on_desk(time_preposition_text(on, desk));
    Owned on_1995(time_preposition_text(on, on_year));
    EXPECT_EQ(on_birthday.str(), "に");
    EXPECT_EQ(on_desk.str(), "<null>");
    EXPECT_EQ(on_1995.str(), "<null>");
    // After a year in figures any preposition but a place one follows 年;
    // "by" before a means of going reads で, before a person it stays.
    WordNode* since = words.add("since", pos_preposition, "以来");
    WordNode* by = words.add("by", pos_preposition, "によって");
    Words means;
    WordNode* year2010 = means.add_literal("2010");
    WordNode* bus = means.add("bus", pos_noun, "バス", {}, attr_inanimate);
    WordNode* him = means.add("him", pos_noun, "彼", {}, attr_human);
    Owned since_2010(time_preposition_text(since, year2010));
    Owned by_bus(time_preposition_text(by, bus));
    Owned by_him(time_preposition_text(by, him));
    EXPECT_EQ(since_2010.str(), "年以来");
    EXPECT_EQ(by_bus.str(), "で");
    EXPECT_EQ(by_him.str(), "<null>");
    // bus and desk both carry attr_inanimate, yet on gives で before bus and null before desk. The
    // attribute alone therefore cannot decide this reading.
    Owned on_bus(time_preposition_text(on, bus));
    EXPECT_EQ(on_bus.str(), "で");
    // A year in figures, a number that is no year.
    Words numbers;
    // For a year the result holds 年 as well as the particle, and で turns into に on the way: 1995
    // gives 年に, where 以来 above kept its text as 年以来. The two figures of 19 are not taken for a
    // year.
    WordNode* year = numbers.add_literal("1995");
    WordNode* count = numbers.add_literal("19");
    Owned y(time_preposition_text(in, year));
    Owned n(time_preposition_text(in, count));
    EXPECT_EQ(y.str(), "年に");
    EXPECT_EQ(n.str(), "<null>");
}

TEST_F(NounForms, DeterminerAndOneReadAsOnePronoun) {
    struct Case {
        const char* determiner;
        const char* noun;
        int noun_pos;
        const char* expected;
    };
    // Both halves must match. この with 本 and 赤い with もの give null, and so does この with もの when the
    // second word is an adjective. The English words are the same in every row, so they cannot be
    // what decides.
    const Case cases[] = {
        {"この", "もの", pos_noun, "これ"},        {"その", "もの", pos_noun, "それ"},
        {"あの", "もの", pos_noun, "あれ"},        {"どの", "もの", pos_noun, "どれ"},
        {"この", "本", pos_noun, "<null>"},        {"赤い", "もの", pos_noun, "<null>"},
        {"この", "もの", pos_adjective, "<null>"},
    };
    for (const Case& c : cases) {
        Words pair;
        WordNode* determiner = pair.add("this", pos_adjective, c.determiner);
        WordNode* noun = pair.add("one", c.noun_pos, c.noun);
        Owned got(determiner_pronoun_text(determiner, noun));
        EXPECT_EQ(got.str(), c.expected) << sjis_to_utf8(c.determiner) << sjis_to_utf8(c.noun);
    }
}

TEST_F(NounForms, OrdinalsAndTheFirst) {
    struct Case {
        const char* number;
        bool attributive;
        const char* expected;
    };
    // Only the whole number 1 becomes 最初; 11 also ends in 1 but gives 11番目の. The flag adds の and
    // nothing else, and an empty number still gets its ending.
    const Case cases[] = {
        {"1", true, "最初の"}, {"1", false, "最初"},     {"2", true, "2番目の"},
        {"2", false, "2番目"}, {"11", true, "11番目の"}, {"10", false, "10番目"},
        {"", true, "番目の"},
    };
    for (const Case& c : cases) {
        Owned got(ordinal_text(append_text(nullptr, c.number), c.attributive));
        EXPECT_EQ(got.str(), c.expected) << c.number << " " << c.attributive;
    }
    // A null number is treated like an empty one: the result is the ending alone, not null.
    Owned none(ordinal_text(nullptr, false));
    EXPECT_EQ(none.str(), "番目");
    // Before a century the number alone counts it (19世紀); any other noun
    // keeps 番目.
    WordNode* century = words.add("century", pos_noun, "世紀", {}, attr_time | attr_unit);
    WordNode* book = words.add("book", pos_noun, "本", {}, attr_inanimate);
    WordNode* century_adjective = words.add("century", pos_adjective, "世紀");
    // The optional third argument is the noun being counted. Before a century the flag makes no
    // difference, as true gives 19 and false gives 18, both bare. The part of speech is checked
    // too: 世紀 entered as an adjective leaves 3番目の.
    Owned nineteenth(ordinal_text(append_text(nullptr, "19"), true, century));
    Owned eighteenth(ordinal_text(append_text(nullptr, "18"), false, century));
    Owned second_book(ordinal_text(append_text(nullptr, "2"), true, book));
    Owned not_a_noun(ordinal_text(append_text(nullptr, "3"), true, century_adjective));
    EXPECT_EQ(nineteenth.str(), "19");
    EXPECT_EQ(eighteenth.str(), "18");
    EXPECT_EQ(second_book.str(), "2番目の");
    EXPECT_EQ(not_a_noun.str(), "3番目の");
}

TEST_F(NounForms, ContainersCountWhatTheyHold) {
    struct Case {
        const char* number;
        const char* container;
        const char* expected;
    };
    // The input is a number that already has its counter. For カップ and グラス 個 is replaced by 杯,
    // while 12本の before 瓶 comes back with the same text rather than null. 箱 is no such container,
    // and 個の without a number in front gives null as well.
    const Case cases[] = {
        {"3個の", "カップ", "3杯の"}, {"2個の", "グラス", "2杯の"}, {"12本の", "瓶", "12本の"},
        {"3個の", "箱", "<null>"},    {"個の", "カップ", "<null>"},
    };
    for (const Case& c : cases) {
        Words nouns;
        WordNode* container = nouns.add("cups", pos_noun, c.container, {}, attr_inanimate);
        Owned got(container_count_text(c.number, container));
        EXPECT_EQ(got.str(), c.expected) << sjis_to_utf8(c.container);
    }
}

TEST_F(NounForms, CounterSuffixConsumesItsString) {
    WordNode* men = words.add("men", pos_noun, "男", {}, attr_human);
    // The string made by append_text is handed over to counter_suffix, so the test keeps no
    // pointer to it and holds only the result.
    Owned got(counter_suffix(append_text(nullptr, "五"), men));
    EXPECT_EQ(got.str(), "五人の");
    // Without a noun there are no attributes to read, and the counter falls back to 個.
    Owned none(counter_suffix(append_text(nullptr, "五"), nullptr));
    EXPECT_EQ(none.str(), "五個の");
}

TEST_F(NounForms, FormsTwoToEight) {
    // The order of these four matters for form 3, which looks at the word before. rich follows
    // man, a human noun, and reads ひと; first follows rich, which is not human, and reads もの.
    WordNode* man = words.add("man", pos_noun, "男", {}, attr_human);
    WordNode* rich = words.add("rich", pos_adjective, "金持ち");
    WordNode* first = words.add("first", pos_adjective, "一");
    WordNode* tom = words.add("Tom", pos_noun, "トム", {}, attr_human);
    struct Case {
        WordNode* word;
        int form;
        const char* expected;
    };
    const Case cases[] = {
        {rich, 2, "金持ち人達"}, {rich, 3, "金持ちひと"}, {first, 3, "一もの"},
        {first, 5, "一番目"},    {first, 6, "一番目の"},  {tom, 7, "トムの"},
        {tom, 8, "トムのもの"},  {man, 4, "男"},
    };
    for (const Case& c : cases) {
        Owned got(noun_form(c.word, c.form));
        EXPECT_EQ(got.str(), c.expected)
            << sjis_to_utf8(c.word->text) << " form " << c.form << ": " << sjis_to_utf8(got.str());
    }
}

TEST_F(NounForms, AnOrdinalStandingAloneIsTheOneInThatPlace) {
    // the 9th, the first, the third: the place, not people (9人達).
    WordNode* ninth = words.add("9th", pos_adjective, "9", {51, 58});
    WordNode* first = words.add("first", pos_adjective, "1", {51, 58});
    WordNode* rich = words.add("rich", pos_adjective, "金持ち");
    Owned got_ninth(noun_form(ninth, 2));
    Owned got_first(noun_form(first, 2));
    Owned got_rich(noun_form(rich, 2));
    EXPECT_EQ(got_ninth.str(), "9番目");
    EXPECT_EQ(got_first.str(), "最初");
    EXPECT_EQ(got_rich.str(), "金持ち人達");
}

TEST_F(NounForms, ForBeforeADescribedLengthOfTimeReadsNoAida) {
    // for + an article or a quantity + adjectives or adverbs + a time noun
    // is how long: の間. An ordinal, a possessive, "the" or no adjective at
    // all tells which time or what for, and keeps the other readings.
    struct Word {
        const char* english;
        int pos;
        const char* japanese;
        int code;  // 0: none
        int second_code;
        std::uint16_t attr;
    };
    constexpr std::uint16_t time = attr_time | attr_abstract;
    constexpr std::uint16_t unit_time = attr_time | attr_unit;
    const Word a = {"a", pos_article, "", 0, 0, 0};
    // Both articles have empty Japanese, so apart from its spelling only code 37 marks this one.
    // The phrases with it must give null where a gives の間.
    const Word the = {"the", pos_article, "", 37, 0, 0};
    const Word very = {"very", pos_adverb, "とても", 60, 0, 0};
    const Word long_ = {"long", pos_adjective, "長い", 0, 0, 0};
    const Word first = {"first", pos_adjective, "1", 51, 58, 0};
    const Word his = {"his", pos_pronoun, "彼の", 40, 46, attr_human};
    const Word several = {"several", pos_adjective, "いくつかの", 50, 0, 0};
    const Word new_ = {"new", pos_adjective, "新しい", 0, 0, 0};
    // time and hours share the Japanese 時間, but only hours has attr_unit. Both give の間 after long,
    // so a described length does not need the unit attribute.
    const Word time_noun = {"time", pos_noun, "時間", 0, 0, time};
    const Word hours = {"hours", pos_noun, "時間", 0, 0, unit_time};
    const Word car = {"car", pos_noun, "車", 0, 0, attr_inanimate};
    struct Case {
        std::vector<Word> phrase;
        const char* expected;
    };
    const Case cases[] = {
        {{a, very, long_, time_noun}, "の間"},
        {{long_, hours}, "の間"},
        {{several, long_, hours}, "の間"},
        {{a, long_, time_noun}, "の間"},
        {{the, first, time_noun}, "<null>"},
        {{his, long_, time_noun}, "<null>"},
        {{the, long_, hours}, "<null>"},
        {{a, time_noun}, "<null>"},
        {{a, new_, car}, "<null>"},
    };
    for (const Case& c : cases) {
        Words phrase;
        // for goes into the same list as its object, at the head of the phrase, so that the words
        // between the two are exactly those of the case.
        WordNode* for_word = phrase.add("for", pos_preposition, "のために");
        WordNode* object = nullptr;
        std::string shown = "for";
        for (const Word& w : c.phrase) {
            // After the loop object points to the last word added, so the noun must come last in
            // each phrase.
            object = phrase.add(w.english, w.pos, w.japanese, {w.code, w.second_code}, w.attr);
            shown += std::string(" ") + w.english;
        }
        Owned got(time_preposition_text(for_word, object));
        EXPECT_EQ(got.str(), c.expected) << shown;
    }
}

TEST_F(NounForms, AVerbOfFreeingTakesWhatIsTakenAwayInKara) {
    struct Case {
        int pos;
        int type;
        const char* japanese;
        const char* expected;
    };
    // The leading digit is the conjugation class, 4 for する verbs and 1 for godan verbs. を after it
    // is not enough to get から: 1を話す has it and still gives null.
    const Case cases[] = {
        {pos_verb, verb_svo, "4を解放する", "から"},    // freed him of his debts
        {pos_verb, verb_svo, "1を取り除く", "から"},    // rid them of the dogs
        {pos_verb, verb_svo, "1を治す", "から"},        // cured her of the habit
        {pos_verb, verb_svo, "4に警告する", "<null>"},  // warned him of the danger
        {pos_verb, verb_svo, "1を話す", "<null>"},      // told me of the plan
        {pos_noun, 0, "治す", "<null>"},                // no verb
    };
    for (const Case& c : cases) {
        Words one;
        // For a verb, the argument that holds a noun's attributes carries the verb type, hence the
        // cast.
        WordNode* w = one.add("verb", c.pos, c.japanese, {}, static_cast<std::uint16_t>(c.type));
        // The result is a plain const char pointer and is not put into Owned, because the caller
        // has nothing to free here.
        const char* got = removal_particle(w->sense->entry);
        EXPECT_STREQ(got != nullptr ? got : "<null>", c.expected) << sjis_to_utf8(c.japanese);
    }
    EXPECT_EQ(removal_particle(nullptr), nullptr);
}

TEST_F(NounForms, FormThreeWithoutAPreviousWordIsAThing) {
    WordNode* poor = words.add("poor", pos_adjective, "貧乏");
    // This guards the premise of the test: with a word linked in front, form 3 would be judging
    // that word instead of its absence.
    ASSERT_EQ(poor->prev, nullptr);
    Owned got(noun_form(poor, 3));
    EXPECT_EQ(got.str(), "貧乏もの");
    // A previous word without a loaded entry counts as not human.
    Words other;
    other.add_literal("{X}");
    WordNode* young = other.add("young", pos_adjective, "若者");
    Owned thing(noun_form(young, 3));
    EXPECT_EQ(thing.str(), "若者もの");
}

TEST_F(NounForms, FormFourPutsTheEndingsJapaneseFirst) {
    WordNode* taller = words.add("tall", pos_adjective, "高い");
    // The ending's Japanese goes in front of the word's own, so より and 高い give より高い. Without an
    // ending form 4 is the bare text, as with 男 above.
    words.add_suffix(taller, "er", "より");
    Owned got(noun_form(taller, 4));
    EXPECT_EQ(got.str(), "より高い");
}

TEST_F(NounForms, FormsTwoToEightUseTheWordsOwnEntryInsideAnExpression) {
    WordNode* old = words.add("old", pos_adjective, "古い");
    WordNode* fashioned = words.add("fashioned", pos_adjective, "型");
    words.expression(old, fashioned, pos_adjective, "時代遅れの");
    Owned got(noun_form(old, 7));
    EXPECT_EQ(got.str(), "古いの");
    // Form 1 prefers the expression's text.
    WordNode* thing = words.add("thing", pos_noun, "物");
    // The texts are joined as they stand: 時代遅れの already ends in の, and 個の follows because thing
    // has no attributes. The の before the counter is therefore expected.
    Owned counted(noun_form(old, 1, thing));
    EXPECT_EQ(counted.str(), "時代遅れの個の");
}

TEST_F(NounForms, OtherFormsGiveNull) {
    WordNode* w = words.add("big", pos_adjective, "大きい");
    // 0 and 9 lie just outside the valid forms 1 to 8. The result must be a null pointer, not a
    // copy of the word's text.
    for (int n : {0, 9, -1, 100}) EXPECT_EQ(noun_form(w, n), nullptr) << n;
}

TEST_F(NounForms, UnterminatedEntryTextIsCutAtTheFieldsEnd) {
    WordNode* w = words.add("long", pos_adjective, "");
    // Filling the whole field leaves no terminating zero, so the reader has to stop at the field's
    // size. The 32 letters expected below are that size; reading on would take in whatever follows
    // the field in memory.
    std::memset(w->sense->entry->japanese, 'a', sizeof w->sense->entry->japanese);
    Owned got(noun_form(w, 7));
    EXPECT_EQ(got.str(), std::string(32, 'a') + "の");
}

}  // namespace
}  // namespace ej
