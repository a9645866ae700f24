// The rule actions: the phrase each grammar rule builds when the rule matcher
// finds that it succeeds, chosen by the action named on the rule's row of the
// grammar listing (RuleAction). An action decides which
// words become nodes, which nodes are children (read before their head) and
// which are following siblings (read after it), which Japanese texts are fixed
// now, and which bits of the clause's flags the rule sets.
#pragma once

#include <cstdint>

#include "japanese/phrase_tree.h"

namespace ej {

struct WordNode;

// The result of the verb-group rules 0 to 16, which build nothing: a non-null
// marker that is no phrase. Callers only compare it with null; it is never
// read, changed or freed.
extern PhraseNode matched_marker;
inline constexpr PhraseNode* MATCHED = &matched_marker;

// Builds the phrase of `rule` (key `key`) from the matcher's rule_start and
// cursor and the sub-phrase its element produced, which the action takes over
// (it becomes part of the phrase or is freed). Returns the phrase head (owned
// by the caller), MATCHED for rules 0 to 16, or null for a rule number above
// 137 (after printing "\n文法規則エラー").
PhraseNode* apply_rule_action(int rule, int key, PhraseNode* sub_phrase, ClauseFlags* flags);

// Appends to node->text the participle of a verb used as a modifier: the
// word's own sense entry conjugated with the local flags (for verb types 1
// and 3 without the particle of the entry's Japanese text).
void inflect_participle(WordNode* word, PhraseNode* node, const ClauseFlags* local_flags);

// The running value of a numeral: low + high * 10^9.
struct NumberValue {
    std::int32_t low = 0;
    std::int32_t high = 0;
};

// Folds one number word into the running units and value: a plain number word
// adds its Japanese text's leading number to units; a multiplier (code 57)
// multiplies the units into the value (counting in units of 10^9 when its
// text has ten digits or more) and clears the units.
void accumulate_number(WordNode* word, std::int16_t* units, NumberValue* value);

}  // namespace ej
