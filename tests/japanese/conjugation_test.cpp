// Conjugation of verbs and the adverbial form, compared byte for byte with
// the Shift-JIS results.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/base.h"
#include "japanese/conjugation_table.h"
#include "japanese/japanese.h"
#include "platform/platform.h"

namespace ej {
namespace {

constexpr std::uint16_t CAU = ClauseFlags::causative;
constexpr std::uint16_t PAS = ClauseFlags::passive;
constexpr std::uint16_t NEG = ClauseFlags::negative;
constexpr std::uint16_t POT = ClauseFlags::potential;
constexpr std::uint16_t PER = ClauseFlags::permission;
constexpr std::uint16_t OBL = ClauseFlags::obligation;
constexpr std::uint16_t POS = ClauseFlags::possibility;
constexpr std::uint16_t CER = ClauseFlags::certainty;
constexpr std::uint16_t ADV = ClauseFlags::advice;
constexpr std::uint16_t INT = ClauseFlags::intention;
constexpr std::uint16_t DES = ClauseFlags::desire;
constexpr std::uint16_t PAST = ClauseFlags::past;
constexpr std::uint16_t IMP = ClauseFlags::imperative;
constexpr std::uint16_t SUG = ClauseFlags::suggestion;

struct VerbCase {
    const char* input;
    std::uint16_t verb_flags;
    std::uint16_t clause_flags;
    const char* expected;
};

// clang-format off
const VerbCase verb_cases[] = {
    // 1書く with the flags named.
    {"1書く", 0, 0, "書く"},
    {"1書く", NEG, 0, "書かない"},
    {"1書く", 0, PAST, "書いた"},
    {"1書く", NEG, PAST, "書かなかった"},
    {"1書く", CAU | PAS, 0, "書かせられる"},
    {"1書く", POT, 0, "書ける"},  // the potential of a godan verb is not its passive
    {"1書く", PAS, 0, "書かれる"},
    {"1書く", CAU, PAST, "書かせた"},
    {"1書く", PER, 0, "書いてもよい"},
    {"1書く", NEG | PER, 0, "書かなくてもよい"},
    {"1書く", PER, PAST, "書いてもよかった"},
    {"1書く", OBL, 0, "書かなければならない"},
    {"1書く", OBL, PAST, "書かなければならなかった"},
    {"1書く", 0, IMP, "書くこと"},
    {"1書く", NEG, IMP, "書かないこと"},
    {"1書く", NEG | POS | CER, IMP | PAST, "書かないこと"},
    {"1書く", POS, PAST, "書いたかもしれない"},
    {"1書く", CER, 0, "書くにちがいない"},
    // Other godan endings in the past, and the voiced ones.
    {"1泳ぐ", 0, PAST, "泳いだ"},
    {"1読む", 0, PAST, "読んだ"},
    {"1死ぬ", 0, PAST, "死んだ"},
    {"1遊ぶ", 0, PAST, "遊んだ"},
    {"1買う", 0, PAST, "買った"},
    {"1待つ", 0, PAST, "待った"},
    {"1取る", 0, PAST, "取った"},
    {"1話す", 0, PAST, "話した"},
    {"1行く", 0, PAST, "行った"},  // 行く alone takes "っ"
    {"1出て行く", 0, PAST, "出て行った"},
    {"1行く", PER, 0, "行ってもよい"},
    {"1行く", NEG, PAST, "行かなかった"},
    {"1泳ぐ", CAU, PAST, "泳がせた"},  // voiced only while the stem is bare
    {"1読む", NEG, PAST, "読まなかった"},
    // The irrealis of every godan row, through the negative, the passive
    // and the causative.
    {"1話す", NEG, 0, "話さない"},
    {"1話す", PAS, 0, "話される"},
    {"1話す", CAU, 0, "話させる"},
    {"1死ぬ", NEG, 0, "死なない"},
    {"1死ぬ", PAS, 0, "死なれる"},
    {"1死ぬ", CAU, 0, "死なせる"},
    {"1遊ぶ", NEG, 0, "遊ばない"},
    {"1遊ぶ", PAS, 0, "遊ばれる"},
    {"1遊ぶ", CAU, 0, "遊ばせる"},
    {"1待つ", NEG, 0, "待たない"},
    {"1待つ", PAS, 0, "待たれる"},
    {"1待つ", CAU, 0, "待たせる"},
    {"1買う", NEG, 0, "買わない"},
    {"1買う", PAS, 0, "買われる"},
    {"1買う", CAU, 0, "買わせる"},
    // A voiced godan verb takes "でもよ".
    {"1読む", PER, 0, "読んでもよい"},
    {"1泳ぐ", PER, 0, "泳いでもよい"},
    {"1書く", PER, 0, "書いてもよい"},
    // The potential of godan verbs: the conditional stem and an ichidan "る".
    {"1泳ぐ", POT, 0, "泳げる"},
    {"1泳ぐ", POT | NEG, 0, "泳げない"},
    {"1泳ぐ", POT, PAST, "泳げた"},
    {"1泳ぐ", POT | NEG, PAST, "泳げなかった"},
    {"1泳ぐ", PAS, 0, "泳がれる"},
    {"1泳ぐ", CAU | POT, 0, "泳がせられる"},  // after the causative: られる
    // "must not" forbids: the て-form and はいけない.
    {"1走る", NEG | OBL, 0, "走ってはいけない"},
    {"1泳ぐ", NEG | OBL, 0, "泳いではいけない"},
    {"1行く", NEG | OBL, 0, "行ってはいけない"},
    {"1走る", NEG | OBL, PAST, "走ってはいけなかった"},
    {"1走る", NEG | OBL, IMP, "走ってはいけないこと"},
    // "should" advises: the terminal form, べき and the copula, which takes
    // the negation and the tense; the voice stays on the verb.
    {"1書く", ADV, 0, "書くべきである"},
    {"1書く", ADV | NEG, 0, "書くべきではない"},
    {"1書く", ADV, PAST, "書くべきであった"},
    {"1泳ぐ", ADV | NEG, PAST, "泳ぐべきではなかった"},
    {"1行く", ADV, PAST, "行くべきであった"},
    {"2食べる", ADV | PAS, 0, "食べられるべきである"},
    {"4勉強する", ADV, 0, "勉強するべきである"},
    {"0である", ADV | NEG, 0, "であるべきではない"},
    // "be going to" means to do: つもり and the copula; its negative is
    // つもりはない.
    {"1書く", INT, 0, "書くつもりである"},
    {"1書く", INT, PAST, "書くつもりであった"},
    {"1書く", INT | NEG, 0, "書くつもりはない"},
    {"2食べる", INT | NEG, PAST, "食べるつもりはなかった"},
    {"4勉強する", INT, 0, "勉強するつもりである"},
    // "want to" is the continuative and たい, which conjugates as an
    // adjective: たくない, たかった, たくなかった.
    {"1書く", DES, 0, "書きたい"},
    {"1行く", DES, PAST, "行きたかった"},
    {"1飲む", DES | NEG, 0, "飲みたくない"},
    {"2食べる", DES | NEG, PAST, "食べたくなかった"},
    {"3来る", DES, 0, "来たい"},
    {"4勉強する", DES, PAST, "勉強したかった"},
    {"1なる", DES, 0, "なりたい"},
    {"2見る", DES | PAS, 0, "見られたい"},
    // Ichidan.
    {"2食べる", 0, 0, "食べる"},
    {"2食べる", CAU, 0, "食べさせる"},
    {"2食べる", PAS, 0, "食べられる"},
    {"2食べる", POT | NEG, 0, "食べられない"},
    {"2食べる", NEG, PAST, "食べなかった"},
    {"2食べる", 0, PAST, "食べた"},
    {"2食べる", PER, 0, "食べてもよい"},
    {"2食べる", POT, 0, "食べられる"},
    {"2食べる", NEG | OBL, 0, "食べてはいけない"},
    // Ka-irregular.
    {"3来る", 0, PAST, "来た"},
    {"3来る", NEG, 0, "来ない"},
    {"3来る", CAU, 0, "来させる"},
    // Sa-irregular.
    {"4勉強する", 0, 0, "勉強する"},
    {"4勉強する", CAU, 0, "勉強させる"},
    {"4勉強する", PAS, 0, "勉強される"},
    {"4勉強する", NEG, 0, "勉強しない"},
    {"4勉強する", PER, 0, "勉強してもよい"},
    {"4勉強する", 0, PAST, "勉強した"},
    {"4勉強する", OBL, 0, "勉強しなければならない"},
    {"4勉強する", CAU | PAS, 0, "勉強させられる"},
    {"4勉強する", POT, 0, "勉強できる"},
    {"4勉強する", POT | NEG, PAST, "勉強できなかった"},
    {"4する", POT, 0, "できる"},
    {"4する", NEG | OBL, 0, "してはいけない"},
    // Class 0: "ある" and "である"; nothing is added for the causative.
    {"0ある", 0, PAST, "あった"},
    {"0である", NEG, 0, "ではない"},  // the copula's negative
    {"0である", NEG, PAST, "ではなかった"},
    {"0である", NEG | OBL, 0, "であってはいけない"},
    {"0ある", NEG, 0, "ない"},
    {"0ある", POT, 0, "ある"},  // ある has no potential
    {"0である", POT, PAST, "であった"},  // and no voice that would change its stem
    {"0ある", CAU | PAS, PAST, "あった"},
    {"0である", 0, PAST, "であった"},
    {"0ある", PER, 0, "あってもよい"},
    {"0ある", CAU, 0, "ある"},
    {"0ある", PAS, 0, "ある"},
    {"0である", 0, 0, "である"},
    // A class-1 ending no godan row holds conjugates by the ichidan row.
    {"1燃ゆ", 0, 0, "燃る"},
    {"1燃ゆ", NEG, PAST, "燃なかった"},
    {"1帰る", NEG, 0, "帰らない"},
    // A suggestion (let's) is the volitional, before the imperative and the
    // tense: godan rows to the o-row and う, ichidan, 来る and する with よう.
    {"1書く", SUG, IMP, "書こう"},
    {"1泳ぐ", SUG, 0, "泳ごう"},
    {"1話す", SUG, 0, "話そう"},
    {"1待つ", SUG, 0, "待とう"},
    {"1死ぬ", SUG, 0, "死のう"},
    {"1遊ぶ", SUG, 0, "遊ぼう"},
    {"1読む", SUG, PAST, "読もう"},
    {"1帰る", SUG, 0, "帰ろう"},
    {"1会う", SUG, 0, "会おう"},
    {"1行く", SUG, 0, "行こう"},
    {"2食べる", SUG, 0, "食べよう"},
    {"3来る", SUG, 0, "来よう"},
    {"4勉強する", SUG, 0, "勉強しよう"},
    {"1書く", SUG | CAU, 0, "書かせよう"},
    {"1書く", SUG | NEG, 0, "書かないようにしよう"},
    {"0ある", SUG, 0, "あろう"},
    // Bits the conjugation does not read change nothing.
    {"1書く", 0x0008 | 0x0010 | 0x0020 | 0x0800, 0x0001 | 0x0200 | 0x0800, "書く"},
    // Texts without a class digit, or shorter than their ending, are copied
    // (after the digit, when there is one).
    {"書く", NEG, PAST, "書く"},
    {"9書く", NEG, 0, "書く"},
    {"4勉", NEG, 0, "勉"},
    {"4", 0, 0, ""},
    {"1", NEG, PAST, ""},
    {"2", 0, PAST, ""},
    {"", NEG, 0, ""},
};
// clang-format on

std::string verb(const char* input, std::uint16_t verb_flags, std::uint16_t clause_flags) {
    ConjugationArea area;
    set_conjugation_input(&area, input);
    ClauseFlags flags;
    flags.verb_flags = verb_flags;
    flags.clause_flags = clause_flags;
    conjugate(conjugate_verb, &area, &flags);
    return area.result;
}

TEST(VerbForm, TableOfClassesAndFlags) {
    for (const VerbCase& c : verb_cases) {
        std::string got = verb(c.input, c.verb_flags, c.clause_flags);
        EXPECT_EQ(got, c.expected) << sjis_to_utf8(c.input) << " verb " << std::hex << c.verb_flags
                                   << " clause " << c.clause_flags << ": got " << sjis_to_utf8(got)
                                   << ", want " << sjis_to_utf8(c.expected);
    }
}

TEST(VerbForm, ShiftJisBytesOfAResult) {
    // 書かなかった: 8F 91 82 A9 82 C8 82 A9 82 C1 82 BD
    EXPECT_EQ(verb("1書く", NEG, PAST), "\x8F\x91\x82\xA9\x82\xC8\x82\xA9\x82\xC1\x82\xBD");
}

TEST(VerbForm, EveryAuxiliaryAtOnceFitsTheWorkArea) {
    // A 28-byte stem with every auxiliary but the imperative: the longest
    // result, 94 bytes.
    std::string stem = "漢字漢字漢字漢字漢字漢字漢字";
    ASSERT_EQ(stem.size(), 28u);
    std::string input = "1" + stem + "く";
    std::string got = verb(input.c_str(), CAU | PAS | NEG | PER | OBL | POS | CER, PAST);
    EXPECT_EQ(got, stem + "かせられなくてもよかろなければならなかったかもしれないにちがいない");
    EXPECT_EQ(got.size(), 94u);
}

TEST(VerbForm, FlagsMayBeNull) {
    ConjugationArea area;
    set_conjugation_input(&area, "1書く");
    verb_form(&area, nullptr);
    EXPECT_STREQ(area.result, "書く");
}

TEST(Conjugate, AppendsToTheResultAndLeavesTheInput) {
    ConjugationArea area;
    set_conjugation_input(&area, "2食べる");
    std::strcpy(area.result, "私は");
    ClauseFlags flags;
    flags.clause_flags = PAST;
    conjugate(conjugate_verb, &area, &flags);
    EXPECT_STREQ(area.result, "私は食べた");
    EXPECT_STREQ(area.input, "2食べる");
}

TEST(Conjugate, KindsOtherThanAdverbAndVerbChangeNothing) {
    for (int kind : {0, 1, 4, 7, 8, -1}) {
        ConjugationArea area;
        set_conjugation_input(&area, "1書く");
        ClauseFlags flags;
        flags.verb_flags = NEG;
        conjugate(kind, &area, &flags);
        EXPECT_STREQ(area.result, "") << "kind " << kind;
        EXPECT_STREQ(area.input, "1書く") << "kind " << kind;
    }
}

TEST(AdverbialForm, Endings) {
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"速い", "速く"},
        {"静かな", "静かに"},
        {"静かだ", "静かに"},
        {"偶然の", "偶然に"},
        {"とても", "とても"},
        {"い", "く"},
        {"", ""},
        {"fast", "fast"},
    };
    for (const Case& c : cases) {
        ConjugationArea area;
        set_conjugation_input(&area, c.input);
        // The flags are not read by the adverbial form.
        ClauseFlags flags;
        flags.verb_flags = NEG;
        flags.clause_flags = PAST;
        conjugate(conjugate_adverb, &area, &flags);
        EXPECT_STREQ(area.result, c.expected) << sjis_to_utf8(c.input);
    }
}

