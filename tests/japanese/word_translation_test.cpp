// The verb group's Japanese, expression pieces, and the word-by-word
// translation, on sentences built in memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "japanese/japanese.h"
#include "japanese/word_fixture.h"
#include "platform/platform.h"

namespace ej {
namespace {

using testing::Owned;
using testing::Words;

constexpr int K = 75, L = 76, M = 77, Q = 81, b = 98;

const DictEntry* entry_of(const WordNode* w) {
    return w->sense->entry;
}

std::string verb_group(WordNode* first, WordNode* last, ClauseFlags* flags, const DictEntry* E) {
    VerbGroup g;
    g.first = first;
    g.last = last;
    Owned text(translate_verb_group(&g, flags, E));
    return text.str();
}

TEST(TranslateVerbGroup, TenseFromTheCodesInOrder) {
    struct Case {
        const char* name;
        std::initializer_list<int> aux_codes;  // empty: no auxiliary
        int aux_pos;
        std::initializer_list<int> verb_codes;
        bool past_already;
        const char* expected;
        bool past_after;
    };
    const Case cases[] = {
        {"analysis set past; codes not consulted", {L}, pos_auxiliary, {L}, true, "走った", true},
        {"auxiliary past wins over verb base", {M}, pos_auxiliary, {K}, false, "走った", true},
        {"auxiliary present wins over verb past", {L}, pos_auxiliary, {M}, false, "走る", false},
        {"Q decides the present", {Q}, pos_auxiliary, {M}, false, "走る", false},
        {"K then M on one word: past", {}, 0, {K, M}, false, "走った", true},
        {"K only: present", {}, 0, {K}, false, "走る", false},
        {"M only: past", {}, 0, {M}, false, "走った", true},
        {"no deciding code leaves the mark open", {82}, pos_auxiliary, {M}, false, "走った", true},
        {"base form on the auxiliary closes the mark",
         {K},
         pos_auxiliary,
         {M},
         false,
         "走る",
         false},
        {"a non-verb word is not consulted", {M}, pos_noun, {K}, false, "走る", false},
        {"no codes at all: present", {}, 0, {}, false, "走る", false},
    };
    for (const Case& c : cases) {
        Words words;
        WordNode* aux = nullptr;
        if (c.aux_pos != 0) aux = words.add("did", c.aux_pos, "", c.aux_codes);
        WordNode* verb = words.add("run", pos_verb, "1走る", c.verb_codes, 2);
        ClauseFlags flags;
        if (c.past_already) flags.clause_flags = ClauseFlags::past;
        std::string got = verb_group(aux ? aux : verb, verb, &flags, entry_of(verb));
        EXPECT_EQ(got, c.expected) << c.name << ": " << sjis_to_utf8(got);
        EXPECT_EQ((flags.clause_flags & ClauseFlags::past) != 0, c.past_after) << c.name;
    }
}

TEST(TranslateVerbGroup, FlagsOfTheClauseReachTheVerb) {
    Words words;
    WordNode* aux = words.add("did", pos_auxiliary, "", {M});
    WordNode* verb = words.add("run", pos_verb, "1走る", {K}, 2);
    ClauseFlags flags;
    flags.verb_flags = ClauseFlags::negative;
    EXPECT_EQ(verb_group(aux, verb, &flags, entry_of(verb)), "走らなかった");
}

TEST(TranslateVerbGroup, AdverbsInTheGroup) {
    struct Case {
        const char* name;
        std::initializer_list<int> first_codes;
        std::initializer_list<int> second_codes;
        const char* expected;
    };
    const Case cases[] = {
        {"both rendered", {60}, {60}, "速くよく走る"},
        {"first carries 16: neither", {16}, {60}, "走る"},
        {"second carries 16: only the first", {60}, {16}, "速く走る"},
    };
    for (const Case& c : cases) {
        Words words;
        WordNode* first = words.add("fast", pos_adverb, "速い", c.first_codes);
        words.add("well", pos_adverb, "よい", c.second_codes);
        WordNode* verb = words.add("run", pos_verb, "1走る", {K}, 2);
        ClauseFlags flags;
        std::string got = verb_group(first, verb, &flags, entry_of(verb));
        EXPECT_EQ(got, c.expected) << c.name << ": " << sjis_to_utf8(got);
    }
}

TEST(TranslateVerbGroup, AdverbsThatRenderNothing) {
    Words words;
    WordNode* own = words.add("up", pos_adverb, "上に");
    own->flags |= own_sense;  // a word of the verb's own expression
    WordNode* own_inserted = words.add("still", pos_adverb, "静かな");
    own_inserted->flags |= own_sense | inserted;  // rendered: inserted wins
    WordNode* verb = words.add("run", pos_verb, "1走る", {K}, 2);
    ClauseFlags flags;
    EXPECT_EQ(verb_group(own, verb, &flags, entry_of(verb)), "静かに走る");
}

// A word no dictionary holds that a rule took into the group has no
// Japanese; it is written in English in its place, so it does not vanish.
TEST(TranslateVerbGroup, AnUnknownWordOfTheGroupStaysInEnglish) {
    Words words;
    WordNode* unknown = words.add_literal("quickly");
    unknown->sense->entry = testing::make_entry(pos_adverb, "");
    WordNode* verb = words.add("run", pos_verb, "1走る", {K}, 2);
    ClauseFlags flags;
    EXPECT_EQ(verb_group(unknown, verb, &flags, entry_of(verb)), "quickly走る");
}

TEST(TranslateVerbGroup, AnAdverbialExpressionIsRenderedOnce) {
    Words words;
    WordNode* at = words.add("at", pos_preposition, "で");
    WordNode* once = words.add("once", pos_adverb, "一度");
    words.expression(at, once, pos_adverb, "すぐの");
    WordNode* verb = words.add("run", pos_verb, "1走る", {K}, 2);
    ClauseFlags flags;
    EXPECT_EQ(verb_group(at, verb, &flags, entry_of(verb)), "すぐに走る");
}

TEST(TranslateVerbGroup, ExpressionPieceFollowsTheVerb) {
    Words words;
    WordNode* pick = words.add("pick", pos_verb, "1拾う", {K, M}, 2);
    WordNode* up = words.add("up", pos_adverb, "上");
    words.expression(pick, up, pos_verb, "~あげて~しまう", {b}, 2);
    pick->flags |= own_sense;  // the clause's verb, set by the analysis
    ClauseFlags flags;
    // The verb's own codes decide the past; "up" carries the expression's
    // code 98 and contributes the middle piece after the verb.
    std::string got = verb_group(pick, up, &flags, entry_of(pick));
    EXPECT_EQ(got, "拾ったあげて") << sjis_to_utf8(got);
}

TEST(TranslateVerbGroup, ParticleOfTypesOneAndThreeIsLeftOut) {
    struct Case {
        std::uint16_t type;
        const char* japanese;
        const char* expected;
    };
    const Case cases[] = {
        {3, "1を読む", "読む"}, {1, "0にである", "である"},
        {2, "1読む", "読む"},   {4, "4勉強する", "勉強する"},
        {3, "1", ""},           {3, "1を", ""},
    };
    for (const Case& c : cases) {
        Words words;
        WordNode* verb = words.add("read", pos_verb, c.japanese, {K}, c.type);
        ClauseFlags flags;
        std::string got = verb_group(verb, verb, &flags, entry_of(verb));
        EXPECT_EQ(got, c.expected) << sjis_to_utf8(c.japanese) << ": " << sjis_to_utf8(got);
    }
}

TEST(TranslateVerbGroup, WalkStopsAtTheLastWord) {
    Words words;
    WordNode* verb = words.add("runs", pos_verb, "1走る", {L}, 2);
    words.add("fast", pos_adverb, "速い");  // after the group: not part of it
    ClauseFlags flags;
    EXPECT_EQ(verb_group(verb, verb, &flags, entry_of(verb)), "走る");
}

std::string pieces_of(const char* japanese, const char* start0 = nullptr) {
    Words words;
    WordNode* a = words.add("a", pos_verb, "");
    WordNode* z = words.add("z", pos_verb, "");
    ExpressionSpan* span = words.expression(a, z, pos_verb, "");
    std::strncpy(span->sense->entry->japanese, japanese, 31);
    char* pieces[3] = {start0 ? append_text(nullptr, start0) : nullptr, nullptr, nullptr};
    split_expression_text(pieces, span);
    std::string out;
    for (char*& p : pieces) {
        out += p ? std::string("[") + p + "]" : std::string("-");
        std::free(p);
    }
    return out;
}

TEST(SplitExpressionText, Pieces) {
    struct Case {
        const char* japanese;
        const char* expected;
    };
    const Case cases[] = {
        {"前~中~後", "[前][中][後]"},
        {"前~後", "[前]--"},  // one marker: only the first piece
        {"~中~", "-[中]-"},
        {"~~後", "--[後]"},
        {"前~~", "[前]--"},
        {"全部", "---"},
        {"", "---"},
        // A marker byte inside a double-byte character ("ミ" is 83 7E) is
        // not a marker.
        {"ミルク~を~", "[ミルク][を]-"},
        {"~ミ~ミ", "-[ミ][ミ]"},
    };
    for (const Case& c : cases) {
        std::string got = pieces_of(c.japanese);
        EXPECT_EQ(got, c.expected) << sjis_to_utf8(c.japanese) << ": " << sjis_to_utf8(got);
    }
    // Pieces are appended to what the elements already hold.
    EXPECT_EQ(pieces_of("前~中~後", "既に"), "[既に前][中][後]");
    EXPECT_EQ(pieces_of("~中~後", "既に"), "[既に][中][後]");
    char* none[3] = {nullptr, nullptr, nullptr};
    split_expression_text(none, nullptr);
    EXPECT_EQ(none[0], nullptr);
}

TEST(WordsText, JoinsTheWordsTexts) {
    Words words;
    WordNode* he = words.add("He", pos_pronoun, "彼は");
    words.add("studies", pos_verb, "4勉強する", {L}, 2);
    words.add("reads", pos_verb, "1を読む", {L}, 3);
    words.add_literal("{IBM}");
    words.add_unlinked("Xyz");
    Owned all(words_text(he, nullptr));
    EXPECT_EQ(all.str(), "彼は勉強するを読む{IBM}Xyz") << sjis_to_utf8(all.str());
    Owned part(words_text(he->next, he->next->next));
    EXPECT_EQ(part.str(), "勉強する");
    EXPECT_EQ(words_text(he, he), nullptr);
    EXPECT_EQ(words_text(nullptr, nullptr), nullptr);
}

TEST(WordsText, AnExpressionIsReadOnce) {
    Words words;
    WordNode* in = words.add("in", pos_preposition, "中");
    WordNode* front = words.add("front", pos_noun, "前");
    WordNode* of = words.add("of", pos_preposition, "の");
    words.expression(in, of, pos_preposition, "の前に");
    words.add("me", pos_pronoun, "私");
    Owned got(words_text(in, nullptr));
    EXPECT_EQ(got.str(), "の前に私");
    // A range starting inside the expression still reads it once.
    Owned inside(words_text(front, nullptr));
    EXPECT_EQ(inside.str(), "の前に私");
    // A stop word inside the expression ends the range there.
    Owned cut(words_text(in, of));
    EXPECT_EQ(cut.str(), "の前に");
}

TEST(WordByWord, WithoutVerbGroupTheRangeIsJoined) {
    Words words;
    WordNode* first = words.add("Hello", pos_interjection, "こんにちは");
    words.add_literal("{Bob}");
    WordRange range{first, nullptr};
    VerbGroup none;
    Owned got(word_by_word(&range, &none));
    EXPECT_EQ(got.str(), "こんにちは{Bob}");
    Owned null_group(word_by_word(&range, nullptr));
    EXPECT_EQ(null_group.str(), "こんにちは{Bob}");
    WordRange empty{first, first};
    EXPECT_EQ(word_by_word(&empty, &none), nullptr);
}

TEST(WordByWord, BeforeCommaAfterThenTheVerbGroup) {
    Words words;
    WordNode* he = words.add("He", pos_pronoun, "彼は");
    WordNode* did = words.add("did", pos_auxiliary, "", {M});
    WordNode* verb = words.add("read", pos_verb, "1を読む", {K}, 3);
    words.add("books", pos_noun, "本");
    words.add_unlinked("quickly");
    WordRange range{he, nullptr};
    VerbGroup g{did, verb, verb};
    Owned got(word_by_word(&range, &g));
    EXPECT_EQ(got.str(), "彼は、本quickly読んだ") << sjis_to_utf8(got.str());
}

TEST(WordByWord, NoCommaWithoutWordsBeforeTheGroup) {
    Words words;
    WordNode* verb = words.add("Read", pos_verb, "1を読む", {K}, 3);
    words.add("books", pos_noun, "本");
    WordRange range{verb, nullptr};
    VerbGroup g{verb, verb, verb};
    Owned got(word_by_word(&range, &g));
    EXPECT_EQ(got.str(), "本読む");
}

TEST(WordByWord, TheAnalysisFlagsAreNotUsed) {
    // The verb group is conjugated with fresh flags: only the codes count.
    Words words;
    WordNode* verb = words.add("ran", pos_verb, "1走る", {M}, 2);
    WordRange range{verb, nullptr};
    VerbGroup g{verb, verb, verb};
    Owned got(word_by_word(&range, &g));
    EXPECT_EQ(got.str(), "走った");
}

TEST(WordByWord, AVerbWhoseEntryIsNoVerbIsReadAsWords) {
    Words words;
    WordNode* he = words.add("he", pos_pronoun, "彼");
    WordNode* is = words.add("is", pos_auxiliary, "0である", {L});
    words.add("here", pos_adverb, "ここに");
    WordRange range{he, nullptr};
    VerbGroup g{is, is, is};
    Owned got(word_by_word(&range, &g));
    EXPECT_EQ(got.str(), "彼、ここに0である");
}

TEST(WordByWord, TheVerbsExpressionEntryDecides) {
    Words words;
    WordNode* we = words.add("we", pos_pronoun, "我々は");
    WordNode* give = words.add("give", pos_verb, "1与える", {K}, 3);
    WordNode* up = words.add("up", pos_adverb, "上に");
    words.expression(give, up, pos_verb, "2をあきらめる", {M}, 3);
    WordRange range{we, nullptr};
    VerbGroup g{give, up, give};
    Owned got(word_by_word(&range, &g));
    // The expression's entry is the verb; its code gives the past.
    EXPECT_EQ(got.str(), "我々は、あきらめた") << sjis_to_utf8(got.str());
}

TEST(WordByWord, VerbGroupWithoutLastOrVerb) {
    Words words;
    WordNode* he = words.add("he", pos_pronoun, "彼");
    WordNode* runs = words.add("runs", pos_verb, "1走る", {L}, 2);
    words.add("far", pos_adverb, "遠く");
    WordRange range{he, nullptr};
    VerbGroup no_last{runs, nullptr, runs};
    Owned a(word_by_word(&range, &no_last));
    EXPECT_EQ(a.str(), "彼走る遠く");
    VerbGroup no_verb{runs, runs, nullptr};
    Owned c(word_by_word(&range, &no_verb));
    EXPECT_EQ(c.str(), "彼、遠く走る");
}

TEST(TranslateVerbGroup, EmptyGroupOrNoEntry) {
    Words words;
    WordNode* verb = words.add("run", pos_verb, "1走る", {M}, 2);
    VerbGroup empty;
    Owned bare(translate_verb_group(&empty, nullptr, verb->sense->entry));
    EXPECT_EQ(bare.str(), "走る");  // no word: no code decides the past
    VerbGroup g{verb, verb, verb};
    ClauseFlags flags;
    Owned no_entry(translate_verb_group(&g, &flags, nullptr));
    EXPECT_EQ(no_entry.str(), "");  // never null
    EXPECT_NE(flags.clause_flags & ClauseFlags::past, 0);
}

}  // namespace
}  // namespace ej

