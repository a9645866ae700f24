// The conjugation paradigms: 43 rows of six forms each, row for row as the
// paradigm listing has them. Columns: 0 irrealis, 1 continuative,
// 2 terminal, 3 attributive, 4 conditional, 5 imperative. For "ある" and the
// godan verbs the odd row holds the euphonic continuative used before
// "た", "だ", "て" and "で". An empty cell is the empty string.
#pragma once

#include <cstddef>

namespace ej {

inline constexpr std::size_t conjugation_columns = 6;
inline constexpr std::size_t conjugation_rows = 43;

struct ConjugationRow {
    const char* form[conjugation_columns];
};

// clang-format off
inline constexpr ConjugationRow conjugation_table[conjugation_rows] = {
    /*  0 */ {{"", "あり", "ある", "ある", "あれ", "あれ"}},  // ある (class 0)
    /*  1 */ {{"", "あっ", "ある", "ある", "あれ", "あれ"}},  // ある, euphonic
    /*  2 */ {{"か", "き", "く", "く", "け", "け"}},  // godan か
    /*  3 */ {{"か", "い", "く", "く", "け", "け"}},  // godan か, euphonic
    /*  4 */ {{"が", "ぎ", "ぐ", "ぐ", "げ", "げ"}},  // godan が
    /*  5 */ {{"が", "い", "ぐ", "ぐ", "げ", "げ"}},  // godan が, euphonic
    /*  6 */ {{"た", "ち", "つ", "つ", "て", "て"}},  // godan た
    /*  7 */ {{"た", "っ", "つ", "つ", "て", "て"}},  // godan た, euphonic
    /*  8 */ {{"な", "に", "ぬ", "ぬ", "ね", "ね"}},  // godan な
    /*  9 */ {{"な", "ん", "ぬ", "ぬ", "ね", "ね"}},  // godan な, euphonic
    /* 10 */ {{"ば", "び", "ぶ", "ぶ", "べ", "べ"}},  // godan ば
    /* 11 */ {{"ば", "ん", "ぶ", "ぶ", "べ", "べ"}},  // godan ば, euphonic
    /* 12 */ {{"ま", "み", "む", "む", "め", "め"}},  // godan ま
    /* 13 */ {{"ま", "ん", "む", "む", "め", "め"}},  // godan ま, euphonic
    /* 14 */ {{"ら", "り", "る", "る", "れ", "れ"}},  // godan ら
    /* 15 */ {{"ら", "っ", "る", "る", "れ", "れ"}},  // godan ら, euphonic
    /* 16 */ {{"わ", "い", "う", "う", "え", "え"}},  // godan わ
    /* 17 */ {{"わ", "っ", "う", "う", "え", "え"}},  // godan わ, euphonic
    /* 18 */ {{"さ", "し", "す", "す", "せ", "せ"}},  // godan さ
    /* 19 */ {{"さ", "し", "す", "す", "せ", "せ"}},  // godan さ, euphonic
    /* 20 */ {{"", "", "る", "る", "れ", "ろ"}},  // ichidan (class 2)
    /* 21 */ {{"", "", "る", "る", "れ", "い"}},  // ka-irregular (class 3)
    /* 22 */ {{"し", "し", "する", "する", "すれ", "しろ"}},  // sa-irregular (class 4)
    /* 23 */ {{"さ", "し", "する", "する", "すれ", "しろ"}},  // sa-irregular, before causative and passive
    /* 24 */ {{"かろ", "かっ", "い", "い", "けれ", ""}},  // adjective
    /* 25 */ {{"から", "く", "い", "い", "けれ", ""}},  // adjective, adverbial
    /* 26 */ {{"だろ", "だっ", "だ", "な", "なら", ""}},  // copula
    /* 27 */ {{"だろ", "で", "だ", "な", "なら", ""}},  // copula, continuative で
    /* 28 */ {{"だろ", "に", "だ", "な", "なら", ""}},  // adjectival noun, adverbial
    /* 29 */ {{"せ", "せ", "せる", "せる", "せれ", "せろ"}},  // causative せる
    /* 30 */ {{"させ", "させ", "させる", "させる", "させれ", "させよ"}},  // causative させる
    /* 31 */ {{"れ", "れ", "れる", "れる", "れれ", "れろ"}},  // passive れる
    /* 32 */ {{"られ", "られ", "られる", "られる", "られれ", "られろ"}},  // passive られる
    /* 33 */ {{"たかろ", "たかっ", "たい", "たい", "たけれ", ""}},  // desiderative たい
    /* 34 */ {{"たかろ", "たく", "たい", "たい", "たけれ", ""}},  // desiderative, continuative たく
    /* 35 */ {{"なかろ", "なかっ", "ない", "ない", "なけれ", ""}},  // negative ない
    /* 36 */ {{"なかろ", "なく", "ない", "ない", "なけれ", ""}},  // negative, continuative なく
    /* 37 */ {{"だろ", "だっ", "だ", "な", "なら", ""}},  // copula だ
    /* 38 */ {{"だろ", "で", "だ", "な", "なら", ""}},  // copula だ, continuative で
    /* 39 */ {{"ませ", "まし", "ます", "ます", "ますれ", "まし"}},  // polite ます
    /* 40 */ {{"でしょ", "でし", "です", "です", "", ""}},  // polite です
    /* 41 */ {{"たろ", "", "た", "た", "たら", ""}},  // past た
    /* 42 */ {{"だろ", "", "だ", "だ", "だら", ""}},  // past だ
};
// clang-format on

// Rows the conjugation steps name.
inline constexpr int row_aru = 0;
inline constexpr int row_godan_first = 2;  // godan rows 2 to 19, plain rows even
inline constexpr int row_godan_last = 19;
inline constexpr int row_ichidan = 20;
inline constexpr int row_ka_irregular = 21;
inline constexpr int row_sa_irregular = 22;
inline constexpr int row_adjective = 24;
inline constexpr int row_adjective_adverbial = 25;
inline constexpr int row_adjectival_noun_adverbial = 28;
inline constexpr int row_causative_seru = 29;
inline constexpr int row_causative_saseru = 30;
inline constexpr int row_passive_reru = 31;
inline constexpr int row_passive_rareru = 32;
inline constexpr int row_desiderative = 33;
inline constexpr int row_negative = 35;
inline constexpr int row_past_ta = 41;
inline constexpr int row_past_da = 42;

}  // namespace ej
