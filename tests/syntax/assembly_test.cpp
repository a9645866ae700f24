// Assembly of fitted part lists into the clause node: slot groups read last
// to first, particles and commas by slot and clause kind, nominal suffixes,
// paired expressions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "syntax/analysis_words.h"

namespace ej {
namespace {

using clause_testing::Entry;
using clause_testing::phrase;
using clause_testing::shown;
using clause_testing::Words;

class Assembly : public ::testing::Test {
  protected:
    void SetUp() override { clause_testing::reset_all_state(); }
    void TearDown() override {
        clause_testing::free_parts(&parts);
        clause_testing::reset_all_state();
    }

    void add(int side, PhraseNode* p, int slot, int pair = 0) {
        PhraseLink* link = append_link(p, &parts.list[side]);
        link->slot = static_cast<std::int16_t>(slot);
        link->pair_number = static_cast<std::int16_t>(pair);
    }
    WordNode* word(const char* japanese) { return words.add("w", Entry{1, 0, {}, japanese}); }
    void verb(const char* japanese, int type, std::vector<int> codes = {75, 76}) {
        group.first = group.last = group.verb = words.add("v", Entry{6, type, codes, japanese});
    }
    // The whole clause read as text; the clause tree is freed.
    std::string clause(ClauseMode mode = sentence_mode) {
        PhraseNode* node = assemble_clause(&parts, &group, &flags, mode, group.verb->sense->entry);
        EXPECT_NE(node, nullptr);
        EXPECT_EQ(parts.list[before_verb].head, nullptr) << "the lists are consumed";
        EXPECT_EQ(parts.list[after_verb].head, nullptr);
        char* text = tree_text(nullptr, node);
        std::string result = shown(text);
        std::free(text);
        free_phrase_tree(node);
        return result;
    }
    std::string group_of(int side) {
        PhraseLink* position = parts.list[side].head;
        char* text = group_text(&position);
        std::string result = shown(text);
        std::free(text);
        return result;
    }

