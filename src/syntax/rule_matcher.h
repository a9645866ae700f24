// The rule matcher: decides whether a phrase of a requested category starts
// at a word by interpreting the grammar rules one after another, and hands the
// first rule that succeeds to the rule actions, which build the phrase.
//
// Tests that look at a word may select one sense after another until one
// passes; the word keeps the sense that passed (or the last one tried), also
// after the rule fails.
#pragma once

#include <array>
#include <cstdint>

#include "dict/grammar_codes.h"
#include "japanese/phrase_tree.h"
#include "syntax/grammar_tables.h"

namespace ej {

struct WordNode;

// Program-wide state of the syntactic analysis: the matcher's two position
// words, shared by every level of the recursion, and the live slot table
// whose particles clause analysis rewrites while it fits a clause.
//
// `rule_start` is the word at which the current rule is tried; the caller of
// match_category sets it, sub-phrase and clause elements save it, replace it
// for the nested call and restore it afterwards. `cursor` is the last word
// consumed: after a successful match it rests on the last word of the phrase;
// a nested call leaves it where the nested match ended (it is not restored).
//
// The matcher interprets the rules through `rule_table` and `element_table`,
// which hold the built-in tables; a test may point them at a copy of 138 rules
// with some rows changed to reach the diagnostics of a faulty table.
struct SyntaxState {
    WordNode* rule_start = nullptr;
    WordNode* cursor = nullptr;
    std::array<PatternSlot, pattern_slot_count> pattern_slots = initial_pattern_slots;
    const RuleHeader* rule_table = rule_headers.data();
    const RuleElement* element_table = rule_elements.data();
    // Counts the writes to the slot particles: whatever writes one adds 1,
    // so that a reader holding a copy of the table knows whether to compare
    // it again.
    std::uint64_t particle_writes = 0;
};
extern SyntaxState syntax;
// Clears both position words, restores every slot particle and the built-in
// rule tables.
void reset_syntax_state();

struct CategoryRequest {
    std::int16_t mode;      // a RequestMode
    std::int16_t category;  // a rule key, or a word code used as a key
};

// One rule attempt: the rule, the pending skip conditions (elements lo to
// hi - 1; hi is the element being tested) and the sub-phrase its sub-phrase
// or clause element produced (owned by the attempt until the action takes it).
struct RuleAttempt {
    std::int16_t rule = 0;
    std::int16_t lo = 0;
    std::int16_t hi = 0;
    PhraseNode* sub_phrase = nullptr;
};

// The smallest rule number in low..high (inclusive) whose key equals `key`,
// or -1. A binary search that walks back to the first rule of an equal run.
int find_first_rule(int key, int low, int high);

// The first rule a category request tries (by code: the verb-group rules;
// a phrase: the phrase rules; by trigger: the code rules), or -1. The rules
// tried follow it while their key is at most the request's category.
int first_rule_of(CategoryRequest request);

// Tries the rules of the request at syntax.rule_start (only the range's
// `stop` is used) and returns the phrase built by the first rule that
// succeeds, MATCHED for rules 0 to 16, or null. The caller owns a returned
// phrase; MATCHED is never freed. `flags` receives the bits the rule's action
// sets.
PhraseNode* match_category(const WordRange* range, CategoryRequest request, ClauseFlags* flags);

// Switches off (false) or on (true, the default) the passing over of rules
// whose first test the start word cannot pass; a test compares the two.
void set_rule_index_enabled(bool enabled);

// Applies the pending skip conditions and the test of element attempt->hi at
// the cursor. A sub-phrase or clause element stores what it found in
// *sub_phrase (a phrase left there by an earlier element is freed first).
bool match_element(RuleAttempt* attempt, const WordRange* range, PhraseNode** sub_phrase);

// Moves the cursor for an element: +1 over the word's multi-word expression to
// the next word (false when that is the range's stop), -1 or -2 to the
// previous word (always true). Any other op prints a diagnostic and stays.
bool step_cursor(const WordRange* range, int op);

}  // namespace ej
