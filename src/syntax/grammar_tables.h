// The built-in grammar: the English phrase rules with their elements, the
// Japanese clause patterns with their slots, the attribute masks tested by
// rule elements and the pattern range of every verb type.
//
// Every table is constant except the slot table's particles, which clause
// analysis overwrites with a verb's own particle while a clause is fitted; the
// live slot table is `syntax.pattern_slots` (rule_matcher.h), restored from
// `initial_pattern_slots` by `reset_syntax_state`.
#pragma once

#include <array>
#include <cstdint>

namespace ej {

inline constexpr int rule_count = 138;
inline constexpr int rule_element_count = 460;
inline constexpr int pattern_count = 113;
inline constexpr int pattern_slot_count = 301;
inline constexpr int attribute_mask_count = 16;
inline constexpr int verb_type_count = 5;

// Rule number ranges by the way their keys are requested.
inline constexpr int first_verb_group_rule = 0;  // keys 11 to 17, one word code each
inline constexpr int last_verb_group_rule = 16;
inline constexpr int first_phrase_rule = 17;  // keys 20 to 29, requested cumulatively
inline constexpr int first_code_rule = 105;   // keys 44 to 98, one word code each
inline constexpr int last_rule = rule_count - 1;

// What a rule builds when it succeeds (rule_actions.cpp), named on the rule's
// row of the listing. "start" is the rule's start word, "sub-phrase" what its
// sub-phrase or clause element found.
enum class RuleAction : std::int8_t {
    // Verb-group rules: no phrase, only bits for the clause.
    group_only,                 // the words join the verb group
    group_negative,             // negative
    group_passive,              // passive
    group_inverted,             // inverted
    group_negative_past,        // negative and past
    group_past,                 // past
    group_negative_imperative,  // negative and imperative
    group_imperative,           // imperative
    group_extraposed,           // extraposed subject
    // Phrases of every word from the start to the cursor.
    present_participles,    // participles before a noun
    past_participles,       // past participles before a noun (passive, past)
    numeral,                // a number written from its words
    noun_words,             // noun-phrase words with their noun forms
    people_adjective,       // "the rich": the adjective as people
    negative_words,         // the words, negative
    possessives,            // genitives with "の", the last one standing alone
    plain_thing_adjective,  // an adjective as person or thing, words one by one
    plain_words,            // the words one by one
    expression_words,       // the words, expressions as one
    thing_adjective,        // an adjective as person or thing
    comparison_words,       // adverbs in adverbial form, comparatives
    adverb_words,           // adverbs in adverbial form
    // Phrases of the start word.
    start_word,                     // the start word alone
    silent_start,                   // the start word, read as nothing
    adverbial_start,                // the start word in adverbial form
    fronted_negative_auxiliary,     // a fronted auxiliary, negative
    fronted_auxiliary,              // a fronted auxiliary, read as nothing
    start_then_sub_phrase,          // the start word, the sub-phrase after it
    silent_start_then_sub_phrase,   // as above, the start word read as nothing
    purpose_start_then_sub_phrase,  // as above, an infinitive modifier
    start_over_sub_phrase,          // the sub-phrase read before the start word
    indirect_question,              // the sub-phrase, the start word, "か"
    relative_whose,                 // relative "whose": possessed noun first
    noun_before_clause,             // article and noun, the clause read before them
    reported_speech,                // a quoted clause after a comma
    as_as,                          // "as A as B"
    preposition_list,               // a preposition over a list of nouns
    // Phrases that are the sub-phrase itself.
    causative_sub_phrase,   // a causative complement
    infinitive_sub_phrase,  // a to-infinitive
    sub_phrase,             // the sub-phrase as it is
    nominal_sub_phrase,     // the sub-phrase read with "こと"
};

// One rule: the category it builds (or the word code that triggers it), its
// action and its run of elements in `rule_elements`.
struct RuleHeader {
    std::int16_t key;
    std::int16_t count;
    std::int16_t first;
    RuleAction action = RuleAction::group_only;
};

// Cursor operations of a rule element.
enum RuleOp : std::int16_t {
    op_back_to_start = 0,    // ":" back to the rule's start word
    op_next = 1,             // "+" to the next word
    op_same = 2,             // "=" stay on the word
    op_skip = 3,             // "/" skip condition for the next element
    op_previous = -1,        // "-" to the previous word
    op_previous_exact = -2,  // "^" to the previous word, selected sense only
};

// Tests of a rule element.
enum RuleTest : std::int16_t {
    test_none = 0,        // only with op_back_to_start
    test_pos = 1,         // "pN" part of speech N
    test_code = 2,        // "cN" the word carries code N
    test_sub_phrase = 3,  // "[N]" a phrase of category N starts here
    test_clause = 4,      // "{N}" a clause of mode N starts here
    test_attribute = 5,   // "mN" the attribute word meets attribute mask N
    test_no_word = 6,     // "$" the cursor has left the sentence
};

struct RuleElement {
    std::int16_t op;
    std::int16_t negate;
    std::int16_t kind;
    std::int16_t arg;
};

struct PatternHeader {
    std::int16_t count;
    std::int16_t first;
};

// One slot of a clause pattern. `particle` holds one double-byte Shift-JIS
// character and a NUL, or is empty.
struct PatternSlot {
    std::int16_t position;
    std::int16_t category;
    std::int16_t order;
    char particle[3];
};

// The patterns that belong to one verb type, first to last inclusive.
struct TypeRange {
    std::int16_t verb_type;
    std::int16_t first;
    std::int16_t last;
};

// The rules indexed by their first test: the part-of-speech or code test a
// rule makes on its start word first (":pN" or ":cN", not negated), after
// `at` leading elements that only look at the selected senses of the words
// before it ("^pN", "^cN", "^$", negated or not), or kind test_none for a rule
// that starts any other way. The matcher passes over a rule whose first test
// no sense of the start word passes, when trying it could change nothing
// (rule_matcher.cpp).
struct FirstTest {
    std::int16_t kind = test_none;
    std::int16_t arg = 0;
    std::int16_t at = 0;
    // The test's place in a set of the tests a word passes: parts of speech
    // 0 to 63 at 0 to 63, codes 1 to 255 at 64 to 319, then `always_tried`
    // for a rule that has no such test (or a part of speech outside 0 to 63)
    // and `never_passed` for a code outside 1 to 255.
    std::int16_t bit = always_tried;
    static constexpr std::int16_t always_tried = 320;
    static constexpr std::int16_t never_passed = 321;
    static constexpr int words = 6;  // 64-bit words of such a set
};

constexpr FirstTest first_test_of(const RuleHeader& rule, const RuleElement* elements) {
    FirstTest t;
    int k = 0;
    while (k < rule.count && elements[rule.first + k].op == op_previous_exact &&
           (elements[rule.first + k].kind == test_pos ||
            elements[rule.first + k].kind == test_code ||
            elements[rule.first + k].kind == test_no_word))
        ++k;
    t.at = static_cast<std::int16_t>(k);
    if (k == rule.count) return t;
    const RuleElement& e = elements[rule.first + k];
    if (e.op == op_back_to_start && e.negate == 0 && (e.kind == test_pos || e.kind == test_code)) {
        t.kind = e.kind;
        t.arg = e.arg;
        if (e.kind == test_pos) {
            if (e.arg >= 0 && e.arg < 64) t.bit = e.arg;
        } else {
            t.bit = e.arg > 0 && e.arg <= 255 ? static_cast<std::int16_t>(64 + e.arg)
                                              : FirstTest::never_passed;
        }
    }
    return t;
}

extern const std::array<RuleHeader, rule_count> rule_headers;
extern const std::array<RuleElement, rule_element_count> rule_elements;
extern const std::array<PatternHeader, pattern_count> pattern_headers;
// The slot table as built; the live copy is syntax.pattern_slots.
extern const std::array<PatternSlot, pattern_slot_count> initial_pattern_slots;
extern const std::array<std::uint16_t, attribute_mask_count> attribute_masks;
extern const std::array<TypeRange, verb_type_count> type_ranges;
// first_test_of every built-in rule, in rule order.
extern const std::array<FirstTest, rule_count> rule_first_tests;

// The first built-in rule of each key below `indexed_keys` among the
// verb-group rules (`first_group_rule_of`) and among the code rules
// (`first_code_rule_of`), or -1 where no rule has the key.
inline constexpr int indexed_keys = 128;
constexpr bool indexed_key(int key) {
    return key >= 0 && key < indexed_keys;
}
extern const std::array<std::int16_t, indexed_keys> first_group_rule_of;
extern const std::array<std::int16_t, indexed_keys> first_code_rule_of;
// The first built-in rule whose key is above each key below `indexed_keys`
// (rule_count when none is): the end of the rules a request up to that key
// tries, the keys rising through the table.
extern const std::array<std::int16_t, indexed_keys> first_rule_above;

// The pattern range of a verb type 1 to 5, or null for any other value.
const TypeRange* type_range(int verb_type);

}  // namespace ej