    Words words;
    PartLists parts;
    VerbGroup group;
    ClauseFlags flags;
};

TEST_F(Assembly, MainClauseReadsSubjectSideObjectSideThenVerb) {
    verb("1を読む", 3);
    add(before_verb, phrase(word("彼"), 20, "彼"), 156);
    std::strcpy(syntax.pattern_slots[157].particle, "を");
    add(after_verb, phrase(word("本"), 20, "本"), 157);
    EXPECT_EQ(clause(), shown("彼は、本を読む"));
}

// An adjective complement of the object (slot 243: +2 21 +2 に) takes its
// adverbial form; another phrase in that slot takes に.
TEST_F(Assembly, AdjectiveComplementTakesItsAdverbialForm) {
    struct Case {
        const char* text;
        int category;
        const char* expected;
    } cases[] = {
        {"幸せな", 21, "彼は、彼女を幸せにする"},
        {"悲しい", 21, "彼は、彼女を悲しくする"},
        {"緑", 21, "彼は、彼女を緑にする"},
        {"緑の", 21, "彼は、彼女を緑にする"},  // an adjective in の drops it before に
        {"主将", 20, "彼は、彼女を主将にする"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        clause_testing::free_parts(&parts);
        verb("4する", 4);
        add(before_verb, phrase(word("彼"), 20, "彼"), 241);
        add(after_verb, phrase(word("彼女"), 20, "彼女"), 242);
        add(after_verb, phrase(word(c.text), c.category, c.text), 243);
        EXPECT_EQ(clause(), shown(c.expected));
    }
}

TEST_F(Assembly, EmptyListsGiveTheVerbNodeAlone) {
    verb("1走る", 2, {77});
    PhraseNode* node =
        assemble_clause(&parts, &group, &flags, sentence_mode, group.verb->sense->entry);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->word, group.verb);
    EXPECT_EQ(node->first_child, nullptr);
    EXPECT_EQ(node->second_child, nullptr);
    EXPECT_EQ(shown(node->text), shown("走った"));
    free_phrase_tree(node);
}

TEST_F(Assembly, PostModifierOfASlotIsReadBeforeItsHead) {
    // "The dog in the park runs": the prepositional phrase shares the
    // subject's slot and is read first.
    verb("1走る", 2);
    add(before_verb, phrase(word("犬"), 20, "犬"), 94);
    add(before_verb, phrase(word("公園で"), 24, "公園で"), 94);
    EXPECT_EQ(clause(), shown("公園で犬は、走る"));
}

// Where one is (live in, there is ... in) takes に; where something is done
// keeps the preposition's で; other prepositions and the copula are left
// alone.
TEST_F(Assembly, PlaceOfAVerbOfBeingTakesNi) {
    struct Case {
        const char* verb;
        int type;
        const char* preposition;
        const char* expected;
    } cases[] = {
        {"1住む", 2, "で", "彼は、東京に住む"},     {"2いる", 2, "で", "彼は、東京にいる"},
        {"0ある", 2, "で", "彼は、東京にある"},     {"1働く", 2, "で", "彼は、東京で働く"},
        {"1住む", 2, "から", "彼は、東京から住む"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verb);
        clause_testing::free_parts(&parts);
        verb(c.verb, c.type);
        add(before_verb, phrase(word("彼"), 20, "彼"), 94);
        WordNode* preposition = words.add("in", Entry{9, 0, {}, c.preposition});
        preposition->sense->dict = 0;  // read from a dictionary: its Japanese counts
        PhraseNode* in = phrase(preposition, 24);
        add_child(in, phrase(word("東京"), 20, "東京"));
        add(after_verb, in, 103);
        EXPECT_EQ(clause(), shown(c.expected));
    }
}

// With a than-phrase in the clause the comparative loses its own もっと or
// より; without one it keeps it, and so does an adjective that only begins
// with the same kana.
TEST_F(Assembly, ComparativeAfterAThanPhraseReadsPlain) {
    struct Case {
        const char* adjective;
        bool than;
        const char* expected;
    } cases[] = {
        {"より暑い", true, "夏は、春より暑い"},
        {"もっと背が高い", true, "夏は、春より背が高い"},
        {"より暑い", false, "夏は、より暑い"},
        {"もっと背が高い", false, "夏は、もっと背が高い"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adjective);
        clause_testing::free_parts(&parts);
        verb("0である", 1);
        add(before_verb, phrase(word("夏"), 20, "夏"), 94);
        std::strcpy(syntax.pattern_slots[157].particle, "で");
        WordNode* hot = words.add("hotter", Entry{4, 0, {}, c.adjective});
        hot->sense->dict = 0;  // read from a dictionary: its Japanese counts
        add(after_verb, phrase(hot, 21), 157);
        if (c.than)
            add(after_verb, phrase(words.add("than", Entry{8, 0, {91, 54}, "より"}), 24, "春より"),
                157);
        EXPECT_EQ(clause(), shown(c.expected));
    }
}

// "from A to B" in one slot group reads AからBまで; a to-phrase of another
// slot, or a from-phrase alone, stays as it is.
TEST_F(Assembly, FromToIsASpan) {
    auto preposition = [&](const char* japanese, const char* object) {
        WordNode* w = words.add("p", Entry{9, 0, {}, japanese});
        w->sense->dict = 0;  // read from a dictionary: its Japanese counts
        PhraseNode* node = phrase(w, 24);
        add_child(node, phrase(word(object), 20, object));
        return node;
    };
    struct Case {
        int to_slot;  // 0: no to-phrase
        const char* expected;
    } cases[] = {
        {83, "彼は、月曜日から金曜日まで働く"},
        {103, "彼は、月曜日から金曜日に働く"},
        {0, "彼は、月曜日から働く"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to_slot);
        clause_testing::free_parts(&parts);
        verb("1働く", 2);
        add(before_verb, phrase(word("彼"), 20, "彼"), 82);
        add(after_verb, preposition("から", "月曜日"), 83);
        if (c.to_slot != 0) add(after_verb, preposition("に", "金曜日"), c.to_slot);
        EXPECT_EQ(clause(), shown(c.expected));
    }
}

// "where" asks where something is done (どこで) unless the verb is one of
// being, going or putting somewhere.
TEST_F(Assembly, WhereWithAVerbOfDoingReadsDokode) {
    struct Case {
        const char* verb;
        int type;
        const char* expected;
    } cases[] = {
        {"1働く", 2, "彼は、どこで働く"},   {"1を買う", 3, "彼は、どこで買う"},
        {"1行く", 2, "彼は、どこに行く"},   {"1住む", 2, "彼は、どこに住む"},
        {"1を置く", 3, "彼は、どこに置く"}, {"3来る", 2, "彼は、どこに来る"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verb);
        clause_testing::free_parts(&parts);
        verb(c.verb, c.type);
        add(before_verb, phrase(word("彼"), 20, "彼"), 94);
        WordNode* where = words.add("where", Entry{5, 0x0200, {61, 92}, "どこに"});
        where->sense->dict = 0;  // read from a dictionary: its Japanese counts
        add(after_verb, phrase(where, 23), 103);
        EXPECT_EQ(clause(), shown(c.expected));
    }
}

// A place preposition in に reads で where something is done, keeps に with
// a verb of being, going or putting, and over reads を with a verb of moving
// along.
TEST_F(Assembly, PlaceOfAnActionTakesDe) {
    struct Case {
        const char* verb;
        int type;
        const char* english;
        const char* preposition;
        const char* expected;
    } cases[] = {
        {"1眠る", 2, "on", "の上に", "猫は、ソファの上で眠る"},
        {"1眠る", 2, "under", "の下に", "猫は、ソファの下で眠る"},
        {"0ある", 2, "on", "の上に", "猫は、ソファの上にある"},
        {"1座る", 2, "on", "の上に", "猫は、ソファの上に座る"},
        {"1飛ぶ", 2, "over", "の上に", "猫は、ソファの上を飛ぶ"},
        {"1飛ぶ", 2, "on", "の上に", "猫は、ソファの上で飛ぶ"},
        {"1眠る", 2, "over", "の上に", "猫は、ソファの上に眠る"},
        {"1眠る", 2, "into", "の中に", "猫は、ソファの中に眠る"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.verb) + " " + c.english);
        clause_testing::free_parts(&parts);
        verb(c.verb, c.type);
        add(before_verb, phrase(word("猫"), 20, "猫"), 94);
        WordNode* w = words.add(c.english, Entry{9, 0, {}, c.preposition});
        w->sense->dict = 0;  // read from a dictionary: its Japanese counts
        PhraseNode* node = phrase(w, 24);
        add_child(node, phrase(word("ソファ"), 20, "ソファ"));
        add(after_verb, node, 103);
        EXPECT_EQ(clause(), shown(c.expected));
    }
}

// "three cups of coffee": the coffee counted in cups; "three boxes of
// apples" (no container with a counter) and a container without of stay.
TEST_F(Assembly, ContainersOfSomethingCountIt) {
    struct Case {
        const char* container;
        bool of;
        const char* expected;
    } cases[] = {
        {"カップ", true, "彼は、3杯のコーヒーを飲む"},
        {"箱", true, "彼は、コーヒーの3個の箱を飲む"},
        {"カップ", false, "彼は、3個のカップを飲む"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.container);
        clause_testing::free_parts(&parts);
        verb("1を飲む", 3);
        add(before_verb, phrase(word("彼"), 20, "彼"), 156);
        std::strcpy(syntax.pattern_slots[157].particle, "を");
        PhraseNode* number = phrase(word("3"), 20, "3個の");
        WordNode* cups = words.add("cups", Entry{1, 0x0010, {}, c.container});
        cups->sense->dict = 0;  // read from a dictionary: its Japanese counts
        PhraseNode* noun = phrase(cups, 0);
        number->next = noun;
        noun->prev = number;
        add(after_verb, number, 157);
        if (c.of) {
            WordNode* of = words.add("of", Entry{9, 0, {}, "の"});
            of->sense->dict = 0;
            PhraseNode* node = phrase(of, 24);
            add_child(node, phrase(word("コーヒー"), 20, "コーヒー"));
            add(after_verb, node, 157);
        }
        EXPECT_EQ(clause(), shown(c.expected));
    }
}

// A place phrase in the slot of a noun tells about the noun (the dog under
// the table), so it takes no で from the verb: it reads before the noun in
// its adnominal form (の下の).
TEST_F(Assembly, PlaceOfANounKeepsNi) {
    verb("1眠る", 2);
    add(before_verb, phrase(word("犬"), 20, "犬"), 94);
    WordNode* under = words.add("under", Entry{9, 0, {}, "の下に"});
    under->sense->dict = 0;  // read from a dictionary: its Japanese counts
    PhraseNode* node = phrase(under, 24);
    add_child(node, phrase(word("テーブル"), 20, "テーブル"));
    add(before_verb, node, 94);
    EXPECT_EQ(clause(), shown("テーブルの下の犬は、眠る"));
}

// "one of": 1人 of people, 1つ of things; "one" alone keeps its text.
TEST_F(Assembly, OneOfPeopleIsHitori) {
    struct Case {
        int attr;  // of the object; -1: no of-phrase
        const char* expected;
    } cases[] = {
        {0x0002, "友達の1人は、来る"},
        {0x0010, "友達の1つは、来る"},
        {-1, "人は、来る"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attr);
        clause_testing::free_parts(&parts);
        verb("3来る", 2);
        add(before_verb, phrase(words.add("One", Entry{3, 0x0002, {40, 45}, "人"}), 20, "人"), 94);
        if (c.attr >= 0) {
            WordNode* of = words.add("of", Entry{9, 0, {}, "の"});
            of->sense->dict = 0;  // read from a dictionary: its Japanese counts
            PhraseNode* node = phrase(of, 24);
            add_child(node, phrase(words.add("friends", Entry{1, c.attr, {}, "友達"}), 20, "友達"));
            add(before_verb, node, 94);
        }
        EXPECT_EQ(clause(), shown(c.expected));
    }
}

// A question word of time, place, reason or manner goes before the objects,
// with whatever shares its slot; one that already stands first stays.
TEST_F(Assembly, WhAdverbStandsBeforeTheObjects) {
    verb("4を勉強する", 3);
    add(before_verb, phrase(word("あなた"), 20, "あなた"), 212);
    std::strcpy(syntax.pattern_slots[213].particle, "を");
    add(after_verb, phrase(word("英語"), 20, "英語"), 213);
    add(after_verb, phrase(word("なぜ"), 23, "なぜ"), 211);
    add(after_verb, phrase(word(""), 25, ""), 211);
    EXPECT_EQ(clause(), shown("あなたは、なぜ英語を勉強する"));

    clause_testing::free_parts(&parts);
    verb("1行く", 2);
    add(before_verb, phrase(word("彼"), 20, "彼"), 100);
    add(after_verb, phrase(word("いつ"), 23, "いつ"), 99);
    EXPECT_EQ(clause(), shown("彼は、いつ行く"));
}

TEST_F(Assembly, SlotGroupsOfOneSideKeepTheirOrderAmongThemselves) {
    verb("2与える", 5);
    add(after_verb, phrase(word("メアリー"), 20, "メアリー"), 263);
    add(after_verb, phrase(word("公園で"), 24, "公園で"), 263);
    add(after_verb, phrase(word("本"), 20, "本"), 264);
    add(before_verb, phrase(word("ジョン"), 20, "ジョン"), 262);
    EXPECT_EQ(clause(), shown("ジョンは、公園でメアリーに本を与える"));
}

TEST_F(Assembly, ParticleAndCommaDependOnTheSlotAndTheClauseKind) {
    struct Case {
        ClauseMode mode;
        std::uint16_t clause_bits;
        int slot;
        const char* expected;
    };
    const Case cases[] = {
        {sentence_mode, 0, 94, "彼は、泳ぐ"},
        {nested | subject_expected, 0, 94, "彼が泳ぐ"},
        {sentence_mode, ClauseFlags::inverted, 94, "彼が泳ぐ"},
        {sentence_mode, 0, 103, "彼泳ぐ"},   // a slot without particle: no comma either
        {sentence_mode, 0, 34, "彼が泳ぐ"},  // が marks no topic: no comma
    };
    for (const Case& c : cases) {
        clause_testing::free_parts(&parts);
        flags = ClauseFlags{};
        flags.clause_flags = c.clause_bits;
        verb("1泳ぐ", 2);
        add(before_verb, phrase(word("彼"), 20, "彼"), c.slot);
        EXPECT_EQ(clause(c.mode), shown(c.expected)) << c.slot;
    }
}

TEST_F(Assembly, InvertedClauseMarksItsMovedSubjectWithGa) {
    // "There is a book": the subject came from after the verb and stands in
    // a slot whose particle is "は".
    verb("0ある", 2);
    flags.clause_flags = ClauseFlags::inverted;
    add(before_verb, phrase(word("本"), 20, "本"), 94);
    add(after_verb, phrase(word("そこに"), 26, "そこに"), 91);
    EXPECT_EQ(clause(), shown("本がそこにある"));
}

TEST_F(Assembly, SecondInfinitiveOfAGroupReadsAsPurpose) {
    add(after_verb, phrase(word("泳ぐ"), 95, "泳ぐ"), 181);
    add(after_verb, phrase(word("勝つ"), 95, "勝つ"), 181);
    add(after_verb, phrase(word("走る"), 95, "走る"), 181);
    EXPECT_EQ(group_of(after_verb), shown("走るために勝つために泳ぐこと"));
    EXPECT_EQ(parts.list[after_verb].head->node->category, 95);
    EXPECT_EQ(parts.list[after_verb].tail->node->category, 96);
}

TEST_F(Assembly, GroupEndsAtTheFirstLinkOfAnotherSlot) {
    add(after_verb, phrase(word("A"), 20, "A"), 5);
    add(after_verb, phrase(word("B"), 24, "B"), 5);
    add(after_verb, phrase(word("C"), 20, "C"), 6);
    PhraseLink* position = parts.list[after_verb].head;
    char* first = group_text(&position);
    EXPECT_EQ(std::string(first), "BA");
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position, parts.list[after_verb].tail);
    char* second = group_text(&position);
    EXPECT_EQ(std::string(second), "C");
    EXPECT_EQ(position, nullptr);
    std::free(first);
    std::free(second);
}

