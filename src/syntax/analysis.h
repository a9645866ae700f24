// Clause analysis: fitting a clause's phrases to the verb patterns of its
// verb, the analysis driver that finds the verb and cuts a clause into
// phrases, and the assembly of a clause into Japanese order.
//
// Entry point for the translation run: analyse_clause with the sentence's
// range (start and search_from = the first word, stop = null), the mode
// sentence_mode, and a VerbGroup and ClauseFlags cleared for the sentence.
// The result is a phrase tree owned by the caller (read it with tree_text,
// free it with free_phrase_tree before the words), or null when no structure
// was found; the VerbGroup then describes the last verb group tried, for the
// word-by-word fallback.
#pragma once

#include <cstdint>

#include "japanese/phrase_tree.h"

namespace ej {

struct WordNode;
struct DictEntry;

// The two part lists of a clause: list[0] holds the phrases before the verb
// group in English order, list[1] those after it. Each link owns its phrase.
struct PartLists {
    LinkList list[2];
};
inline constexpr int before_verb = 0;
inline constexpr int after_verb = 1;

// Program-wide state of the analysis driver, reset for every sentence by the
// top-level analyse_clause. The work budget keeps the backtracking of the
// part segmenter and the re-entry of nested clauses bounded on long or
// pathological sentences: once `work` passes `work_limit` every open level
// gives up and the sentence falls back to word-by-word translation.
struct AnalysisState {
    std::int32_t work = 0;          // segmentation steps and verb candidates so far
    std::int32_t work_limit = 0;    // 0: default_work_limit
    std::int16_t clause_depth = 0;  // clause analyses currently open
    bool exhausted = false;         // the budget ran out during this sentence
};
inline constexpr std::int32_t default_work_limit = 20000;
// Nested clause analyses deeper than this fail; no English sentence nests
// clauses this deep, and the rule elements that start clauses at the word
// where the enclosing clause starts could otherwise re-enter without end.
inline constexpr std::int16_t max_clause_depth = 24;
extern AnalysisState analysis;
void reset_analysis_state();

// The translator's cancel check, asked between the words of every clause
// analysis (the program's asks whether to quit when Escape was pressed, and
// ends the program on "y"). A true result stops the analysis of the sentence,
// which then falls back to word-by-word translation as when the work budget
// runs out. Null: never cancelled. Not touched by reset_analysis_state.
// `answer` is kept for one clause analysis and is 'y' at its start: a check
// that asks a question may keep its last answer there.
struct CancelCheck {
    bool (*cancelled)(void* context, char* answer) = nullptr;
    void* context = nullptr;
};
extern CancelCheck cancel_check;

// ---- Clause analysis and verb patterns ------------------------------------------

// Before the pattern search: a passive clause expects no object, an
// imperative one no subject, an inverted one swaps its lists, an extraposed
// one brings the first category-91 (else 95) phrase before the verb.
void adjust_expectations(PartLists* parts, const ClauseFlags* flags, ClauseMode* mode);

// Fits the part lists to the patterns of E's verb type. 0: no pattern fits or
// a restriction failed; 1: a pattern fits; 2: it fits and some phrase must
// change side or move to a margin. On 1 or 2 every link carries its slot; a
// type-1 or type-3 verb has stored its particle in the last order-1 slot that
// received a phrase.
int match_verb_pattern(PartLists* parts, const VerbGroup* group, const ClauseFlags* flags,
                       ClauseMode mode, const DictEntry* E);

// Whether the phrase's head noun suits the verb as subject (n 1), object (2)
// or complement (3). Any other n accepts; so does every n while
// restrictions_relaxed is set.
bool check_restriction(const DictEntry* E, int n, const PhraseLink* link);

// Set while a clause whose verb senses all failed on the kinds of noun
// they take is fitted once more by its structure alone (history takes the
// long view: take wants a person as its subject).
extern bool restrictions_relaxed;

// Copies the verb's particle (entry bytes 47 and 48) into the slot; it stays
// there for later clauses until another verb stores its own.
void store_particle(int slot, const DictEntry* E);

// After a result of 2: phrases of order-0 slots go to the margins, phrases
// on the wrong side of the verb move across it.
void reorder_parts(PartLists* parts, MarginPair* margins);

// Moves a link of list[list_index] to the other list, before the first link
// whose slot order is greater than its own.
void move_link(PartLists* parts, int list_index, PhraseLink* link);

// Moves the first after-verb phrase of the category to the before list.
bool move_first_of_category(PartLists* parts, int category);

// Takes the link out of list[list_index] (the link record is freed), reads
// its phrase into one text node and appends that node to the front or back
// margin chain, which then owns it.
void extract_margin_phrase(PartLists* parts, int list_index, PhraseLink* link, MarginPair* margins);

// ---- Sentence analysis driver -------------------------------------------------

// The clause tree for the range (front margin, clause node, back margin), or
// null. The caller owns the tree. `group` is left describing the last verb
// group tried; `flags` holds the bits of the clause that was built. Polls the
// keyboard at every word it examines: Escape offers to quit the program.
PhraseNode* analyse_clause(const ClauseRange* range, ClauseMode mode, VerbGroup* group,
                           ClauseFlags* flags);

// A sentence without a clause (a thin smile., hospitable invitations.): the
// noun phrase that takes all of its words, or null. Tried when the clause
// analysis gave up, before the word-by-word reading; it may leave the words
// on other senses. The caller owns the phrase.
PhraseNode* analyse_fragment(const ClauseRange* range);

// A sentence the analysis gave up on that begins with a finite verb (sealed
// the deal with a handshake, makes money hand over fist): a note that leaves
// its subject understood. Analysed once more without a subject, which is
// not printed either; the verb keeps its tense (握手で取引を封じた). Null
// when it is no such sentence or the second analysis fails too; on success
// `group` and `flags` describe the clause found.
PhraseNode* analyse_without_subject(const ClauseRange* range, VerbGroup* group, ClauseFlags* flags);

// A sentence whose every candidate failed, analysed once more with its first
// verb expression after the first word read apart, its words as themselves
// (there is no work on the land: the noun work and a phrase with on, not
// 働きかける). Null, the words as they were and the group and flags
// untouched, when no such expression stands there or the analysis fails.
PhraseNode* analyse_with_inner_apart(const ClauseRange* range, VerbGroup* group,
                                     ClauseFlags* flags);

// A range no reading takes whole with an adverbial conjunction (if,
// because, when) inside it, read in two parts: the clause after the
// conjunction on its own before the conjunction's Japanese, then the rest
// (These actions infringe copyright if you do not accept it.: あなたが…
// 受け入れないならば、…). Each part is read as a clause, a noun phrase, a
// clause without a subject or word by word; the clause after the conjunction
// must be read as a clause. Null when there is no such conjunction. The
// caller owns the single node returned, which holds the whole text.
PhraseNode* analyse_in_pieces(const ClauseRange* range);

// The sense of a conjunction that joins a clause to the one it modifies (if:
// ならば, because: ので), selected; its text, or null when it has none (the
// word is then left on its last sense).
const char* adverbial_sense(WordNode* w);

// True for a word that may modify a noun before it: an adjective or a
// participle in -ed or -ing.
bool modifier_word(const WordNode* w);

// The Japanese of a fragment's phrases when they are a noun phrase followed
// by prepositional phrases or clauses that modify it (the wateriness of his
// blood, a man who lives in Tokyo): one noun phrase,
// the modifiers last to first before the head (彼の血の濁り). Null for any
// other list. New string; the list is left as it is, bar the texts that
// coordinated_adjectives gives its nodes.
char* noun_phrase_fragment_text(const LinkList* list);

// The reading of a prepositional phrase as a modifier of a noun: its text
// with the preposition's particle in its adnominal form (からの, への, の上の).
// New string.
char* modifier_text(const PhraseNode* phrase);

// `text` (owned; consumed), which ends in the preposition's `particle`, with
// that particle made adnominal: に gives への, によって による, a particle
// ending in ように gives ような, one ending in に or で ends in の instead
// (の上の, なしの), の stays, any
// other takes の after it (からの, との). A text that does not end in the
// particle ends in の. Null is returned as it came.
char* adnominal_text(char* text, const char* particle);

// Adjectives joined by "and" or "but" before their noun, in the sibling
// chains from `node` down: the first takes its connective form and the
// conjunction reads as nothing (まっすぐでまっとうな男), or with "but" the
// first ends in が (貧しいが正直な男).
void coordinated_adjectives(PhraseNode* node);

// Sets group->verb to the last verb word of the group; *sense receives the
// sense number at which the walk stopped on the group's last word.
bool find_verb_word(VerbGroup* group, int* sense);

// Widens the verb group backwards over auxiliaries, negation and adverbs
// (rules 0 to 16, codes 60 and 98), tests a group at the sentence start for
// the imperative, and forwards over what the verb-group rules absorb.
void extend_verb_group(const WordRange* range, VerbGroup* group, ClauseFlags* flags);

// The first modal code (82 to 86) of the word sets its bit in verb_flags.
void apply_modal_codes(const WordNode* word, ClauseFlags* flags);

// Cuts the range into phrases appended to `list` as links. True when the
// whole range (or, in a nested clause, the part up to a comma) was cut; the
// matcher's cursor then rests on the last word consumed. On false the list
// holds nothing.
bool segment_part(const WordRange* range, LinkList* list, ClauseFlags* flags, ClauseMode mode,
                  SegmentStack* stack, int depth);

// Numbers the category-27 phrases from `first` on (from 2 when count is 1,
// else from 1).
void number_paired_phrases(PhraseLink* first, int count);

// ---- Sentence assembly ----------------------------------------------------------

// The clause node for the verb word: its text is the Japanese verb group, its
// first child the before side with its particles, its second child the after
// side. Consumes the part lists (they are left empty). Null only when the
// group has no verb word.
PhraseNode* assemble_clause(PartLists* parts, const VerbGroup* group, ClauseFlags* flags,
                            ClauseMode mode, const DictEntry* E);

// A clause in the past followed by a clause joined with "、" (its back
// margin) ends in its て-form: 泳いで、, 行かなくて、, and an adjective
// complement's 寒くて、 (not 寒かって、 as a repair of the text would give).
void te_form_before_margin(PhraseNode* clause, const MarginPair* margins, const ClauseFlags* flags,
                           const DictEntry* E);

// The text of the slot group starting at *position (links with the same
// slot), read last to first except for a category-29 group; advances
// *position past the group. New string owned by the caller.
char* group_text(PhraseLink** position);

// The reading of the phrase with its nominal suffix. New string.
char* phrase_text(const PhraseNode* node);

// `text` (owned; consumed) followed by the node's nominal suffix: "こと" for
// categories 20, 80 and 95, "ために" for 96, "ための" for 97.
char* nominal_suffix(const PhraseNode* node, char* text);

// `text` framed by the pieces of the expression of the link's word: pair 1
// gives piece 1, text, piece 2; pair 2 gives text, piece 3. New string.
char* paired_text(const char* text, const PhraseLink* link);

}  // namespace ej
