// The item tables of the four grammar blocks and the default forms.
#include "dict/grammar_codes.h"
#include "maint/entry_form.h"

namespace ej {

namespace {

// Only yn rows use the answer number; the other kinds edit a text of the record or a number of the
// form, so their rows carry -1.
constexpr ItemKind text = ItemKind::japanese;
constexpr ItemKind base = ItemKind::base_form;
constexpr ItemKind yn = ItemKind::answer;
constexpr ItemKind conj = ItemKind::conj_class;
constexpr ItemKind type = ItemKind::verb_type;

// kind, answer, column, row
constexpr EditItem noun_items[] = {
    {text, -1, 15, 6},       {yn, noun_abstract, 13, 9}, {yn, noun_inanimate, 26, 9},
    {yn, noun_human, 39, 9}, {yn, noun_animal, 52, 9},   {yn, noun_plant, 65, 9},
    {yn, noun_unit, 13, 10}, {yn, noun_place, 26, 10},   {yn, noun_time, 39, 10},
};

// Row order is the path of the up and down keys. Columns must match what draw_grammar_block
// prints: in an attribute row a label of 6 and a bracket of 2 from column 5 put the first answer
// at 13, and each further group is 13 wide, giving 26, 39, 52 and 65.
constexpr EditItem verb_items[] = {
    {text, -1, 15, 6},
    {base, -1, 15, 7},
    {yn, verb_base, 15, 10},
    {yn, verb_present, 29, 10},
    {yn, verb_past, 43, 10},
    {yn, verb_past_participle, 57, 10},
    {yn, verb_present_participle, 71, 10},
    {yn, verb_causative, 15, 11},
    {yn, verb_perception, 29, 11},
    {conj, -1, 15, 13},
    {type, -1, 15, 16},
    {yn, verb_subject + 0, 13, 22},
    {yn, verb_subject + 1, 26, 22},
    {yn, verb_subject + 2, 39, 22},
    {yn, verb_subject + 3, 52, 22},
    {yn, verb_subject + 4, 65, 22},
    {yn, verb_object + 0, 13, 23},
    {yn, verb_object + 1, 26, 23},
    {yn, verb_object + 2, 39, 23},
    {yn, verb_object + 3, 52, 23},
    {yn, verb_object + 4, 65, 23},
    {yn, verb_complement + 0, 13, 24},
    {yn, verb_complement + 1, 26, 24},
    {yn, verb_complement + 2, 39, 24},
    {yn, verb_complement + 3, 52, 24},
    {yn, verb_complement + 4, 65, 24},
};

constexpr EditItem adjective_items[] = {
    {text, -1, 15, 6},
    {yn, degree_positive, 17, 9},
    {yn, degree_comparative, 34, 9},
    {yn, degree_superlative, 51, 9},
    {yn, adjective_pronominal, 17, 10},
    {yn, adjective_quantitative, 34, 10},
    {yn, adjective_qualitative, 51, 10},
};

constexpr EditItem adverb_items[] = {
    {text, -1, 15, 6},
    {yn, degree_positive, 17, 9},
    {yn, degree_comparative, 34, 9},
    {yn, degree_superlative, 51, 9},
};

// 26 verb items are two texts, two numbers and 22 answers; the verb string in default_forms has
// the same 22 letters, so the two change together.
static_assert(sizeof noun_items / sizeof noun_items[0] == 9);
static_assert(sizeof verb_items / sizeof verb_items[0] == 26);
static_assert(sizeof adjective_items / sizeof adjective_items[0] == 7);
static_assert(sizeof adverb_items / sizeof adverb_items[0] == 4);

// The default answers, in the order of the items; conjugation class 4 and
// verb type 3 in every default.
struct DefaultForm {
    std::int16_t edit_pos;
    const char* answers;
};

// A letter's position is its index in form.answers, so the strings depend on the numbering of the
// answer constants used in the item tables.
constexpr DefaultForm default_forms[] = {
    {edit_noun, "yyyyynnn"},
    {edit_verb,
     "yynnnnn"
     "yyyyy"
     "yyyyy"
     "nnnnn"},
    {edit_adjective, "ynnnny"},
    {edit_adverb, "ynn"},
};

}  // namespace

// Any other value gets the noun table.
ItemTable edit_items(int edit_pos) {
    switch (edit_pos) {
        case edit_verb:
            return {verb_items, sizeof verb_items / sizeof verb_items[0]};
        case edit_adjective:
            return {adjective_items, sizeof adjective_items / sizeof adjective_items[0]};
        case edit_adverb:
            return {adverb_items, sizeof adverb_items / sizeof adverb_items[0]};
        default:
            return {noun_items, sizeof noun_items / sizeof noun_items[0]};
    }
}

// In mode 1 the editor shows no text rows, so the cursor starts past them: two for a verb, one
// otherwise. This relies on the text items standing first in each table.
int first_item(int mode, int edit_pos) {
    if (mode != 1) return 0;
    return edit_pos == edit_verb ? 2 : 1;
}

// Each answer is a one-letter string, printed with %s, so the terminator is set along with the
// letter.
EditForm start_form() {
    EditForm form{};
    form.edit_pos = edit_noun;
    form.conj_class = 0;
    form.verb_type = 0;
    for (auto& answer : form.answers) {
        answer[0] = 'n';
        answer[1] = 0;
    }
    return form;
}

EditForm default_form(int edit_pos) {
    EditForm form = start_form();
    form.edit_pos = static_cast<std::int16_t>(edit_pos);
    form.conj_class = 4;
    form.verb_type = verb_svo;
    for (const DefaultForm& row : default_forms) {
        if (row.edit_pos != edit_pos) continue;
        // Replaces the letter only; the terminator from start_form stays, and answers beyond the
        // string's end remain n.
        for (int i = 0; row.answers[i]; ++i) form.answers[i][0] = row.answers[i];
    }
    return form;
}

}  // namespace ej