TEST_F(Assembly, SentenceInitialGroupKeepsEnglishOrder) {
    add(before_verb, phrase(word("A"), 29, "A"), 59);
    add(before_verb, phrase(word("B"), 24, "B"), 59);
    EXPECT_EQ(group_of(before_verb), "AB");
}

TEST_F(Assembly, NominalSuffixes) {
    struct Case {
        int category;
        int next_category;  // -1: no next sibling
        const char* expected;
    };
    const Case cases[] = {
        {80, -1, "Xこと"}, {95, -1, "Xこと"},  {96, -1, "Xために"}, {97, -1, "Xための"},
        {20, -1, "X"},     {20, 80, "XYこと"}, {20, 95, "XY"},      {24, -1, "X"},
    };
    for (const Case& c : cases) {
        PhraseNode* p = phrase(word("X"), c.category, "X");
        if (c.next_category >= 0) clause_testing::then(p, phrase(word("Y"), c.next_category, "Y"));
        char* text = phrase_text(p);
        EXPECT_EQ(shown(text), shown(c.expected)) << c.category << " " << c.next_category;
        std::free(text);
        free_phrase_tree(p);
    }
}

TEST_F(Assembly, PairedPhrasesAreFramedByTheExpressionPieces) {
    // "both A and B" registered as an expression whose Japanese is cut into
    // three pieces at the markers.
    WordNode* both = words.add("both", Entry{8, 0, {98}, ""});
    WordNode* and_word = words.add("and", Entry{8, 0, {98}, ""});
    Words::join(both, and_word, "both~and", Entry{8, 0, {98}, "P~Q~R"});
    add(after_verb, phrase(both, 27, "A"), 7, 1);
    add(after_verb, phrase(and_word, 27, "B"), 7, 2);
    EXPECT_EQ(group_of(after_verb), "PAQBR");

    // With one marker only the first piece exists; the others read as
    // nothing.
    clause_testing::free_parts(&parts);
    WordNode* either = words.add("either", Entry{8, 0, {98}, ""});
    WordNode* or_word = words.add("or", Entry{8, 0, {98}, ""});
    Words::join(either, or_word, "either~or", Entry{8, 0, {98}, "P~Q"});
    add(after_verb, phrase(either, 27, "A"), 7, 1);
    add(after_verb, phrase(or_word, 27, "B"), 7, 2);
    EXPECT_EQ(group_of(after_verb), "PAB");

    // A word without an expression is read unframed.
    PhraseLink link;
    link.pair_number = 2;
    link.node = phrase(word("x"), 27, "x");
    char* plain = paired_text("T", &link);
    EXPECT_EQ(std::string(plain), "T");
    std::free(plain);
    free_phrase_tree(link.node);
}

}  // namespace
}  // namespace ej