namespace ej {
namespace {

// The fallback writes what a reader can take apart: no doubled comma, a blank
// between two words that stay in English, an ordinal as 番目 (not run into a
// following number), a plural of a number word as many of it.
TEST(WordByWord, OutputThatReadsApart) {
    {
        Words words;
        WordNode* yes = words.add("Yes", pos_interjection, "はい");
        WordNode* comma_word = words.add(",", pos_conjunction, "、", {31});
        comma_word->flags |= comma;
        WordNode* verb = words.add("came", pos_verb, "3来る", {M}, 2);
        WordNode* comma_after = words.add(",", pos_conjunction, "、", {31});
        comma_after->flags |= comma;
        words.add("I", pos_pronoun, "私");
        WordRange range{yes, nullptr};
        VerbGroup g{verb, verb, verb};
        Owned got(word_by_word(&range, &g));
        EXPECT_EQ(got.str(), "はい、私来た") << "commas: " << sjis_to_utf8(got.str());
    }
    {
        Words words;
        WordNode* first = words.add_literal("government");
        words.add_literal("announced");
        words.add("plan", pos_noun, "計画");
        words.add_literal("today");
        Owned got(words_text(first, nullptr));
        EXPECT_EQ(got.str(), "government announced計画today") << sjis_to_utf8(got.str());
    }
    {
        Words words;
        WordNode* first = words.add("first", pos_adjective, "1", {51, 58});
        words.add_literal("3");
        words.add("books", pos_noun, "本");
        Owned got(words_text(first, nullptr));
        EXPECT_EQ(got.str(), "最初3本") << sjis_to_utf8(got.str());
    }
    {
        Words words;
        WordNode* thousands = words.add("thousand", pos_adjective, "1000", {51, 57});
        words.add_suffix(thousands, "s", "", 0);
        words.add("of", pos_preposition, "の");
        words.add("people", pos_noun, "人々");
        Owned got(words_text(thousands, nullptr));
        EXPECT_EQ(got.str(), "何千もの人々") << sjis_to_utf8(got.str());
        // The singular is the number itself.
        Words one;
        WordNode* thousand = one.add("thousand", pos_adjective, "1000", {51, 57});
        Owned plain(words_text(thousand, nullptr));
        EXPECT_EQ(plain.str(), "1000");
    }
}

// Two pieces meet with a blank only where both are ASCII letters or digits;
// a Shift-JIS trail byte that looks like a letter is no letter.
TEST(AppendPiece, ABlankOnlyBetweenEnglishWords) {
    struct Case {
        const char* s;
        const char* piece;
        const char* expected;
    };
    const Case cases[] = {
        {"Bob", "Smith", "Bob Smith"},
        {"Bob", "の犬", "Bobの犬"},
        {"犬", "Bob", "犬Bob"},
        {"ソ", "Bob", "ソBob"},  // ソ is 83 5C; ミ is 83 7E: trail bytes
        {"ミ", "x", "ミx"},
        {"", "Bob", "Bob"},
        {"3", "4", "3 4"},
    };
    for (const Case& c : cases) {
        char* got = append_piece(append_text(nullptr, c.s), c.piece);
        EXPECT_STREQ(got, c.expected) << sjis_to_utf8(c.s) << " + " << sjis_to_utf8(c.piece);
        std::free(got);
    }
}

}  // namespace
}  // namespace ej

