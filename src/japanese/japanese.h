// Japanese generation: conjugation of verbs and adjectives, noun-phrase
// forms, the Japanese of a clause's verb group and the word-by-word fallback,
// and the reading of a phrase tree into text.
//
// All text is zero-terminated Shift-JIS; every cut and comparison works on
// bytes (one kana is two bytes). Every string returned here is a new block
// obtained through append_text and owned by the caller, who frees it with
// std::free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "japanese/phrase_tree.h"

namespace ej {

struct WordNode;
struct ExpressionSpan;
struct DictEntry;

// ---- Conjugation ------------------------------------------------------------

// Kinds understood by conjugate: the part-of-speech codes of the word.
inline constexpr int conjugate_adverb = 5;  // adverbial form of an adjective
inline constexpr int conjugate_verb = 6;    // inflected verb

// The conjugation work area: the zero-terminated input text in its first 32
// bytes, the zero-terminated result from byte 32 on. The longest result any
// input can give is 94 bytes; the result part holds more than that, and the
// operations never write past it.
inline constexpr std::size_t conjugation_input_size = 32;
inline constexpr std::size_t conjugation_result_size = 128;
struct ConjugationArea {
    char input[conjugation_input_size];
    char result[conjugation_result_size];
};

// Copies `text` (at most 31 bytes of it) into the input and empties the result.
void set_conjugation_input(ConjugationArea* area, const char* text);

// Appends the form of the input to the result: kind 6 runs verb_form with the
// flags, kind 5 adverbial_form; any other kind changes nothing. Only kind 6
// reads the flags, which may be null (no bits set).
void conjugate(int kind, ConjugationArea* area, const ClauseFlags* flags);

// The input is a conjugation-class digit "0" to "4" followed by the verb's
// dictionary form. A text whose first byte is not a class digit, or that is
// shorter than its ending, is copied unchanged (after the digit, when there
// is one).
void verb_form(ConjugationArea* area, const ClauseFlags* flags);

// The input is an adjective or adjectival noun without a digit: "い" becomes
// "く"; "だ", "な" and "の" become "に"; anything else is copied.
void adverbial_form(ConjugationArea* area);

// Convenience over the work area: s (owned, may be null; consumed) followed
// by the conjugated form of `text`.
char* append_conjugated(char* s, int kind, const char* text, const ClauseFlags* flags);

// `s` followed by the adverbial form of the adverb w's Japanese `text`: an
// adjective's text gives its adverbial form (速い: 速く), while an adverb
// whose own text ends in だ already is one (まだ, ただ; not まに).
char* append_adverb(char* s, const WordNode* w, const char* text);

// ---- Noun phrase forms ------------------------------------------------------

// The text of word w in form n (1 to 8): 1 counted number, 2 people
// ("人達"), 3 person or thing ("ひと"/"もの"), 4 comparative with its ending's
// Japanese first, 5 ordinal ("番目"), 6 attributive ordinal ("番目の"),
// 7 possessive ("の"), 8 standalone possessive ("のもの"). Any other n gives
// null and allocates nothing. Form 1 counts the noun `counted` (the word the
// analysis stands at; only form 1 reads it).
char* noun_form(WordNode* w, int n, const WordNode* counted = nullptr);

// s (owned; consumed) followed by the counter of the counted noun: the
// counter of its Japanese in the counter table (冊の for 本), else "人の"
// human, "匹の" animal, nothing for a unit, else "個の". A null noun counts as
// a noun without attributes.
char* counter_suffix(char* s, const WordNode* counted);

// The question "how many" (いくつ, いくつの) before the noun it counts: 何 and
// the noun's counter, 何冊の for books, 何人の for students. Null when the
// question's text is another one or there is no counted noun. New string.
char* counted_question_text(const WordNode* question, const WordNode* counted);

// The ordinal of `number` (owned, may be null; consumed): 2番目, 2番目の when
// attributive; the first is 最初, 最初の; before a century (the counted
// noun, may be null) the number alone, 19世紀. New string.
char* ordinal_text(char* number, bool attributive, const WordNode* counted = nullptr);

// A number of containers of something (three cups of coffee): the number
// from `number_text` (its leading digits) with the container's counter, 3杯の,
// 2本の; null when `container` is no container or the text has no digits.
// New string.
char* container_count_text(const char* number_text, const WordNode* container);

// A demonstrative or "which" before the noun もの ("this one", "which one"):
// the pronoun that says both, これ, それ, あれ, どれ (not このもの). Null for
// any other pair. New string.
char* determiner_pronoun_text(const WordNode* determiner, const WordNode* noun);

// The text of a preposition read as で (in, at) or の上に (on) before a point
// in time: に (正午に, 夏に, 誕生日に); of any preposition after a year in
// figures: 年 and its text (1995年に, 2010年以来, 2020年まで); of "by"
// (によって) or "on" before a means of going: で (バスで, 電車で); of "for"
// (のために) before a length of time: 間 (3日間); of "with" (と) before a
// thing, its means: で (小刀で). Null for another
// preposition, a length of time after in (in two hours) or a place. New
// string.
char* time_preposition_text(const WordNode* preposition, const WordNode* object);

// The particle of an of-phrase that says what the verb's object is freed of
// (freed him of his debts, cured her of the habit): から for a verb whose
// Japanese takes that from which (解放する, 取り除く, 治す); null for any
// other verb (warned him of the danger reads について).
const char* removal_particle(const DictEntry* verb);

// True when the causative verb is the "let" of "let's" (the contraction's
// words keep its text as read): the clause suggests doing it together (行こう),
// not letting us do it (私達を行かせる).
bool suggestion_of_lets(const WordNode* verb);

// The Japanese of a plural number word ("thousands", "hundreds"): not that
// number but many of it, 何千も, 何百も. Null for any other word. New string.
char* plural_number_text(const WordNode* w);

// s (owned, may be null; consumed) followed by `piece`, with a blank between
// them when both meet in an ASCII letter or digit: two words that stay in
// English are not run together.
char* append_piece(char* s, const char* piece);

// ---- Word translation and the word-by-word fallback --------------------------

// The Japanese of a clause's verb group g (only g->first and g->last are
// read): the rendered adverbs, the verb of entry E conjugated with the flags,
// then the piece an expression places after the verb. The tense is decided
// from the words' codes when `past` is not already set; `past` may be added to
// flags->clause_flags (null flags: none set). Never null. A group without
// first word gives the bare conjugated verb.
char* translate_verb_group(const VerbGroup* g, ClauseFlags* flags, const DictEntry* E);

// "may" with the verb of entry E: with be, what is possible (正しいかもしれ
// ない, for the permission); negated with another verb, what is forbidden
// (売ってはいけない, not 売らなくてもよい, which is need not). Otherwise the
// flags stay as they are.
void meaning_of_may(ClauseFlags* flags, const DictEntry* E);

// "not have to" and "need not" take an obligation away where "must not"
// forbids: a negated obligation that comes from a modal expression led by
// have or need becomes the negated permission (来なくてもよい, not
// 来てはいけない). Reads the words of g from g->first to g->last.
void lift_negated_obligation(const VerbGroup* g, ClauseFlags* flags);

// Appends the three "~"-separated pieces of the expression entry's Japanese
// text to pieces[0], [1] and [2] (each owned, may be null). Missing or empty
// pieces leave their element as it is. A null span does nothing.
void split_expression_text(char* pieces[3], const ExpressionSpan* span);

// The joined texts of the words from `first` up to `stop` (exclusive; null is
// the end of the sentence), stepping over whole expressions; English text for
// literal and unfound words. Null when the range holds no word.
char* words_text(WordNode* first, WordNode* stop);

// The Japanese `own` of an adjective joined to the next one by "and" (静かな:
// 静かで, 大きい: 大きくて) or, with `but`, by "but" (静かだが, 大きいが),
// which then reads as nothing. New string.
char* joined_adjective_text(const char* own, bool but);

// The particle of a preposition read after its noun phrase before a noun,
// made adnominal: に gives への, の stays, ように gives ような, a particle
// ending in に or で ends in の instead, any other takes の after it (からの,
// との).
std::string adnominal_particle(const char* particle);

// True when the word stands where English has a noun: after an article, a
// possessive or a number, with only adjectives or unknown words between (a
// stretch, his admitted doubts, a preprandial drink), or after adjectives
// that begin the sentence (fond hopes).
bool in_noun_position(const WordNode* w);

// The words of a range read word by word, with what can be seen locally in
// Japanese order: a preposition after its noun phrase (in the room: 部屋で),
// "X of Y" as Y の X (the colour of the sky: 空の色). In a `fragment` (a
// range without a verb) any "X prep Y" is read as a noun phrase, Y with the
// preposition's adnominal particle before X (若々しいエネルギーのための販路).
// Null when the range holds no word.
char* ordered_words_text(WordNode* first, WordNode* stop, bool fragment);

// The fallback translation of a range: the words before the verb group and
// "、", the words after it, the verb group last. Without a verb group (g null
// or g->first null) the plain joined texts of the range; a verb group without
// its verb or last word is translated word by word. Null for an empty range.
char* word_by_word(const WordRange* range, const VerbGroup* g);

// ---- Phrase tree to text -----------------------------------------------------

// s (owned, may be null; consumed) followed by the reading of the sibling
// chain starting at node: for each node its first subtree, its second
// subtree, then its own text. A null node returns s as it came; otherwise the
// result is never null. The tree is not changed.
char* tree_text(char* s, const PhraseNode* node);

// Applies the first fix-up pair whose pattern occurs in the text, to its first
// occurrence, in place (a repair never lengthens the text). Returns the same
// block. Null is returned as it came.
char* final_fixups(char* text);

}  // namespace ej
