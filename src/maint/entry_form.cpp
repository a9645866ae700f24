// Conversions between the edit form and a dictionary entry record.
#include "maint/entry_form.h"

#include <cstdint>

namespace ej {

namespace {

// Attribute bits of the noun answers, in their order; the first five are also
// the subject, object and complement answers of a verb.
constexpr std::uint16_t attribute_bits[8] = {0x0020, 0x0010, 0x0002, 0x0004,
                                             0x0008, 0x0100, 0x0200, 0x0400};
// Union of all eight attribute_bits: 0x003E for the first five plus 0x0700 for the last three. It
// must follow any change to that table, because record_from_form clears exactly these bits before
// setting the answered ones.
constexpr std::uint16_t noun_mask = 0x073E;
constexpr std::uint16_t five_mask = 0x003E;

// Code bytes of the verb-form answers, in their order.
constexpr std::uint8_t verb_codes[7] = {'K', 'L', 'M', 'N', 'O', 'I', 'J'};

// Answer numbers restart at 0 in each block, so the same slot is noun_abstract, verb_base or
// degree_positive; an answer has meaning only together with edit_pos.
bool yes(const EditForm& form, int answer) {
    return form.answers[answer][0] == 'y';
}
void set(EditForm* form, int answer, bool value) {
    form->answers[answer][0] = value ? 'y' : 'n';
}

// Searches every slot, so loading does not depend on position: a degree code is found in slot 0 of
// an adjective and in slot 1 of an adverb.
bool has_code(const DictEntry& record, std::uint8_t code) {
    for (std::uint8_t c : record.codes)
        if (c == code) return true;
    return false;
}

// Replaces the five shown bits and keeps the rest of `old`. With old 0x0128 and only the third
// answer "y", clearing leaves 0x0100 and the result is 0x0102.
std::uint16_t five_bits(const EditForm& form, int first, std::uint16_t old) {
    std::uint16_t bits = static_cast<std::uint16_t>(old & ~five_mask);
    for (int i = 0; i < 5; ++i)
        if (yes(form, first + i)) bits |= attribute_bits[i];
    return bits;
}

void five_answers(EditForm* form, int first, std::uint16_t bits) {
    for (int i = 0; i < 5; ++i) set(form, first + i, bits & attribute_bits[i]);
}

// Positive, comparative or superlative: exactly one answer "y".
void degree_answers(EditForm* form, const DictEntry& record) {
    // Only the "y" is written here, so the other two degrees must already be "n" from start_form.
    if (has_code(record, '6'))
        set(form, degree_comparative, true);
    else if (has_code(record, '7'))
        set(form, degree_superlative, true);
    else
        set(form, degree_positive, true);
}

// Zero stands for positive, which has no code of its own; degree_answers reads the absence of '6'
// and '7' the same way.
std::uint8_t degree_code(const EditForm& form) {
    if (yes(form, degree_comparative)) return '6';
    if (yes(form, degree_superlative)) return '7';
    return 0;
}

}  // namespace

bool form_from_record(const DictEntry& record, EditForm* form) {
    // Built in a local copy so that an unhandled part of speech can return without touching *form.
    EditForm f = start_form();
    switch (record.pos) {
        case 1:
            f.edit_pos = edit_noun;
            for (int i = 0; i < 8; ++i) set(&f, i, record.attr & attribute_bits[i]);
            break;
        case 6:
            f.edit_pos = edit_verb;
            for (int i = 0; i < 7; ++i) set(&f, verb_base + i, has_code(record, verb_codes[i]));
            // A verb's Japanese text begins with its class digit: '3' gives class 3, and '0' is
            // taken as class 1.
            f.conj_class = static_cast<std::int16_t>(record.japanese[0] - '0');
            if (f.conj_class == 0) f.conj_class = 1;
            f.verb_type = static_cast<std::int16_t>(record.attr);
            five_answers(&f, verb_subject, record.subj_attr);
            five_answers(&f, verb_object, record.obj_attr);
            five_answers(&f, verb_complement, record.comp_attr);
            break;
        case 4:
            f.edit_pos = edit_adjective;
            degree_answers(&f, record);
            if (has_code(record, '2'))
                set(&f, adjective_pronominal, true);
            else if (has_code(record, '3'))
                set(&f, adjective_quantitative, true);
            else
                set(&f, adjective_qualitative, true);
            break;
        case 5:
            f.edit_pos = edit_adverb;
            degree_answers(&f, record);
            break;
        default:
            return false;
    }
    *form = f;
    return true;
}

// The record must already hold valid contents, since kept bits are read back from it. An edit_pos
// outside the four cases leaves it unchanged.
void record_from_form(const EditForm& form, DictEntry* record) {
    switch (form.edit_pos) {
        case edit_noun: {
            record->pos = 1;
            std::uint16_t attr = static_cast<std::uint16_t>(record->attr & ~noun_mask);
            for (int i = 0; i < 8; ++i)
                if (yes(form, i)) attr |= attribute_bits[i];
            record->attr = attr;
            break;
        }
        case edit_verb:
            record->pos = 6;
            // The steps below store a code only for a "y", so without this clearing an answer
            // changed to "n" would keep its old code.
            for (auto& c : record->codes) c = 0;
            // Slot 0 holds a single form, the first match winning: with both verb_causative and
            // verb_base "y", only 'I' is stored.
            if (yes(form, verb_perception))
                record->codes[0] = 'J';
            else if (yes(form, verb_causative))
                record->codes[0] = 'I';
            else if (yes(form, verb_base))
                record->codes[0] = 'K';
            if (yes(form, verb_present)) record->codes[1] = 'L';
            if (yes(form, verb_past)) record->codes[2] = 'M';
            if (yes(form, verb_present_participle))
                record->codes[3] = 'O';
            else if (yes(form, verb_past_participle))
                record->codes[3] = 'N';
            // Overwrites just the leading digit; the text after it stays. One character can carry
            // classes 0 to 9 only.
            record->japanese[0] = static_cast<char>('0' + form.conj_class);
            // For verbs the whole attr word is the type number, so no mask is applied as it is for
            // nouns.
            record->attr = static_cast<std::uint16_t>(form.verb_type);
            record->subj_attr = five_bits(form, verb_subject, record->subj_attr);
            record->obj_attr = five_bits(form, verb_object, record->obj_attr);
            record->comp_attr = five_bits(form, verb_complement, record->comp_attr);
            break;
        case edit_adjective:
            record->pos = 4;
            record->codes[0] = degree_code(form);
            if (yes(form, adjective_pronominal))
                record->codes[1] = '2';
            else if (yes(form, adjective_quantitative))
                record->codes[1] = '3';
            else
                record->codes[1] = 0;
            break;
        case edit_adverb:
            record->pos = 5;
            // Adverbs keep '<' in slot 0, which moves the degree code to slot 1.
            record->codes[0] = '<';
            record->codes[1] = degree_code(form);
            break;
    }
}

}  // namespace ej