namespace ej {
namespace {

// The fallback keeps what the words of the verb group say: a negation word
// and the first modal code of an auxiliary, not the flags of an analysis.
TEST(WordByWord, TheGroupsNegationAndModalAreKept) {
    struct Case {
        std::initializer_list<int> aux_codes;
        bool with_not;
        const char* expected;
    };
    const Case cases[] = {
        {{13, 77}, true, "彼は、本読まなかった"},               // did not read
        {{13, 82, 81}, true, "彼は、本読めない"},               // cannot read
        {{13, 84, 81}, false, "彼は、本読まなければならない"},  // must read
        {{13, 84, 81}, true, "彼は、本読んではいけない"},       // must not read
        {{13, 76}, false, "彼は、本読む"},                      // does read
        {{13, 83, 81}, false, "彼は、本読んでもよい"},          // may read
        {{13, 83, 81}, true, "彼は、本読んではいけない"},       // may not read
    };
    for (const Case& c : cases) {
        Words words;
        WordNode* he = words.add("He", pos_pronoun, "彼は");
        WordNode* aux = words.add("aux", pos_auxiliary, "", c.aux_codes);
        if (c.with_not) words.add("not", pos_adverb, "", {14});
        WordNode* verb = words.add("read", pos_verb, "1を読む", {K}, 3);
        words.add("books", pos_noun, "本");
        WordRange range{he, nullptr};
        VerbGroup g{aux, verb, verb};
        Owned got(word_by_word(&range, &g));
        EXPECT_EQ(got.str(), c.expected) << sjis_to_utf8(got.str());
    }
}

// Word by word as in an analysed clause, "may be" says what is possible.
TEST(WordByWord, MayBeIsWhatIsPossible) {
    for (bool with_not : {false, true}) {
        Words words;
        WordNode* it = words.add("It", pos_pronoun, "それは");
        WordNode* may = words.add("may", pos_auxiliary, "", {13, 83, 81});
        if (with_not) words.add("not", pos_adverb, "", {14});
        WordNode* be = words.add("be", pos_verb, "0である", {K}, 1);
        std::strncpy(be->sense->entry->base_form, "be", sizeof be->sense->entry->base_form);
        words.add("true", pos_adjective, "本当の");
        WordRange range{it, nullptr};
        VerbGroup g{may, be, be};
        Owned got(word_by_word(&range, &g));
        const std::string text = got.str();
        const std::string tail = with_not ? "ないかもしれない" : "あるかもしれない";
        ASSERT_GE(text.size(), tail.size());
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << sjis_to_utf8(text);
    }
}

// A negated obligation from "have to" or "need not" is lifted (なくてもよい);
// one from another auxiliary (must not) stays a prohibition.
TEST(LiftNegatedObligation, OnlyAnExpressionLedByHaveOrNeed) {
    struct Case {
        const char* lead;
        const char* base;
        bool expression;
        bool lifted;
    };
    const Case cases[] = {
        {"have", "have", true, true},
        {"need", "need", true, true},
        {"ought", "ought", true, false},
        {"must", "must", false, false},
    };
    for (const Case& c : cases) {
        Words words;
        WordNode* lead = words.add(c.lead, pos_verb, "", {13});
        std::snprintf(lead->sense->entry->base_form, sizeof lead->sense->entry->base_form, "%s",
                      c.base);
        WordNode* to = words.add("to", pos_preposition, "に");
        if (c.expression) words.expression(lead, to, pos_auxiliary, "-", {13, 84, 81});
        VerbGroup g{lead, to, to};
        ClauseFlags flags;
        flags.verb_flags = ClauseFlags::obligation | ClauseFlags::negative;
        lift_negated_obligation(&g, &flags);
        EXPECT_EQ((flags.verb_flags & ClauseFlags::permission) != 0, c.lifted) << c.lead;
        EXPECT_EQ((flags.verb_flags & ClauseFlags::obligation) != 0, !c.lifted) << c.lead;
        EXPECT_NE(flags.verb_flags & ClauseFlags::negative, 0) << c.lead;
    }
}

// Word by word, what can be seen locally is put in Japanese order: a
// preposition after its noun phrase, "X of Y" as Y の X (also with nouns
// joined by and), and a verb where English has a noun reads as a noun and
// is no verb group.
TEST(WordByWord, LocalPhrasesInJapaneseOrder) {
    {
        Words words;
        WordNode* the = words.add("the", pos_article, "", {37});
        words.add("colour", pos_noun, "色");
        words.add("of", pos_preposition, "の");
        words.add("the", pos_article, "", {37});
        words.add("sky", pos_noun, "空");
        WordRange range{the, nullptr};
        Owned got(word_by_word(&range, nullptr));
        EXPECT_EQ(got.str(), "空の色") << sjis_to_utf8(got.str());
    }
    {
        Words words;
        WordNode* books = words.add("books", pos_noun, "本");
        words.add("in", pos_preposition, "で");
        words.add("the", pos_article, "", {37});
        words.add("room", pos_noun, "部屋");
        words.add("upward", pos_adverb, "上方へ", {60});
        // Without a verb the words are a noun phrase: 部屋の本; before a
        // verb group the preposition stays adverbial.
        WordRange range{books, nullptr};
        Owned got(word_by_word(&range, nullptr));
        EXPECT_EQ(got.str(), "部屋の本上方へ") << sjis_to_utf8(got.str());
        WordNode* lie = words.add("lie", pos_verb, "1ある", {75, 76}, 2);
        VerbGroup g{lie, lie, lie};
        Owned clause(word_by_word(&range, &g));
        EXPECT_EQ(clause.str(), "本部屋で上方へ、ある") << sjis_to_utf8(clause.str());
    }
    {
        // like before its noun phrase: のような, not のようの.
        Words words;
        WordNode* voice = words.add("voice", pos_noun, "声");
        words.add("like", pos_preposition, "のように");
        words.add("a", pos_article, "", {37});
        words.add("bell", pos_noun, "鈴");
        WordRange range{voice, nullptr};
        Owned got(word_by_word(&range, nullptr));
        EXPECT_EQ(got.str(), "鈴のような声") << sjis_to_utf8(got.str());
    }
    {
        Words words;
        WordNode* duties = words.add("duties", pos_noun, "義務");
        words.add("of", pos_preposition, "の");
        words.add("time", pos_noun, "時間");
        words.add("and", pos_conjunction, "と", {90});
        words.add("energy", pos_noun, "エネルギー");
        WordRange range{duties, nullptr};
        Owned got(word_by_word(&range, nullptr));
        EXPECT_EQ(got.str(), "時間とエネルギーの義務") << sjis_to_utf8(got.str());
    }
    {
        // under the terms of this License: the object of "under" takes the
        // "of" phrase with it, and after the determiner "this" the word left
        // on its verb sense is a noun: この免許の用語の下に.
        Words words;
        WordNode* under = words.add("under", pos_preposition, "の下に");
        words.add("the", pos_article, "", {37});
        words.add("terms", pos_noun, "用語");
        words.add("of", pos_preposition, "の");
        words.add("this", pos_adjective, "この", {50});
        WordNode* license = words.add("License", pos_verb, "4を免許する", {75, 76}, 3);
        EXPECT_TRUE(in_noun_position(license));
        WordRange range{under, nullptr};
        Owned got(word_by_word(&range, nullptr));
        EXPECT_EQ(got.str(), "この免許の用語の下に") << sjis_to_utf8(got.str());
    }
    {
        // a covered work: a participle with a key of its own (codes of the
        // past and the participle) stays a verb form before its noun; it is
        // no noun 覆い, and what is covered is the work (覆われた).
        Words words;
        WordNode* a = words.add("a", pos_article, "");
        WordNode* covered = words.add("covered", pos_verb, "1を覆う", {77, 78}, 3);
        words.add("work", pos_noun, "仕事");
        EXPECT_TRUE(in_noun_position(covered));
        Owned got(words_text(a, nullptr));
        EXPECT_EQ(got.str().find("覆い"), std::string::npos) << sjis_to_utf8(got.str());
        EXPECT_EQ(got.str(), "覆われた仕事") << sjis_to_utf8(got.str());
    }
    {
        // A past participle before its noun is done to the noun when its
        // verb takes an object in を, done by it otherwise; after a noun or a
        // pronoun it is a clause's verb and stays as it is. After a form of
        // "be" the two are one passive verb in the tense of "be".
        struct Case {
            const char* before;  // null: the participle begins the words
            int pos;
            const char* own;
            int code, second_code;
            const char* japanese;
            int type;
            const char* expected;
        } cases[] = {
            {"the", pos_article, "", 37, 0, "1を覆う", 3, "覆われた仕事"},
            {"his", pos_pronoun, "彼の", 40, 46, "1を覆う", 3, "彼の覆われた仕事"},
            {"convey", pos_verb, "1を伝える", 75, 76, "1を覆う", 3, "を伝える覆われた仕事"},
            {nullptr, 0, "", 0, 0, "1を覆う", 3, "覆われた仕事"},
            {"the", pos_article, "", 37, 0, "2落ちる", 2, "落ちた仕事"},
            {"the", pos_article, "", 37, 0, "2に触れる", 3, "触れた仕事"},
            {"he", pos_pronoun, "彼", 40, 45, "1を覆う", 3, "彼を覆う仕事"},
            {"is", pos_verb, "0である", 11, 76, "1を覆う", 3, "覆われる仕事"},
            {"was", pos_verb, "0である", 11, 77, "1を覆う", 3, "覆われた仕事"},
        };
        for (const Case& c : cases) {
            Words words;
            WordNode* first = nullptr;
            if (c.before != nullptr) {
                first = c.second_code != 0
                            ? words.add(c.before, c.pos, c.own, {c.code, c.second_code}, 1)
                            : words.add(c.before, c.pos, c.own, {c.code});
            }
            WordNode* covered = words.add("covered", pos_verb, c.japanese, {77, 78},
                                          static_cast<std::uint16_t>(c.type));
            if (first == nullptr) first = covered;
            words.add("work", pos_noun, "仕事");
            Owned got(words_text(first, nullptr));
            EXPECT_EQ(got.str(), c.expected)
                << (c.before != nullptr ? c.before : "") << " " << sjis_to_utf8(got.str());
        }
    }
    {
        // covered works: after a participle a word left on its verb sense
        // stands where English has a noun.
        Words words;
        words.add("convey", pos_verb, "1を伝える", {75, 76}, 3);
        words.add("covered", pos_verb, "1を覆う", {77, 78}, 3);
        WordNode* works = words.add("works", pos_verb, "1働く", {76}, 2);
        EXPECT_TRUE(in_noun_position(works));
    }
    {
        // a stretch of highway: the analysis left "stretch" as the group's
        // verb; after "a" it is a noun, 伸び.
        Words words;
        WordNode* a = words.add("a", pos_article, "");
        WordNode* stretch = words.add("stretch", pos_verb, "2伸びる", {75, 76}, 2);
        words.add("of", pos_preposition, "の");
        words.add("highway", pos_noun, "街道");
        EXPECT_TRUE(in_noun_position(stretch));
        WordRange range{a, nullptr};
        VerbGroup g{stretch, stretch, stretch};
        Owned got(word_by_word(&range, &g));
        EXPECT_EQ(got.str(), "街道の伸び") << sjis_to_utf8(got.str());
    }
    {
        // The noun of a verb: する verbs drop する, the others take their stem
        // form, a particle is left out.
        struct Case {
            const char* japanese;
            int type;
            const char* expected;
        } cases[] = {
            {"4破裂する", 2, "彼の破裂"},
            {"1遊ぶ", 2, "彼の遊び"},
            {"1を伸ばす", 3, "彼の伸ばし"},
            {"2伸びる", 2, "彼の伸び"},
        };
        for (const Case& c : cases) {
            Words words;
            WordNode* his = words.add("his", pos_pronoun, "彼の", {40, 46});
            words.add("burst", pos_verb, c.japanese, {75, 76}, static_cast<std::uint16_t>(c.type));
            Owned got(words_text(his, nullptr));
            EXPECT_EQ(got.str(), c.expected) << sjis_to_utf8(got.str());
        }
    }
    {
        // A possessive ending reads の, after a word no dictionary holds too.
        Words words;
        WordNode* moore = words.add_literal("Moore");
        words.add_suffix(moore, "'s", "", 0);
        WordNode* boy = words.add("boy", pos_noun, "少年");
        words.add_suffix(boy, "'s", "", 0);
        words.add("sculptures", pos_noun, "彫像");
        Owned got(words_text(moore, nullptr));
        EXPECT_EQ(got.str(), "Mooreの少年の彫像") << sjis_to_utf8(got.str());
    }
    {
        // After a noun the verb stays the clause's verb, read last.
        Words words;
        WordNode* he = words.add("he", pos_pronoun, "彼", {40, 45});
        WordNode* ran = words.add("ran", pos_verb, "1走る", {M}, 2);
        EXPECT_FALSE(in_noun_position(ran));
        words.add("to", pos_preposition, "に");
        words.add("school", pos_noun, "学校");
        WordRange range{he, nullptr};
        VerbGroup g{ran, ran, ran};
        Owned got(word_by_word(&range, &g));
        EXPECT_EQ(got.str(), "彼、学校に走った") << sjis_to_utf8(got.str());
    }
}

}  // namespace
}  // namespace ej
