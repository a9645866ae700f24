// The grammar tables, written in the notation of the grammar's own listings
// and turned into records at compile time, so that the rows below can be held
// beside the listings and checked one by one.
//
// Rule elements: an operation sign, an optional "!" (negate), then a test.
//   signs  ":" back to the start word   "+" next word   "=" same word
//          "/" skip condition            "-" previous word
//          "^" previous word, selected sense only
//   tests  pN part of speech   cN code   [N] sub-phrase   {N} clause
//          mN attribute mask   $ no word   (none: a lone ":")
// Pattern slots: "number: position category order [particle]", separated by
// ";".
#include "syntax/grammar_tables.h"

#include <cstddef>
#include <iterator>

namespace ej {
namespace {

// One rule as typed in the listing, before its elements are parsed. build_rule_tables() turns the
// rows into RuleHeader and RuleElement records, and code outside this namespace gets those
// records, not the rows.
struct RuleRow {
    // Must equal the row's index. It is compared with the loop counter while the tables are built
    // and is not stored in the header, so inserting or removing a row means renumbering the rows
    // after it.
    std::int16_t rule;
    // Rows that share a key have to stand together, with keys rising down the listing; keys_rise()
    // checks this. Among rows of one key the order is kept as written.
    std::int16_t key;
    RuleAction action;
    // Elements in the notation described above, separated by blanks. At least one is required.
    const char* elements;
};

// One sentence pattern as typed. Its slots are numbered through the whole listing rather than from
// zero in each row, so pattern 1 begins at slot 3 because pattern 0 used 0 to 2.
struct PatternRow {
    std::int16_t pattern;
    // Used for checking: type_ranges_match_listing() compares it with the range that holds the
    // row. It is not copied into PatternHeader, so a change here has to go together with
    // type_ranges.
    std::int16_t verb_type;
    const char* slots;
};

// clang-format off
// rule, key, action, elements
constexpr RuleRow rule_listing[] = {
    {0, 11, RuleAction::group_negative, "+c14 =p5"},
    {1, 11, RuleAction::group_passive, "/p5 +p6 =c78"},
    {2, 11, RuleAction::group_only, "/p5 +c79"},
    {3, 11, RuleAction::group_inverted, "+c16"},
    {4, 12, RuleAction::group_negative_past, "=c76 +c14 /p5 /c98 +c78"},
    {5, 12, RuleAction::group_negative_past, "=c77 +c14 /p5 /c98 +c78"},
    {6, 12, RuleAction::group_negative, "+c14 =p5"},
    {7, 12, RuleAction::group_past, "=c76 /p5 /c98 +c78"},
    {8, 12, RuleAction::group_past, "=c77 /p5 /c98 +c78"},
    {9, 13, RuleAction::group_negative, "^!$ : +c14 +p6"},
    {10, 13, RuleAction::group_only, "/p5 +p6"},
    {11, 14, RuleAction::group_negative, "=p5 +p6"},
    {12, 15, RuleAction::group_negative_imperative, ":p7 +c14 +c75 =!c78 =!c79"},
    {13, 15, RuleAction::group_imperative, ":c75 =!c78 =!c79"},
    {14, 16, RuleAction::group_inverted, "-!p1 =!p6"},
    {15, 17, RuleAction::group_extraposed, "/p7 +c11 /!c91 +c91 :"},
    {16, 17, RuleAction::group_extraposed, "/p7 +c11 /!c95 +c95 :"},
    {17, 20, RuleAction::present_participles, ":c40 =c46 +p6 =c79 +p1"},
    {18, 20, RuleAction::present_participles, ":p2 +p6 =c79 +p1"},
    {19, 20, RuleAction::present_participles, ":c79 ^!c31 =!p1 : +p1"},
    {20, 20, RuleAction::past_participles, ":c40 =c46 +p6 =c78 +p1"},
    {21, 20, RuleAction::past_participles, ":p2 +p6 =c78 +p1"},
    {22, 20, RuleAction::past_participles, ":c78 ^!c31 =!p1 : +p1"},
    {23, 20, RuleAction::start_then_sub_phrase, ":c40 =c46 +p6 =c79 =[79]"},
    {24, 20, RuleAction::numeral, ":p2 +c51 /c51 /c31 +p1"},
    {25, 20, RuleAction::numeral, ":c51 /c51 /c31 /c90 +p1"},
    {26, 20, RuleAction::noun_words, ":p2 +p5 +p4 +p1"},
    {27, 20, RuleAction::noun_words, ":p2 +p4 +p4 +p1"},
    {28, 20, RuleAction::noun_words, ":p2 +p4 +p1"},
    {29, 20, RuleAction::noun_words, ":p2 +p1 +p1"},
    {30, 20, RuleAction::noun_before_clause, ":p2 +p1 +c40 =c45 ={-1}"},
    {31, 20, RuleAction::noun_words, ":p2 +p1"},
    {32, 20, RuleAction::people_adjective, ":c37 +p4"},
    {33, 20, RuleAction::negative_words, ":p4 =c14 +p1"},
    {34, 20, RuleAction::negative_words, ":p4 =c14 +p3"},
    {35, 20, RuleAction::negative_words, "=c14"},
    {36, 20, RuleAction::possessives, ":p1 =c46 +p1"},
    {37, 20, RuleAction::possessives, ":c40 :c46 +p1 =c46 +p1"},
    {38, 20, RuleAction::possessives, ":c40 :c46 +p1 =c48"},
    {39, 20, RuleAction::noun_words, ":c40 :c46 +p5 +p4 +p1"},
    {40, 20, RuleAction::noun_words, ":c40 :c46 +p4 +p1"},
    {41, 20, RuleAction::noun_words, ":c40 :c46 +p1 +p1"},
    {42, 20, RuleAction::noun_words, ":c40 :c46 +p1"},
    {43, 20, RuleAction::noun_words, ":c40 :c45"},
    {44, 20, RuleAction::noun_words, ":c40 :c47"},
    {45, 20, RuleAction::noun_words, ":c40 :c48"},
    {46, 20, RuleAction::noun_words, ":p5 +p4 +p8 +p4 +p1"},
    {47, 20, RuleAction::noun_words, ":p4 +p8 +p5 +p4 +p1"},
    {48, 20, RuleAction::noun_words, "=c46 +p4 +p8 +p4 +p1"},
    {49, 20, RuleAction::noun_words, "+p4 +p8 +p4 +p1"},
    {50, 20, RuleAction::noun_words, ":p5 +p4 +p1"},
    {51, 20, RuleAction::noun_words, ":p4 +p4 +p4 +p1"},
    {52, 20, RuleAction::noun_words, ":p4 +p4 +p1"},
    {53, 20, RuleAction::noun_words, ":c50 ^!p1 : +p1"},
    {54, 20, RuleAction::noun_words, ":p4 =!c50 +p1"},
    {55, 20, RuleAction::noun_words, ":p1 /p1 /c31 +c90 +[20]"},
    {56, 20, RuleAction::noun_words, ":p1 +c31 +[20]"},
    {57, 20, RuleAction::noun_words, ":!c79 :p1 +p1"},
    {58, 20, RuleAction::noun_words, ":!p7 ^!c31 :p1 =!c79"},
    {59, 20, RuleAction::plain_thing_adjective, ":c42 +p4"},
    {60, 20, RuleAction::noun_words, ":c42"},
    {61, 20, RuleAction::noun_words, ":c41 ^!p1 :"},
    {62, 20, RuleAction::start_then_sub_phrase, ":c56 +[20]"},
    {63, 20, RuleAction::reported_speech, ":c31 +c32 +{2}"},
    {64, 21, RuleAction::plain_words, ":c61 =c19 +p4"},
    {65, 21, RuleAction::as_as, ":c53 +p4 +c53 +{-1}"},
    {66, 21, RuleAction::as_as, ":c53 +p4 +c53 +[20]"},
    {67, 21, RuleAction::comparison_words, ":p5 +p4 =!p5"},
    {68, 21, RuleAction::comparison_words, ":!c78 :p4 =!p5 =!c50"},
    {69, 22, RuleAction::expression_words, ":c19 =c43 +[20]"},
    {70, 22, RuleAction::expression_words, ":c43 =c46 +p1"},
    {71, 22, RuleAction::thing_adjective, ":c43 =c45 +p4"},
    {72, 22, RuleAction::expression_words, "^!p1 :c43 =!c19"},
    {73, 23, RuleAction::plain_words, ":c61 =c19 +p5"},
    {74, 23, RuleAction::plain_words, ":c61"},
    {75, 24, RuleAction::preposition_list, ":p9 /p1 /c31 +c90 +[20]"},
    {76, 24, RuleAction::start_over_sub_phrase, "^!$ :p9 =!c95 +[20]"},
    {77, 24, RuleAction::start_over_sub_phrase, "^!$ :p9 =c95 +!p6 =[20]"},
    {78, 24, RuleAction::start_then_sub_phrase, ":p9 +[44]"},
    {79, 24, RuleAction::start_over_sub_phrase, ":p9 +c79 =[79]"},
    {80, 24, RuleAction::start_over_sub_phrase, ":c91 =c54 +[20]"},
    {81, 25, RuleAction::fronted_negative_auxiliary, ":p7 +p5 =c14"},
    {82, 25, RuleAction::fronted_auxiliary, "^!c95 :p7 /p5 +!p6 :"},
    {83, 26, RuleAction::silent_start, ":c31"},
    {84, 26, RuleAction::silent_start, ":c32"},
    {85, 26, RuleAction::adverbial_start, ":p4 =p5"},
    {86, 26, RuleAction::adverbial_start, "^!$ :p5"},
    {87, 26, RuleAction::adverbial_start, ":c16"},
    {88, 27, RuleAction::start_then_sub_phrase, ":c90 ^p1 : +[20]"},
    {89, 27, RuleAction::start_then_sub_phrase, ":c90 ^p4 : +[21]"},
    {90, 27, RuleAction::start_then_sub_phrase, ":c90 ^p1 : +[24]"},
    {91, 27, RuleAction::start_then_sub_phrase, ":c90 ^p5 : +[26]"},
    {92, 27, RuleAction::start_then_sub_phrase, ":c90 +c94 =[94]"},
    {93, 27, RuleAction::silent_start_then_sub_phrase, ":c98 +[20]"},
    {94, 27, RuleAction::silent_start_then_sub_phrase, ":c98 +[21]"},
    {95, 27, RuleAction::silent_start_then_sub_phrase, ":c98 +[24]"},
    {96, 27, RuleAction::silent_start_then_sub_phrase, ":c98 +[26]"},
    {97, 27, RuleAction::silent_start, ":c98"},
    {98, 28, RuleAction::causative_sub_phrase, ":p6 =c75 /!p6 ^c73 :{1}"},
    {99, 28, RuleAction::infinitive_sub_phrase, ":p6 ^c95 : ={1}"},
    {100, 29, RuleAction::adverb_words, "^$ :p5"},
    {101, 29, RuleAction::adverb_words, "^$ :p10 +c31"},
    {102, 29, RuleAction::start_word, "^$ :c90"},
    {103, 29, RuleAction::start_over_sub_phrase, "^$ :p9 =!c95 +[20]"},
    {104, 29, RuleAction::start_over_sub_phrase, "^$ :p9 =c95 +!p6 =[20]"},
    {105, 44, RuleAction::start_over_sub_phrase, "=c45 ^p1 : +{1}"},
    {106, 44, RuleAction::start_over_sub_phrase, "=c47 ^p1 : +{-1}"},
    {107, 44, RuleAction::start_over_sub_phrase, "=c47 ^p9 ^p1 : +{2}"},
    {108, 44, RuleAction::start_over_sub_phrase, "=c39 ^!p1 : +{-1}"},
    {109, 44, RuleAction::relative_whose, "=c46 ^p1 : +p1 +{-1}"},
    {110, 49, RuleAction::start_over_sub_phrase, "=c45 ^c31 ^p1 : +{1}"},
    {111, 49, RuleAction::start_over_sub_phrase, "=c47 ^c31 ^p1 : +{-1}"},
    {112, 62, RuleAction::start_over_sub_phrase, "=m6 ^p1 =m6 : +{2}"},
    {113, 62, RuleAction::start_over_sub_phrase, "=m10 ^p1 =m10 : +{2}"},
    {114, 62, RuleAction::start_over_sub_phrase, "=m11 ^p1 =m11 : +{2}"},
    {115, 78, RuleAction::sub_phrase, "^p1 :{0}"},
    {116, 78, RuleAction::sub_phrase, "^c41 :{0}"},
    {117, 78, RuleAction::sub_phrase, "^$ :{1}"},
    {118, 79, RuleAction::sub_phrase, "/p5 ^p1 :{1}"},
    {119, 79, RuleAction::sub_phrase, "^c41 :{1}"},
    {120, 79, RuleAction::nominal_sub_phrase, "^!p1 =!c41 :{1}"},
    {121, 90, RuleAction::start_then_sub_phrase, "+{2}"},
    {122, 90, RuleAction::start_then_sub_phrase, "+{1}"},
    {123, 91, RuleAction::start_over_sub_phrase, "+{2}"},
    {124, 92, RuleAction::indirect_question, "=c43 ^!p1 =!c31 :{2}"},
    {125, 92, RuleAction::indirect_question, "=c61 ^!p1 :{2}"},
    {126, 92, RuleAction::indirect_question, "=c61 ^p1 =!m15 :{2}"},
    {127, 92, RuleAction::indirect_question, "=c61 =m6 ^p1 =!m6 :{2}"},
    {128, 92, RuleAction::indirect_question, "=c61 =m10 ^p1 =!m10 :{2}"},
    {129, 92, RuleAction::indirect_question, "=c61 =m11 ^p1 =!m11 :{2}"},
    {130, 93, RuleAction::start_over_sub_phrase, ":!c61 :c93 +{2}"},
    {131, 94, RuleAction::start_over_sub_phrase, "+p6 ={1}"},
    {132, 94, RuleAction::start_over_sub_phrase, "+p6 ={0}"},
    {133, 95, RuleAction::silent_start_then_sub_phrase, "+p6 ={1}"},
    {134, 95, RuleAction::purpose_start_then_sub_phrase, "+p6 : ^p1 : +{0}"},
    {135, 95, RuleAction::purpose_start_then_sub_phrase, "+p6 : ^c42 : +{0}"},
    {136, 98, RuleAction::silent_start_then_sub_phrase, "+{2}"},
    {137, 98, RuleAction::silent_start_then_sub_phrase, "+{1}"},
};

// pattern, verb type, slots
constexpr PatternRow pattern_listing[] = {
    {0, 1, "0: -1 20 -1 は ; 1: +1 20 +1 ; 2: +2 90 0"},
    {1, 1, "3: -1 20 -1 は ; 4: +1 21 +1 ; 5: +2 90 0"},
    {2, 1, "6: -1 20 -1 は ; 7: +1 21 +1 ; 8: +2 98 0"},
    {3, 1, "9: -1 20 -1 は ; 10: +1 21 +1 ; 11: +2 93 0"},
    {4, 1, "12: -1 20 -1 は ; 13: +1 21 +1"},
    {5, 1, "14: -1 20 -1 は ; 15: +1 20 +1"},
    {6, 1, "16: -1 20 -1 は ; 17: +1 92 +1"},
    {7, 1, "18: -1 20 -1 は ; 19: +1 95 +1"},
    {8, 1, "20: -1 80 -1 は ; 21: +1 20 +1"},
    {9, 1, "22: -1 80 -1 は ; 23: +1 21 +1"},
    {10, 1, "24: -1 95 -1 は ; 25: +1 21 +1"},
    {11, 1, "26: -1 20 -1 は ; 27: +1 44 +1"},
    {12, 1, "28: -1 91 -1 は ; 29: +1 20 +1"},
    {13, 1, "30: -1 92 -1 は ; 31: +1 20 +1"},
    {14, 1, "32: -1 92 -1 は ; 33: +1 21 +1"},
    {15, 1, "34: -1 22 -1 が ; 35: +1 20 +1 ; 36: +2 20 -2 の"},
    {16, 1, "37: -1 22 +1 ; 38: +1 20 -1 は"},
    {17, 1, "39: -2 22 +1 ; 40: -1 20 -1 は"},
    {18, 1, "41: -1 22 -1 が ; 42: +1 21 +1 ; 43: +2 20 -2 の"},
    {19, 1, "44: -1 22 -1 が ; 45: +1 21 +1"},
    {20, 1, "46: -1 22 +1 ; 47: +1 20 -1 は"},
    {21, 1, "48: -2 23 +2 ; 49: -1 20 -1 は ; 50: +1 21 +1"},
    {22, 1, "51: -1 23 +1 ; 52: +1 20 -1 は"},
    {23, 1, "53: +1 20 -1 は ; 54: +2 20 +1"},
    {24, 1, "55: +1 20 -1 は ; 56: +2 21 +1"},
    {25, 1, "57: -2 21 +1 ; 58: -1 20 -1 は"},
    {26, 1, "59: -2 29 -2 ; 60: -1 20 -1 は ; 61: +1 20 +1"},
    {27, 1, "62: -2 29 -2 ; 63: -1 20 -1 は ; 64: +1 21 +1"},
    {28, 1, "65: -2 29 -2 ; 66: -1 22 +1 ; 67: +1 20 -1 は"},
    {29, 1, "68: -2 91 0 ; 69: -1 20 -1 は ; 70: +1 21 +1"},
    {30, 1, "71: -1 91 -1 は ; 72: +1 21 +1"},
    {31, 2, "73: -1 20 -1 は ; 74: +1 24 +1 ; 75: +2 90 0"},
    {32, 2, "76: -1 20 -1 は ; 77: +1 24 +1 ; 78: +2 98 0"},
    {33, 2, "79: -1 20 -1 は ; 80: +1 24 +1 ; 81: +2 93 0"},
    {34, 2, "82: -1 20 -1 は ; 83: +1 24 +1"},
    {35, 2, "84: -1 20 -1 は ; 85: +1 26 +1 ; 86: +2 93 0"},
    {36, 2, "87: -1 20 -1 は ; 88: +1 26 +1 ; 89: +2 90 0"},
    {37, 2, "90: -1 20 -1 は ; 91: +1 26 +1"},
    {38, 2, "92: -1 20 -1 は ; 93: +1 95 +1 を"},
    {39, 2, "94: -1 20 -1 は"},
    {40, 2, "95: -2 80 0 ; 96: -1 20 -1 は"},
    {41, 2, "97: -2 92 0 ; 98: -1 20 -1 は"},
    {42, 2, "99: -2 23 +1 ; 100: -1 20 -1 は"},
    {43, 2, "101: +1 20 -1 は ; 102: +2 24 +1"},
    {44, 2, "103: -2 25 -2 ; 104: -1 20 -1 は"},
    {45, 2, "105: -2 25 -2 ; 106: -1 20 -1 は ; 107: +1 26 +1"},
    {46, 2, "108: -3 22 +2 に ; 109: -2 25 -2 ; 110: -1 20 -1 は ; 111: +1 24 +1"},
    {47, 2, "112: -2 29 -2 ; 113: -1 20 -1 は ; 114: +1 26 +1"},
    {48, 2, "115: -1 20 -1 は ; 116: +1 93 0"},
    {49, 2, "117: -2 93 0 ; 118: -1 20 -1 は"},
    {50, 2, "119: -2 93 0 ; 120: -1 20 -1 は ; 121: +1 24 +1"},
    {51, 2, "122: -1 20 -1 は ; 123: +1 91 0"},
    {52, 2, "124: -2 91 0 ; 125: -1 20 -1 は"},
    {53, 2, "126: -1 22 -1 が"},
    {54, 2, "127: -1 22 -1 が ; 128: +1 24 +1"},
    {55, 2, "129: -1 22 -1 が ; 130: +1 26 +1"},
    {56, 2, "131: -1 20 -1 は ; 132: +1 90 0"},
    {57, 2, "133: -1 20 -1 は ; 134: +1 92 0"},
    {58, 3, "135: -1 20 -1 は ; 136: +1 20 +1 ; 137: +2 91 0"},
    {59, 3, "138: -1 20 -1 は ; 139: +1 20 +1 ; 140: +2 92 0"},
    {60, 3, "141: -1 20 -1 は ; 142: +1 20 +1 ; 143: +2 93 0"},
    {61, 3, "144: -1 20 -1 は ; 145: +1 20 +1 ; 146: +2 98 0"},
    {62, 3, "147: -1 20 -1 は ; 148: +1 20 +1 ; 149: +2 80 0"},
    {63, 3, "150: -1 20 -1 は ; 151: +1 20 +1 ; 152: +2 90 0"},
    {64, 3, "153: -1 20 -1 は ; 154: +1 20 +1 ; 155: +2 49 0"},
    {65, 3, "156: -1 20 -1 は ; 157: +1 20 +1"},
    {66, 3, "158: -1 20 -1 は ; 159: +1 20 +1 ; 160: +2 24 +2 ; 161: +3 90 0"},
    {67, 3, "162: -2 20 -1 は ; 163: -1 80 0 ; 164: +1 20 +1 ; 165: +2 24 +2"},
    {68, 3, "166: -1 20 -1 は ; 167: +1 20 +1 ; 168: +2 24 +2"},
    {69, 3, "169: -1 20 -1 は ; 170: +1 44 +1"},
    {70, 3, "171: -1 20 -1 は ; 172: +1 91 +1"},
    {71, 3, "173: -1 20 -1 は ; 174: +1 92 +1"},
    {72, 3, "175: -1 20 -1 は ; 176: +1 94 +1"},
    {73, 3, "177: -1 20 -1 は ; 178: +1 95 +1 ; 179: +2 90 0"},
    {74, 3, "180: -1 20 -1 は ; 181: +1 95 +1"},
    {75, 3, "182: -1 20 -1 は ; 183: +1 20 +1 ; 184: +2 95 +2"},
    {76, 3, "185: -1 20 -1 は ; 186: +1 80 +1"},
    {77, 3, "187: -1 20 -1 は ; 188: +1 20 +1 ; 189: +2 79 +2"},
    {78, 3, "190: -1 20 -1 は ; 191: +1 20 +1 ; 192: +2 26 +2"},
    {79, 3, "193: -2 25 -2 ; 194: -1 20 -1 は ; 195: +1 20 +1"},
    {80, 3, "196: -2 25 -2 ; 197: -1 20 -1 は ; 198: +1 92 +1"},
    {81, 3, "199: -2 25 -2 ; 200: -1 20 -1 は ; 201: +1 80 +1"},
    {82, 3, "202: -3 22 +1 ; 203: -2 25 -2 ; 204: -1 20 -1 は"},
    {83, 3, "205: -3 22 +1 ; 206: -2 25 -2 ; 207: -1 20 -1 は ; 208: +1 24 +2"},
    {84, 3, "209: -1 22 -1 が ; 210: +1 20 +1"},
    {85, 3, "211: -2 23 +2 ; 212: -1 20 -1 は ; 213: +1 20 +1"},
    {86, 3, "214: -2 91 0 ; 215: -1 20 -1 は ; 216: +1 20 +1"},
    {87, 3, "217: -2 92 0 ; 218: -1 20 -1 は ; 219: +1 20 +1"},
    {88, 3, "220: -2 93 0 ; 221: -1 20 -1 は ; 222: +1 20 +1"},
    {89, 3, "223: -2 80 0 ; 224: -1 20 -1 は ; 225: +1 20 +1"},
    {90, 3, "226: -2 29 -2 ; 227: -1 20 -1 は ; 228: +1 20 +1 ; 229: +2 24 +2"},
    {91, 3, "230: -2 29 -2 ; 231: -1 20 -1 は ; 232: +1 20 +1 ; 233: +2 93 0"},
    {92, 3, "234: -2 29 -2 ; 235: -1 20 -1 は ; 236: +1 20 +1 ; 237: +2 90 0"},
    {93, 3, "238: -2 29 -2 ; 239: -1 20 -1 は ; 240: +1 20 +1"},
    {94, 4, "241: -1 20 -1 は ; 242: +1 20 +1 を ; 243: +2 21 +2 に"},
    {95, 4, "244: -1 20 -1 は ; 245: +1 20 +1 を ; 246: +2 20 +2 に"},
    {96, 4, "247: -1 20 -1 は ; 248: +1 20 +1 に ; 249: +2 95 +2 を"},
    {97, 4, "250: -1 20 -1 は ; 251: +1 20 +1 を ; 252: +2 78 +2"},
    {98, 4, "253: -1 20 -1 は ; 254: +1 20 +1 を ; 255: +2 79 +2"},
    {99, 4, "256: -1 20 -1 は ; 257: +1 20 +1 が ; 258: +2 80 +2 を"},
    {100, 4, "259: -1 20 -1 は ; 260: +1 20 +1 を ; 261: +2 28 +2"},
    {101, 5, "262: -1 20 -1 は ; 263: +1 20 +1 に ; 264: +2 20 +2 を"},
    {102, 5, "265: -1 20 -1 は ; 266: +1 20 +1 を ; 267: +2 24 +2"},
    {103, 5, "268: -1 20 -1 は ; 269: +1 20 +1 に ; 270: +2 91 +2 を"},
    {104, 5, "271: -1 20 -1 は ; 272: +1 24 +1 ; 273: +2 91 +2 を"},
    {105, 5, "274: -1 20 -1 は ; 275: +1 20 +1 に ; 276: +2 92 +2 を"},
    {106, 5, "277: -1 20 -1 は ; 278: +1 24 +1 ; 279: +2 92 +2 を"},
    {107, 5, "280: -1 20 -1 は ; 281: +1 20 +1 に ; 282: +2 94 +2 を"},
    {108, 5, "283: -1 20 -1 は ; 284: +1 20 +1 に ; 285: +2 95 +2 を"},
    {109, 5, "286: -1 20 -1 は ; 287: +1 24 +1 ; 288: +2 95 +2 を"},
    {110, 5, "289: -1 20 -1 は ; 290: +1 20 +1 を ; 291: +2 27 +2"},
    {111, 5, "292: -2 25 -2 ; 293: -1 20 -1 は ; 294: +1 20 +1 に ; 295: +2 20 +2 を"},
    {112, 5, "296: -2 29 -2 ; 297: -1 20 -1 は ; 298: +1 20 +1 に ; 299: +2 20 +2 を ; 300: +3 80 0"},
};
// clang-format on

static_assert(std::size(rule_listing) == rule_count);
// The builder loops to pattern_count and not to the end of the listing, so without this test a
// surplus row would be left out with no message.
static_assert(std::size(pattern_listing) == pattern_count);

// ---- Reading the notation at compile time --------------------------------------
// A malformed row throws, which stops the compilation at that row.

constexpr bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Steps over spaces and nothing else; a tab would reach the readers and stop the compilation. The
// terminator is not a space, so the loop cannot run past the end of the string.
constexpr void skip_blanks(const char*& p) {
    while (*p == ' ') ++p;
}

// Reads an optionally signed decimal number and leaves p on the first character after it. For "-1
// 20" it returns -1 and p rests on the blank, so the caller has to skip blanks before the next
// number. A plus sign is accepted too, because slot positions and orders are written like +1.
constexpr std::int16_t read_number(const char*& p) {
    int sign = 1;
    if (*p == '+' || *p == '-') {
        if (*p == '-') sign = -1;
        ++p;
    }
    // Tested after the sign, so a sign with no digit behind it fails as well. Without this test a
    // missing number would quietly read as 0, which is a meaningful value in these tables.
    if (!is_digit(*p)) throw "a number is expected";
    int value = 0;
    while (is_digit(*p)) value = value * 10 + (*p++ - '0');
    // The narrowing is not checked, so numbers in the rows have to fit in 16 bits.
    return static_cast<std::int16_t>(sign * value);
}

// Consumes one required character, such as the bracket that closes a sub-phrase test or the colon
// after a slot number.
constexpr void expect(const char*& p, char c) {
    if (*p != c) throw "unexpected character";
    ++p;
}

// Reads one element, with p on its operation sign at entry and on the blank or terminator behind
// it at return. For "=!c78" the sign gives op_same, the "!" sets negate, and "c78" gives test_code
// with arg 78.
constexpr RuleElement read_element(const char*& p) {
    // Value-initialised because not every path sets every field: negate is written only after a
    // "!", and "$" and a lone ":" leave arg alone.
    RuleElement e{};
    // The increment consumes the sign here, so from this point p stands on the "!" or on the test.
    switch (*p++) {
        case ':':
            e.op = op_back_to_start;
            break;
        case '+':
            e.op = op_next;
            break;
        case '=':
            e.op = op_same;
            break;
        case '/':
            e.op = op_skip;
            break;
        case '-':
            e.op = op_previous;
            break;
        case '^':
            e.op = op_previous_exact;
            break;
        default:
            throw "unknown operation sign";
    }
    // The "!" belongs between the sign and the test, as in "^!p1". Written in front of the sign it
    // would be taken for an unknown operation.
    if (*p == '!') {
        e.negate = 1;
        ++p;
    }
    // The character is looked at without being consumed, because a blank or terminator here means
    // that the element has no test and must stay in place for the check at the end.
    switch (*p) {
        case ' ':
        case '\0':
            // Going back to the start word is useful by itself, as in "^!c31 =!p1 : +p1", where
            // the last element then moves on from the start word. The other signs need a test, and
            // so does a negated colon, since there would be nothing to negate.
            if (e.op != op_back_to_start || e.negate) throw "a test is expected";
            e.kind = test_none;
            break;
        case 'p':
            ++p;
            e.kind = test_pos;
            e.arg = read_number(p);
            break;
        case 'c':
            ++p;
            e.kind = test_code;
            e.arg = read_number(p);
            break;
        case 'm':
            ++p;
            e.kind = test_attribute;
            e.arg = read_number(p);
            break;
        case '[':
            ++p;
            e.kind = test_sub_phrase;
            // The argument may be signed, which the clause test below makes use of: "{-1}" is read
            // as arg -1.
            e.arg = read_number(p);
            expect(p, ']');
            break;
        case '{':
            ++p;
            e.kind = test_clause;
            e.arg = read_number(p);
            expect(p, '}');
            break;
        case '$':
            ++p;
            e.kind = test_no_word;
            break;
        default:
            throw "unknown test";
    }
    // Catches elements that run together. In "+c14=p5" the number ends at the "=", and without
    // this check the rest would be parsed as a separate element although the blank is missing.
    if (*p != ' ' && *p != '\0') throw "an element ends with a blank";
    return e;
}

// The elements of the rules lie back to back in one array, and each header holds the index of its
// first element and their count.
struct RuleTables {
    // The empty initialisers here and below are needed: the builder declares its table without an
    // initialiser and then returns it, which a constant expression allows only when the members
    // have values.
    std::array<RuleHeader, rule_count> headers{};
    std::array<RuleElement, rule_element_count> elements{};
};

// Parses the rows in order and packs their elements without gaps. Rule 0, "+c14 =p5", gets first 0
// and count 2; rule 1, "/p5 +p6 =c78", gets first 2 and count 3; rule 2 therefore starts at 5.
constexpr RuleTables build_rule_tables() {
    RuleTables t;
    int n = 0;
    for (int i = 0; i < rule_count; ++i) {
        const RuleRow& row = rule_listing[i];
        if (row.rule != i) throw "rule rows must be numbered in order";
        t.headers[i].key = row.key;
        t.headers[i].action = row.action;
        // Stored before the row is parsed, while n is still the index that the row's first element
        // will take.
        t.headers[i].first = static_cast<std::int16_t>(n);
        const char* p = row.elements;
        int count = 0;
        // Blanks are skipped before the end test both at the start and after each element, so
        // trailing blanks do not lead to an attempt to read one more element.
        for (skip_blanks(p); *p != '\0'; skip_blanks(p)) {
            // Tested before the write so that the message names the cause. The check after the
            // loop covers the opposite case, so rule_element_count has to be exact: adding or
            // removing an element in a row means changing that constant too.
            if (n == rule_element_count) throw "too many rule elements";
            t.elements[n++] = read_element(p);
            ++count;
        }
        // Reached when the text is empty or all blanks. Such a rule would have no test to fail on.
        if (count == 0) throw "a rule without elements";
        t.headers[i].count = static_cast<std::int16_t>(count);
    }
    if (n != rule_element_count) throw "too few rule elements";
    return t;
}

// Laid out like RuleTables: the slots of the patterns follow one another, and a header marks off
// its own run by first and count.
struct PatternTables {
    std::array<PatternHeader, pattern_count> headers{};
    std::array<PatternSlot, pattern_slot_count> slots{};
};

// Reads a slot after its "number:" prefix. From "-1 20 -1 は ; 1: ..." it takes position -1,
// category 20, order -1 and the particle, and leaves p just behind the semicolon. The three
// numbers are required and their order is fixed.
constexpr PatternSlot read_slot(const char*& p) {
    PatternSlot s{};
    s.position = read_number(p);
    skip_blanks(p);
    s.category = read_number(p);
    skip_blanks(p);
    s.order = read_number(p);
    skip_blanks(p);
    // What follows the third number is either the end of the slot or a particle. A slot without
    // one, such as "+1 20 +1 ;", skips this block and keeps the particle field as initialised.
    if (*p != ';' && *p != '\0') {
        // One double-byte character, already Shift-JIS in the literal.
        if (p[0] == '\0' || p[1] == '\0' || p[1] == ' ' || p[1] == ';') throw "bad particle";
        // The two bytes are copied unchanged and closed with a terminator, so the particle can be
        // read as a C string.
        s.particle[0] = p[0];
        s.particle[1] = p[1];
        s.particle[2] = '\0';
        p += 2;
        // This also guards the encoding of the literals. If they were stored as UTF-8, は would
        // take three bytes, the third would be found here, and the compilation would stop instead
        // of storing a cut character.
        if (*p != ' ' && *p != ';' && *p != '\0') throw "a particle is one character";
        skip_blanks(p);
    }
    // Optional because the last slot of a row ends at the terminator instead.
    if (*p == ';') ++p;
    return s;
}

// Works like build_rule_tables(), with the slot numbers as an additional check. Pattern 1 gets
// first 3 and count 3, matching its slots 3, 4 and 5 in the listing.
constexpr PatternTables build_pattern_tables() {
    PatternTables t;
    int n = 0;
    for (int i = 0; i < pattern_count; ++i) {
        const PatternRow& row = pattern_listing[i];
        if (row.pattern != i) throw "pattern rows must be numbered in order";
        t.headers[i].first = static_cast<std::int16_t>(n);
        const char* p = row.slots;
        int count = 0;
        for (skip_blanks(p); *p != '\0'; skip_blanks(p)) {
            // The written number has to equal the running index over the whole listing, so a slot
            // that is dropped, doubled or moved shows up at once. The number is used for this
            // check and then discarded.
            if (read_number(p) != n) throw "slots must be numbered in order";
            expect(p, ':');
            skip_blanks(p);
            if (n == pattern_slot_count) throw "too many pattern slots";
            t.slots[n++] = read_slot(p);
            ++count;
        }
        if (count == 0) throw "a pattern without slots";
        t.headers[i].count = static_cast<std::int16_t>(count);
    }
    // pattern_slot_count has to match the listing exactly. With fewer slots the end of the array
    // would hold entries that belong to no pattern.
    if (n != pattern_slot_count) throw "too few pattern slots";
    return t;
}

// Declaring these constexpr forces the builders to run during compilation. That is what turns a
// throw in the readers into a compile error; an ordinary variable could leave the throw to run
// time.
constexpr RuleTables built_rules = build_rule_tables();
constexpr PatternTables built_patterns = build_pattern_tables();

}  // namespace

// The built tables are split into flat arrays. The elements of rule r are rule_elements[first] up
// to rule_elements[first + count - 1], with first and count taken from rule_headers[r]; patterns
// and their slots are related in the same way.
constexpr std::array<RuleHeader, rule_count> rule_headers = built_rules.headers;
constexpr std::array<RuleElement, rule_element_count> rule_elements = built_rules.elements;
constexpr std::array<PatternHeader, pattern_count> pattern_headers = built_patterns.headers;
constexpr std::array<PatternSlot, pattern_slot_count> initial_pattern_slots = built_patterns.slots;

namespace {

// Keeps one FirstTest for each rule, under the rule's own number. The start of the whole element
// array is passed, not the rule's own part of it, because a header's first counts from there.
constexpr std::array<FirstTest, rule_count> index_first_tests() {
    std::array<FirstTest, rule_count> index{};
    for (int i = 0; i < rule_count; ++i)
        index[i] = first_test_of(built_rules.headers[i], built_rules.elements.data());
    return index;
}

}  // namespace

constexpr std::array<FirstTest, rule_count> rule_first_tests = index_first_tests();

namespace {

// Finds for each key the lowest rule between low and high, both included. Over a range that starts
// at rule 0 and reaches past rule 8, key 12 gives 4, though rules 5 to 8 have that key too. A key
// at or above indexed_keys gets no entry, so callers must stay below that bound.
constexpr std::array<std::int16_t, indexed_keys> index_first_rules(int low, int high) {
    std::array<std::int16_t, indexed_keys> index{};
    for (int key = 0; key < indexed_keys; ++key) {
        // Marks a key with no rule in the range, such as 18. Zero would not do, since it is the
        // number of a real rule, so the value must be tested before it is used as an index.
        index[key] = -1;
        for (int i = low; i <= high; ++i) {
            if (built_rules.headers[i].key == key) {
                index[key] = static_cast<std::int16_t>(i);
                // Stopping at the first match keeps the lowest number; going on would leave the
                // last rule of the key instead.
                break;
            }
        }
    }
    return index;
}

}  // namespace

// Here and in the next table a key counts only within the given range of rules. A key whose rules
// lie outside the range reads -1, even though the listing has rows for it.
constexpr std::array<std::int16_t, indexed_keys> first_group_rule_of =
    index_first_rules(first_verb_group_rule, last_verb_group_rule);
constexpr std::array<std::int16_t, indexed_keys> first_code_rule_of =
    index_first_rules(first_code_rule, last_rule);

namespace {

// Compares neighbours. Equal keys pass, since several rules may share one; a key lower than the
// one before it fails.
constexpr bool keys_rise() {
    for (int i = 1; i < rule_count; ++i)
        if (built_rules.headers[i].key < built_rules.headers[i - 1].key) return false;
    return true;
}
// index_rules_above() stops at the first greater key, so its result is right only for a sorted
// listing. The order also keeps the rules of one key in a single unbroken run.
static_assert(keys_rise(), "the rules are listed by key");

// Gives for each key the number of the first rule with a greater key. Key 12 gives 9, the first
// rule of key 13. A key without rules works as well: 17, 18 and 19 all give 17, where key 20
// begins.
constexpr std::array<std::int16_t, indexed_keys> index_rules_above() {
    std::array<std::int16_t, indexed_keys> index{};
    for (int key = 0; key < indexed_keys; ++key) {
        // The scan starts again from rule 0 for each key, which is affordable because it is done
        // while compiling.
        int i = 0;
        while (i < rule_count && built_rules.headers[i].key <= key) ++i;
        // For a key that no later rule exceeds, the value is rule_count. That is one past the last
        // rule: good as an end bound, but not as an index into rule_headers.
        index[key] = static_cast<std::int16_t>(i);
    }
    return index;
}

}  // namespace

// The exclusive end of a key's run. Where first_code_rule_of[key] is not -1, the rules of that key
// go from there up to, but not including, first_rule_above[key].
constexpr std::array<std::int16_t, indexed_keys> first_rule_above = index_rules_above();

// Indexed by the `arg` of an attribute test.
constexpr std::array<std::uint16_t, attribute_mask_count> attribute_masks = {
    0x0041, 0x0001, 0x0002, 0x0004, 0x0008, 0x0010, 0x0020, 0x0040,
    0x0080, 0x0100, 0x0200, 0x0400, 0x0800, 0x1000, 0x2000, 0x0620,
};

// verb type, first pattern, last pattern
constexpr std::array<TypeRange, verb_type_count> type_ranges = {{
    {1, 0, 30},     // SVC
    {2, 31, 57},    // SV
    {3, 58, 93},    // SVO
    {4, 94, 100},   // SVOC
    {5, 101, 112},  // SVOO
}};

namespace {

// The type ranges cover the patterns in order, and every pattern row names
// the verb type whose range holds it.
constexpr bool type_ranges_match_listing() {
    // The pattern that the next range has to begin with. It starts at 0 so that the first range
    // cannot leave out the beginning of the listing.
    int next = 0;
    for (int t = 0; t < verb_type_count; ++t) {
        // Entry t must describe verb type t + 1 and start right after the entry before it. Type 1
        // ends at 30, so type 2 has to start at 31; a gap or an overlap fails here.
        if (type_ranges[t].verb_type != t + 1 || type_ranges[t].first != next) return false;
        for (int p = type_ranges[t].first; p <= type_ranges[t].last; ++p)
            if (pattern_listing[p].verb_type != t + 1) return false;
        // The ranges include their last pattern, hence the + 1.
        next = type_ranges[t].last + 1;
    }
    // The last range has to end with the listing: 112 + 1 is 113, the number of pattern rows. A
    // pattern added at the end without widening a range fails here.
    return next == pattern_count;
}
// type_range() finds an entry by position alone, and this assertion is what makes that position
// agree with the verb type stored in the entry.
static_assert(type_ranges_match_listing());

}  // namespace

// Verb types count from 1, so type 3 reads entry 2 and yields patterns 58 to 93. A number outside
// the table, such as 0 or 6, returns null, which the caller has to test for. The result points
// into a constant table and must not be freed.
const TypeRange* type_range(int verb_type) {
    if (verb_type < 1 || verb_type > verb_type_count) return nullptr;
    return &type_ranges[verb_type - 1];
}

}  // namespace ej
