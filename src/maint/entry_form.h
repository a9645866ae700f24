// The edit form of the entry editor: the answers of its grammar screen, the
// item tables of the four grammar blocks, and the conversions between a form
// and a dictionary entry record.
#pragma once

#include <cstdint>

#include "dict/dict.h"

namespace ej {

// Parts of speech the editor handles, as `edit_pos` numbers them.
enum EditPos : std::int16_t { edit_noun = 1, edit_verb = 2, edit_adjective = 3, edit_adverb = 4 };

constexpr int answer_count = 22;

// The answers of one editor run. Every answer is a one-character string, "y"
// or "n", so the grammar block can show it inside its brackets.
struct EditForm {
    std::int16_t edit_pos;
    std::int16_t conj_class;  // verbs: 1 godan ... 4 sa-irregular (0 the "ある" type)
    std::int16_t verb_type;   // verbs: 1 SVC ... 5 SVOO
    char answers[answer_count][2];
};

// Answer numbers of each block, in the order of its items.
enum NounAnswer : int {
    noun_abstract,
    noun_inanimate,
    noun_human,
    noun_animal,
    noun_plant,
    noun_unit,
    noun_place,
    noun_time
};
enum VerbAnswer : int {
    verb_base,
    verb_present,
    verb_past,
    verb_past_participle,
    verb_present_participle,
    verb_causative,
    verb_perception,
    verb_subject,  // five answers: abstract ... plant
    verb_object = verb_subject + 5,
    verb_complement = verb_object + 5,
};
enum DegreeAnswer : int {
    degree_positive,
    degree_comparative,
    degree_superlative,
    adjective_pronominal,
    adjective_quantitative,
    adjective_qualitative
};

// What an edit item edits.
enum class ItemKind : std::uint8_t { japanese, base_form, answer, conj_class, verb_type };

// One edit item: its kind, its answer number (answers only) and the place of
// its input field.
struct EditItem {
    ItemKind kind;
    std::int8_t answer;
    std::int8_t column;
    std::int8_t row;
};

// The items of one part of speech, in the order the cursor keys walk them.
struct ItemTable {
    const EditItem* items;
    int count;
};

// The item table of `edit_pos` (1 to 4).
ItemTable edit_items(int edit_pos);

// The first item the cursor reaches in `mode`: in bulk mode the texts come
// from the word-data file, so the Japanese text (and a verb's base form) is
// skipped.
int first_item(int mode, int edit_pos);

// The form every editor run starts from: noun, class 0, type 0, all "n".
EditForm start_form();
// The default form taken over whole when a part of speech is chosen for a
// new entry.
EditForm default_form(int edit_pos);

// The form of an existing record; false (form unchanged) when the record's
// part of speech is not one the editor handles.
bool form_from_record(const DictEntry& record, EditForm* form);
// Writes the form into the record: part of speech, attribute bits, codes,
// conjugation class and verb type. Attribute bits the form does not show and
// the texts are kept.
void record_from_form(const EditForm& form, DictEntry* record);

}  // namespace ej
