// Conjugation of verbs and the adverbial form of adjectives, on Shift-JIS
// bytes, by the paradigm table and a fixed sequence of steps whose order fixes
// the order of the auxiliaries: causative, passive or potential, negative,
// permission, obligation, then the volitional or the imperative, or past, possibility,
// certainty and the terminal form.
#include <cstring>

#include "base/base.h"
#include "japanese/conjugation_table.h"
#include "japanese/japanese.h"

namespace ej {

namespace {

// Auxiliary pieces added after a form of the current row.
constexpr const char* piece_permission_voiced = "でもよ";
constexpr const char* piece_permission = "てもよ";
constexpr const char* piece_obligation = "なければなら";
constexpr const char* piece_imperative = "こと";
constexpr const char* piece_volitional = "よう";
constexpr const char* piece_volitional_godan = "う";
constexpr const char* piece_being_volitional = "あろう";
constexpr const char* piece_negative_suggestion = "ようにしよう";  // after ない
constexpr const char* piece_possibility = "かもしれ";
constexpr const char* piece_prohibition = "はいけ";   // after the て-form: "must not"
constexpr const char* piece_suru_potential = "でき";  // する can: できる
constexpr const char* piece_copula_negative = "は";   // である not: ではない
constexpr const char* te = "て";
constexpr const char* te_voiced = "で";
constexpr const char* euphonic_tsu = "っ";
constexpr const char* iku_ending = "行く";  // 行く: 行った, 行って
constexpr const char* piece_certainty = "にちがい";
constexpr const char* piece_advice = "べき";           // before the copula である
constexpr const char* piece_intention = "つもり";      // before the copula である
constexpr const char* piece_desire_negative = "たく";  // before ない: 書きたくない
constexpr const char* euphonic_n = "ん";
constexpr const char* class0_prefix = "で";
constexpr const char* suru_ending = "する";

// Godan endings whose euphonic past takes "だ" instead of "た".
constexpr const char* voiced_endings[] = {"ぐ", "ぶ", "ぬ", "む"};

// Adjectival endings and the rows whose continuative replaces them.
struct AdverbialEnding {
    const char* ending;
    int row;
};
constexpr AdverbialEnding adverbial_endings[] = {
    {"い", row_adjective_adverbial},
    {"だ", row_adjectival_noun_adverbial},
    {"な", row_adjectival_noun_adverbial},
    {"の", row_adjectival_noun_adverbial},
};

constexpr std::size_t kana_bytes = 2;

// Length of the input text, never reading past the input part of the area.
std::size_t input_length(const ConjugationArea* area) {
    return strnlen(area->input, conjugation_input_size);
}

// Appends `length` bytes of `text` to the result, never writing past the
// result part of the area (the longest real result fits with room to spare).
void put_bytes(ConjugationArea* area, const char* text, std::size_t length) {
    std::size_t used = strnlen(area->result, conjugation_result_size - 1);
    std::size_t room = conjugation_result_size - 1 - used;
    if (length > room) length = room;
    std::memcpy(area->result + used, text, length);
    area->result[used + length] = '\0';
}

void put(ConjugationArea* area, const char* text) {
    put_bytes(area, text, std::strlen(text));
}

bool ends_with(const char* text, std::size_t length, const char* ending) {
    std::size_t n = std::strlen(ending);
    return length >= n && std::memcmp(text + length - n, ending, n) == 0;
}

// The work state of one verb conjugation.
struct VerbState {
    char verb_class;  // '0' to '4'
    int row;
    bool consonant_stem;
    bool suru_stem;
    bool after_negative;
    bool voiced;
    bool iku;  // the verb 行く, whose euphonic continuative is "っ"
};

const char* cell(const VerbState& state, int column) {
    return conjugation_table[state.row].form[column];
}

// Step 1: appends the stem and sets the starting row and marks. Returns false
// when the text is shorter than its ending.
bool start_verb(ConjugationArea* area, const char* t, std::size_t length, VerbState* state) {
    switch (state->verb_class) {
        case '0':
            // Only a leading "で" is kept; the rest of the text is the verb
            // "ある" itself.
            if (length >= kana_bytes && std::memcmp(t, class0_prefix, kana_bytes) == 0) {
                put(area, class0_prefix);
            }
            state->row = row_aru;
            state->consonant_stem = true;
            return true;
        case '1': {
            if (length < kana_bytes) return false;
            const char* ending = t + length - kana_bytes;
            state->row = row_ichidan;
            for (int row = row_godan_first; row <= row_godan_last; ++row) {
                if (std::memcmp(conjugation_table[row].form[2], ending, kana_bytes) == 0 &&
                    std::strlen(conjugation_table[row].form[2]) == kana_bytes) {
                    state->row = row;
                    break;
                }
            }
            state->consonant_stem = true;
            for (const char* v : voiced_endings) {
                if (std::memcmp(v, ending, kana_bytes) == 0) state->voiced = true;
            }
            state->iku = ends_with(t, length, iku_ending);
            put_bytes(area, t, length - kana_bytes);
            return true;
        }
        case '2':
        case '3':
            if (length < kana_bytes) return false;
            state->row = state->verb_class == '2' ? row_ichidan : row_ka_irregular;
            put_bytes(area, t, length - kana_bytes);
            return true;
        default: {  // '4'
            std::size_t cut = std::strlen(suru_ending);
            if (length < cut) return false;
            state->row = row_sa_irregular;
            state->suru_stem = true;
            put_bytes(area, t, length - cut);
            return true;
        }
    }
}

// The continuative before "た", "て" and their voiced forms: the euphonic
// row of a godan verb or ある that has no auxiliary yet ("っ" for 行く).
// Returns whether the voiced "だ"/"で" follows.
bool put_euphonic_continuative(ConjugationArea* area, VerbState* state) {
    if (state->consonant_stem) ++state->row;
    if (state->iku && state->consonant_stem) {
        put(area, euphonic_tsu);
        return false;
    }
    put(area, cell(*state, 1));
    return state->voiced && state->consonant_stem;
}

// The て-form: 書いて, 泳いで, 行って, 食べて, して, であって.
void put_te_form(ConjugationArea* area, VerbState* state) {
    put(area, put_euphonic_continuative(area, state) ? te_voiced : te);
}

// The volitional of the current row: a godan verb turns its irrealis kana to
// the o-row and adds う (書か: 書こう), ある and である give あろう, the
// negative ないように and しよう, every other row its irrealis and よう.
void put_volitional(ConjugationArea* area, const VerbState& state) {
    static constexpr const char* o_row[][2] = {{"か", "こ"}, {"が", "ご"}, {"さ", "そ"},
                                               {"た", "と"}, {"な", "の"}, {"ば", "ぼ"},
                                               {"ま", "も"}, {"ら", "ろ"}, {"わ", "お"}};
    if (state.after_negative) {
        put(area, cell(state, 2));
        put(area, piece_negative_suggestion);
        return;
    }
    if (state.verb_class == '0' && state.consonant_stem) {
        put(area, piece_being_volitional);
        return;
    }
    const char* irrealis = cell(state, 0);
    if (state.consonant_stem) {
        for (const auto& pair : o_row) {
            if (std::strcmp(irrealis, pair[0]) != 0) continue;
            put(area, pair[1]);
            put(area, piece_volitional_godan);
            return;
        }
    }
    put(area, irrealis);
    put(area, piece_volitional);
}

}  // namespace

void set_conjugation_input(ConjugationArea* area, const char* text) {
    std::size_t length = text ? strnlen(text, conjugation_input_size - 1) : 0;
    std::memcpy(area->input, text ? text : "", length);
    area->input[length] = '\0';
    area->result[0] = '\0';
}

void verb_form(ConjugationArea* area, const ClauseFlags* flags) {
    const std::uint16_t verb_flags = flags ? flags->verb_flags : 0;
    const std::uint16_t clause_flags = flags ? flags->clause_flags : 0;
    const char* input = area->input;
    const std::size_t length = input_length(area);

    // Only the class digits are understood; another text is copied as it
    // stands (without its digit, when it has one).
    if (length == 0 || input[0] < '0' || input[0] > '4') {
        if (length > 0 && input[0] >= '0' && input[0] <= '9') {
            put_bytes(area, input + 1, length - 1);
        } else {
            put_bytes(area, input, length);
        }
        return;
    }

    VerbState state{input[0], 0, false, false, false, false, false};
    const char* t = input + 1;
    const std::size_t t_length = length - 1;
    if (!start_verb(area, t, t_length, &state)) {
        put_bytes(area, t, t_length);
        return;
    }
    const bool class_1_or_4 = state.verb_class == '1' || state.verb_class == '4';
    const bool class_2_or_3 = state.verb_class == '2' || state.verb_class == '3';

    // 2. Causative (ある and である take no voice at all: their marks stay,
    // so "could be" is であった, not でありた).
    if ((verb_flags & ClauseFlags::causative) && state.verb_class != '0') {
        if (state.suru_stem) ++state.row;
        if (class_1_or_4) {
            put(area, cell(state, 0));
            state.row = row_causative_seru;
        } else if (class_2_or_3) {
            put(area, cell(state, 0));
            state.row = row_causative_saseru;
        }
        state.consonant_stem = state.suru_stem = false;
    }
    // 3. Potential of a godan verb or a する verb with no other voice: the
    // conditional stem and "る" (書ける, 泳げる), or できる; it then conjugates
    // like an ichidan verb. Other verbs share the passive form (食べられる).
    const bool voiced_potential = (verb_flags & ClauseFlags::potential) &&
                                  !(verb_flags & (ClauseFlags::passive | ClauseFlags::causative)) &&
                                  class_1_or_4;
    if (voiced_potential) {
        put(area, state.suru_stem ? piece_suru_potential : cell(state, 4));
        state.row = row_ichidan;
        state.consonant_stem = state.suru_stem = false;
    }
    // 3. Passive or potential.
    if (!voiced_potential && state.verb_class != '0' &&
        (verb_flags & (ClauseFlags::passive | ClauseFlags::potential))) {
        if (state.suru_stem) ++state.row;
        if ((verb_flags & ClauseFlags::causative) || class_2_or_3) {
            put(area, cell(state, 0));
            state.row = row_passive_rareru;
        } else if (class_1_or_4) {
            put(area, cell(state, 0));
            state.row = row_passive_reru;
        }
        state.consonant_stem = state.suru_stem = false;
    }
    // Advice (should) and intention (be going to): the terminal form, then
    // べき or つもり and the copula である, which takes the negation and the
    // tense: 書くべきである, 書くべきではない, 書くつもりであった.
    if (verb_flags & (ClauseFlags::advice | ClauseFlags::intention)) {
        put(area, cell(state, 2));
        put(area, (verb_flags & ClauseFlags::advice) ? piece_advice : piece_intention);
        // No intention is つもりはない, not つもりではない.
        const bool no_intention =
            !(verb_flags & ClauseFlags::advice) && (verb_flags & ClauseFlags::negative);
        put(area, no_intention ? piece_copula_negative : class0_prefix);
        state.verb_class = '0';
        state.row = row_aru;
        state.consonant_stem = !no_intention;
        state.suru_stem = state.voiced = state.iku = false;
    }
    // Desire (want to): the continuative and たい, an adjective that takes
    // the negation and the tense itself: 書きたい, 書きたくない, 書きたかった.
    bool negated = false;
    if (verb_flags & ClauseFlags::desire) {
        put(area, cell(state, 1));
        if (verb_flags & ClauseFlags::negative) {
            put(area, piece_desire_negative);
            state.row = row_negative;
            state.after_negative = negated = true;
        } else {
            state.row = row_desiderative;
        }
        state.consonant_stem = state.suru_stem = state.voiced = state.iku = false;
    }
    // "must not" is a prohibition, not a negative obligation: 書いてはいけない.
    const bool prohibition = (verb_flags & ClauseFlags::negative) &&
                             (verb_flags & ClauseFlags::obligation) &&
                             !(verb_flags & ClauseFlags::permission);
    // 4. Negative (the copula である gives ではない).
    if ((verb_flags & ClauseFlags::negative) && !prohibition && !negated) {
        if (state.verb_class == '0' && state.consonant_stem && area->result[0] != '\0')
            put(area, piece_copula_negative);
        put(area, cell(state, 0));
        state.row = row_negative;
        state.consonant_stem = state.suru_stem = false;
        state.after_negative = true;
    }
    // 5. Permission.
    if (verb_flags & ClauseFlags::permission) {
        if (state.suru_stem || state.after_negative) ++state.row;
        bool voiced_te = false;
        if (state.consonant_stem) {
            voiced_te = put_euphonic_continuative(area, &state);
        } else {
            voiced_te = std::strcmp(cell(state, 1), euphonic_n) == 0;
            put(area, cell(state, 1));
        }
        put(area, voiced_te ? piece_permission_voiced : piece_permission);
        state.row = row_adjective;
        state.consonant_stem = state.suru_stem = state.after_negative = false;
    }
    // 6. Obligation, or the prohibition of "must not".
    if (prohibition) {
        put_te_form(area, &state);
        put(area, piece_prohibition);
        state.row = row_negative;
        state.consonant_stem = state.suru_stem = state.after_negative = false;
    } else if (verb_flags & ClauseFlags::obligation) {
        put(area, cell(state, 0));
        put(area, piece_obligation);
        state.row = row_negative;
        state.consonant_stem = state.suru_stem = state.after_negative = false;
    }
    // 7. A suggestion (let's) completes the form with the volitional: 書こう,
    // 食べよう, しよう; negated, ないようにしよう.
    if (verb_flags & ClauseFlags::suggestion) {
        put_volitional(area, state);
        return;
    }
    // The nominal imperative completes the form.
    if (clause_flags & ClauseFlags::imperative) {
        put(area, cell(state, 3));
        put(area, piece_imperative);
        return;
    }
    // 8. Past.
    if (clause_flags & ClauseFlags::past) {
        state.row = put_euphonic_continuative(area, &state) ? row_past_da : row_past_ta;
    }
    // 9. Possibility.
    if (verb_flags & ClauseFlags::possibility) {
        put(area, cell(state, 2));
        put(area, piece_possibility);
        state.row = row_negative;
    }
    // 10. Certainty.
    if (verb_flags & ClauseFlags::certainty) {
        put(area, cell(state, 2));
        put(area, piece_certainty);
        state.row = row_negative;
    }
    // 11. The terminal form.
    put(area, cell(state, 2));
}

void adverbial_form(ConjugationArea* area) {
    const char* t = area->input;
    const std::size_t length = input_length(area);
    if (length >= kana_bytes) {
        for (const AdverbialEnding& e : adverbial_endings) {
            if (ends_with(t, length, e.ending)) {
                put_bytes(area, t, length - kana_bytes);
                put(area, conjugation_table[e.row].form[1]);
                return;
            }
        }
    }
    put_bytes(area, t, length);
}

void conjugate(int kind, ConjugationArea* area, const ClauseFlags* flags) {
    if (kind == conjugate_verb) {
        verb_form(area, flags);
    } else if (kind == conjugate_adverb) {
        adverbial_form(area);
    }
}

char* append_conjugated(char* s, int kind, const char* text, const ClauseFlags* flags) {
    ConjugationArea area;
    set_conjugation_input(&area, text);
    conjugate(kind, &area, flags);
    return append_text(s, area.result);
}

}  // namespace ej
