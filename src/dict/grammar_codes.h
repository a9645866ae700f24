// The numbers of the grammar by name: the word codes an entry carries, the
// phrase categories a rule builds or a pattern slot takes, the ways a
// category is requested and the diagnostics of a faulty rule table. The rule
// and pattern tables (syntax/grammar_tables.cpp) are written in these
// numbers; everything else uses the names below.
//
// A word code is one byte of an entry's code field; a rule of key 11 to 17
// or 44 to 98 is triggered by the word code of the same number, so several
// names below are both.
#pragma once

#include <cstdint>

namespace ej {

// ---- Word codes ---------------------------------------------------------------

enum WordCode : std::int16_t {
    code_be = 11,                     // a form of "be"
    code_perfect = 12,                // the perfect auxiliary "have"
    code_auxiliary = 13,              // "do" and the modals, before a bare verb
    code_negation = 14,               // "not", "never", "no", ...
    code_imperative = 15,             // the key of the imperative rules, never on a word
    code_existential = 16,            // existential "there"
    code_anticipatory_it = 17,        // "it" of an extraposed subject
    code_wh_modifier = 19,            // wh-word that modifies the next word (which book, how big)
    code_definite_article = 37,       // "the"
    code_personal_pronoun = 40,       // member of the personal pronoun set
    code_subject_case = 45,           // "I", "he", relative "who" as subject
    code_genitive = 46,               // "my", "his", the ending "'s"
    code_object_case = 47,            // "me", "him", relative "whom"
    code_standalone_possessive = 48,  // "mine", "yours"
    code_determiner = 50,             // "this", "that", "some", "every" before a noun
    code_numeral = 51,                // cardinal numeral whose Japanese begins with digits
    code_comparative = 54,            // comparative (ending "er"), also "than"
    code_superlative = 55,            // superlative (ending "est")
    code_multiplier = 57,             // "hundred", "thousand", ...
    code_ordinal = 58,                // "first", "second", ...
    code_group_adverb = 60,           // an adverb that joins the verb group
    code_interrogative_adverb = 61,   // "how", "when", "where", "why"
    code_causative_verb = 73,         // "make", "let", "have" before a bare verb
    code_base_form = 75,              // base form of a verb ("K")
    code_present_form = 76,           // present form ("L")
    code_past_form = 77,              // past form ("M")
    code_past_participle = 78,        // past participle
    code_present_participle = 79,     // present participle
    code_present_tense = 81,          // present for the tense only ("Q")
    code_potential = 82,              // modal meanings, 82 to 86 in this order
    code_permission = 83,
    code_obligation = 84,
    code_possibility = 85,
    code_certainty = 86,
    code_advice = 87,                    // "should": what ought to be done (べきである)
    code_intention = 88,                 // "be going to": what one means to do (つもりである)
    code_polite_request = 89,            // "please": an imperative asks politely (て下さい)
    code_coordinating_conjunction = 90,  // "and", "or", "but"
    code_adverbial_conjunction = 93,     // "because", the second sense of "when"
    code_infinitive_to = 95,             // "to", before a verb or a noun phrase
    code_expression_piece = 98,          // word of an expression with "~" pieces
    code_later_sense = 99,               // a sense tried only once the earlier ones failed
};

// ---- Verb types ------------------------------------------------------------------

// The verb type of a verb entry (its attr): the clause patterns it may fill.
enum VerbType : std::uint16_t {
    verb_svc = 1,   // subject, verb, complement
    verb_sv = 2,    // subject, verb
    verb_svo = 3,   // subject, verb, object
    verb_svoc = 4,  // subject, verb, object, complement
    verb_svoo = 5,  // subject, verb, two objects
};
inline constexpr int first_verb_type = verb_svc;
inline constexpr int last_verb_type = verb_svoo;

// ---- Phrase categories ----------------------------------------------------------

enum Category : std::int16_t {
    category_word = 0,                  // a plain word node
    category_noun_phrase = 20,          // tested against a verb's restrictions
    category_adjective_phrase = 21,     // an adjective phrase (very happy, as big as)
    category_wh_phrase = 22,            // a wh-phrase (who, which book, how many books)
    category_wh_adverb = 23,            // a wh-adverb (when, where, why, how fast)
    category_first_paired = 24,         // the first of several paired phrases
    category_adverbial = 26,            // an adverb phrase (very, quickly), or a stray comma
    category_paired = 27,               // a phrase of a paired expression
    category_causative = 28,            // a bare-infinitive complement
    category_english_order = 29,        // a slot group kept in English order
    category_any_phrase = 30,           // a request for every phrase rule (keys 20 to 29)
    category_relative_clause = 44,      // a relative clause (who lives here)
    category_participle_phrase = 78,    // a reduced relative clause (participle)
    category_nominal = 80,              // a clause read with "こと"
    category_noun_clause = 91,          // "that ..." clause
    category_indirect_question = 92,    // "... か"
    category_adverbial_clause = 93,     // "because ..." clause
    category_to_infinitive = 95,        // "to" + verb, read with "こと"
    category_purpose = 96,              // "to" + verb in a later slot, "ために"
    category_infinitive_modifier = 97,  // "something to eat", "ための"
    category_coordinated_clause = 90,   // "and ...", "but ..." clause
};

// ---- Requests --------------------------------------------------------------------

// How a category is requested.
enum RequestMode : std::int16_t {
    request_by_code = 1,     // rules 0 to 16: exactly the rules of the key (a word code)
    request_phrase = 2,      // rules from 17 on: every key from 20 up to the category
    request_by_trigger = 3,  // rules 105 to 137: exactly the rules of the key
};
// A sub-phrase element whose argument is this or more requests by trigger.
inline constexpr std::int16_t first_trigger_argument = 30;

// ---- Diagnostics of a faulty rule table --------------------------------------------

inline constexpr const char* diagnostic_negated_phrase = "\nERROR #102";   // "!" on [N] or {N}
inline constexpr const char* diagnostic_clause_mode = "\nERROR #099";      // {N} with N not -1 to 2
inline constexpr const char* diagnostic_rule_number = "\n文法規則エラー";  // no such rule
inline constexpr const char* diagnostic_skip_test =
    "\nERROR - # 002";  // "/" with a test not p or c
inline constexpr const char* diagnostic_test_kind = "\nERROR - # 003";  // unknown test
inline constexpr const char* diagnostic_cursor_op = "\nERROR - # 005";  // unknown cursor move
inline constexpr const char* diagnostic_rule_op =
    "\n文法規則に誤りがあります.";  // unknown op in a rule

}  // namespace ej