TEST(SetConjugationInput, KeepsAtMost31Bytes) {
    ConjugationArea area;
    std::string long_text = "1" + std::string(40, 'a');
    set_conjugation_input(&area, long_text.c_str());
    EXPECT_EQ(std::strlen(area.input), 31u);
    EXPECT_STREQ(area.result, "");
    set_conjugation_input(&area, nullptr);
    EXPECT_STREQ(area.input, "");
}

TEST(AppendConjugated, GrowsAnOwnedString) {
    char* s = append_text(nullptr, "彼は");
    ClauseFlags flags;
    flags.clause_flags = PAST;
    s = append_conjugated(s, conjugate_verb, "1走る", &flags);
    EXPECT_STREQ(s, "彼は走った");
    std::free(s);
}

TEST(ConjugationTable, ShapeAndNamedRows) {
    // Godan rows come in pairs holding the same terminal form, the plain row
    // first.
    for (int row = row_godan_first; row <= row_godan_last; row += 2) {
        EXPECT_STREQ(conjugation_table[row].form[2], conjugation_table[row + 1].form[2]);
    }
    EXPECT_STREQ(conjugation_table[row_adjective_adverbial].form[1], "く");
    EXPECT_STREQ(conjugation_table[row_adjectival_noun_adverbial].form[1], "に");
    EXPECT_STREQ(conjugation_table[row_negative].form[2], "ない");
    EXPECT_STREQ(conjugation_table[row_past_da].form[2], "だ");
    EXPECT_STREQ(conjugation_table[39].form[5], "まし");
    EXPECT_STREQ(conjugation_table[40].form[4], "");
}

}  // namespace
}  // namespace ej
