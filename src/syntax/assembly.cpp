// Clause assembly: the fitted part lists become one node for the verb word,
// whose first child reads the subject side with its particles, whose second
// child reads the object side, and whose own text is the conjugated verb
// group: subject side, object side, verb, in Japanese order.
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "base/base.h"
#include "dict/dict.h"
#include "dict/grammar_codes.h"
#include "english/english.h"
#include "japanese/japanese.h"
#include "japanese/text_pieces.h"
#include "syntax/analysis.h"
#include "syntax/rule_matcher.h"

namespace ej {

namespace {

bool ends_with(const char* text, const char* tail) {
    const std::size_t n = std::strlen(text), m = std::strlen(tail);
    return n >= m && std::memcmp(text + n - m, tail, m) == 0;
}

// An adjective as the complement of the object (make her happy, paint it
// green) in its adverbial form instead of adjective + に: 幸せな gives 幸せに,
// 緑の gives 緑に, 悲しい gives 悲しく. Other texts take に. `text` is
// consumed.
char* adjective_complement(char* text) {
    static const char na[] = "な";
    static const char no[] = "の";
    static const char i_ending[] = "い";
    const std::size_t kana = sizeof na - 1;
    const std::size_t length = std::strlen(text);
    if (length >= kana && (std::memcmp(text + length - kana, na, kana) == 0 ||
                           std::memcmp(text + length - kana, no, kana) == 0)) {
        text[length - kana] = '\0';
        return append_text(text, "に");
    }
    if (length >= kana && std::memcmp(text + length - kana, i_ending, kana) == 0) {
        text[length - kana] = '\0';
        return append_text(text, "く");
    }
    return append_text(text, "に");
}

// True when the phrase is a noun phrase led by a count or a quantity (Three
// boys, Thousands of people): a subject that brings something new into the
// telling, which Japanese marks with が, not with the topic は (3人の少年が
// 来た).
bool counted_subject(const PhraseNode* node) {
    const WordNode* first = node->word;
    if (first == nullptr) return false;
    // The three boys are known already: a topic.
    if (first->prev != nullptr && has_code(first->prev, code_definite_article)) return false;
    // A number before its noun: 3人の (少年).
    if (has_code(first, code_numeral) && node->text != nullptr) return ends_with(node->text, "の");
    // Many of a number: 何千もの (人々).
    static const char many[] = "何";
    const char* own = japanese_text(first);
    if (own == nullptr || node->text != nullptr) return false;
    return std::strncmp(own, many, sizeof many - 1) == 0 && ends_with(own, "もの");
}

// The text of every slot group of one side, each followed by what its slot
// calls for.
// An adjective phrase that ends the group of an object in を (painted the
// wall red, kept the room clean) says what the verb makes of the object: it
// follows the particle in its adverbial form (壁を赤く塗った, 部屋をきれいに
// 保った). Null when the group is no such object; else the link of the
// adjective, which the caller reads itself.
PhraseLink* object_complement(PhraseLink* first, const char* particle) {
    if (first->node->category != category_noun_phrase || std::strcmp(particle, "を") != 0)
        return nullptr;
    PhraseLink* last = first;
    while (last->next != nullptr && last->next->slot == first->slot) last = last->next;
    if (last == first || last->node->category != category_adjective_phrase ||
        last->prev->node->category != category_noun_phrase)
        return nullptr;
    return last;
}

// Whether an adjective's text ends in a form that has an adverbial one.
bool adverbial_adjective_text(const char* text) {
    const std::size_t length = std::strlen(text);
    constexpr std::size_t kana = sizeof "い" - 1;
    if (length < kana) return false;
    const char* end = text + length - kana;
    return std::strcmp(end, "い") == 0 || std::strcmp(end, "な") == 0 ||
           std::strcmp(end, "の") == 0;
}

// Before the verb, a prepositional phrase after the subject's noun in its
// slot group modifies that noun (the book on the table is red, the scene in
// England has changed): its preposition takes the adnominal form
// (テーブルの上の本は, イングランドの場面は, 母からの手紙は). Not in a clause
// of being (there is a book on the table), where the phrase is the place.
void subject_modifiers(PhraseLink* first, const ClauseFlags* flags) {
    if (flags != nullptr && (flags->clause_flags & ClauseFlags::inverted)) return;
    if (first->node->category != category_noun_phrase) return;
    for (PhraseLink* link = first->next; link != nullptr && link->slot == first->slot;
         link = link->next) {
        PhraseNode* node = link->node;
        const WordNode* w = node->word;
        if (node->category != category_first_paired || w == nullptr || w->expression != nullptr ||
            !has_pos(w, pos_preposition) || node->first_child == nullptr ||
            node->second_child != nullptr)
            return;
        const char* own = node->text != nullptr ? node->text : japanese_text(w);
        if (own == nullptr || own[0] == '\0') return;
        char* adnominal = adnominal_text(append_text(nullptr, own), own);
        std::free(node->text);
        node->text = adnominal;
    }
}

char* side_text(const LinkList* list, bool before, ClauseMode mode, const ClauseFlags* flags) {
    char* side = append_text(nullptr, "");
    PhraseLink* position = list->head;
    while (position != nullptr) {
        const char* particle = syntax.pattern_slots[position->slot].particle;
        if (before && particle[0] != '\0') subject_modifiers(position, flags);
        if (PhraseLink* complement = before ? nullptr : object_complement(position, particle)) {
            char* adjective = phrase_text(complement->node);
            if (adverbial_adjective_text(adjective)) {
                // The object's group without the adjective: its slot is
                // set apart while the group is read.
                const std::int16_t slot = complement->slot;
                complement->slot = -1;
                char* t = group_text(&position);
                complement->slot = slot;
                t = append_text(t, particle);
                t = adjective_complement(append_text(t, adjective));
                std::free(adjective);
                side = append_text(side, t);
                std::free(t);
                position = complement->next;
                continue;
            }
            std::free(adjective);
        }
        // A that-clause standing as the subject is a noun: 彼が来たことは.
        const bool clause_subject =
            before && particle[0] != '\0' && position->node->category == category_noun_clause;
        const bool adjective = position->node->category == category_adjective_phrase;
        const PhraseNode* position_node = position->node;
        char* t = group_text(&position);
        if (clause_subject) t = append_text(t, "こと");
        if (particle[0] != '\0') {
            if (!before && adjective && std::strcmp(particle, "に") == 0) {
                t = adjective_complement(t);
            } else if (!before) {
                t = append_text(t, particle);
            } else if (((mode & nested) && !(mode & coordinated)) ||
                       (flags->clause_flags & ClauseFlags::inverted)) {
                t = append_text(t, "が");
            } else {
                if (std::strcmp(particle, "は") == 0 && counted_subject(position_node))
                    particle = "が";
                t = append_text(t, particle);
                // Only a topic is set off by 、; a subject in が (a question
                // word: 誰が窓を開けたか) runs on into its clause.
                if (std::strcmp(particle, "が") != 0) t = append_text(t, "、");
            }
        }
        side = append_text(side, t);
        std::free(t);
    }
    return side;
}

// Gives the side's text to its first phrase node and releases everything
// else of the list; returns that node (now a single node owning the text), or
// null for an empty list.
PhraseNode* collapse_side(LinkList* list, char* text) {
    PhraseLink* first = list->head;
    if (first == nullptr) {
        std::free(text);
        return nullptr;
    }
    PhraseLink* rest = first->next;
    while (rest != nullptr) {
        PhraseLink* next = rest->next;
        free_phrase_tree(rest->node);
        std::free(rest);
        rest = next;
    }
    PhraseNode* node = first->node;
    std::free(node->text);
    node->text = text;
    free_phrase_tree(node->first_child);
    free_phrase_tree(node->second_child);
    free_phrase_tree(node->next);
    node->first_child = node->second_child = node->next = nullptr;
    node->prev = nullptr;
    std::free(first);
    list->head = list->tail = list->current = nullptr;
    return node;
}

// True when the group is a form of "be" with a present participle (is
// reading, was not playing): the verb word is an -ing form and a "be" word
// stands before it in the group.
bool progressive_group(const VerbGroup* group) {
    if (!has_code(group->verb, code_present_participle)) return false;
    for (const WordNode* w = group->first; w != nullptr && w != group->verb; w = w->next) {
        if (has_code(w, code_be)) return true;
    }
    return false;
}

// The verb group of a progressive: the verb in its て-form followed by いる,
// which takes the negation, the tense and the modal meaning (読んでいる,
// 読んでいなかった). Causative and passive stay on the verb itself.
char* te_form_and_iru(const VerbGroup* group, const ClauseFlags* flags, const DictEntry* E);

char* progressive_text(const VerbGroup* group, ClauseFlags* flags, const DictEntry* E) {
    // The tense comes from the group's words ("is" or "was").
    std::free(translate_verb_group(group, flags, nullptr));
    return te_form_and_iru(group, flags, E);
}

// The verb of the group in its て-form followed by いる, which takes the
// flags' negation, tense and modal meaning; causative and passive stay on
// the verb. `flags` are final (the tense decided).
char* te_form_and_iru(const VerbGroup* group, const ClauseFlags* flags, const DictEntry* E) {
    constexpr std::uint16_t own_bits = ClauseFlags::causative | ClauseFlags::passive;
    ClauseFlags te;
    te.verb_flags = flags->verb_flags & own_bits;
    te.clause_flags = ClauseFlags::past;
    char* text = translate_verb_group(group, &te, E);
    const std::size_t length = std::strlen(text);
    static const char past_ta[] = "た";
    static const char past_da[] = "だ";
    static const char te_ending[] = "て";
    static const char de_ending[] = "で";
    const std::size_t kana = sizeof past_ta - 1;
    const char* replacement = nullptr;
    if (length >= kana && std::memcmp(text + length - kana, past_ta, kana) == 0) {
        replacement = te_ending;
    } else if (length >= kana && std::memcmp(text + length - kana, past_da, kana) == 0) {
        replacement = de_ending;
    }
    if (replacement == nullptr) {
        // A verb text without a past ending (not a conjugated verb): the
        // group as it stands.
        std::free(text);
        ClauseFlags as_given = *flags;
        return translate_verb_group(group, &as_given, E);
    }
    std::memcpy(text + length - kana, replacement, kana);
    ClauseFlags rest = *flags;
    rest.verb_flags &= static_cast<std::uint16_t>(~own_bits);
    return append_conjugated(text, conjugate_verb, "2いる", &rest);
}

// The verb of a clause that goes on with an "and" clause, in its て-form
// (歌って、彼は、踊る; 開けて、本を…). A negative, modal or progressive group,
// and the copula, keep the form they have. `verb` is consumed.
char* continued_text(const VerbGroup* group, const ClauseFlags* flags, const DictEntry* E,
                     char* verb) {
    constexpr std::uint16_t kept = ClauseFlags::negative | ClauseFlags::potential |
                                   ClauseFlags::permission | ClauseFlags::obligation |
                                   ClauseFlags::possibility | ClauseFlags::certainty;
    if ((flags->verb_flags & kept) || progressive_group(group) || E == nullptr ||
        E->attr == verb_svc)
        return verb;
    ClauseFlags past = *flags;
    past.clause_flags |= ClauseFlags::past;
    char* text = translate_verb_group(group, &past, E);
    const std::size_t length = std::strlen(text);
    static const char past_ta[] = "た";
    static const char past_da[] = "だ";
    const std::size_t kana = sizeof past_ta - 1;
    const char* te = nullptr;
    if (length >= kana && std::memcmp(text + length - kana, past_ta, kana) == 0) te = "て";
    if (length >= kana && std::memcmp(text + length - kana, past_da, kana) == 0) te = "で";
    if (te == nullptr) {
        std::free(text);
        return verb;
    }
    std::memcpy(text + length - kana, te, kana);
    std::free(verb);
    return text;
}

// The verb group's text in the non-past: when the text ends with the verb's
// own past form (寝た), that form gives way to the non-past (寝る); any other
// text (a form the group built from pieces) is kept. `verb` is consumed.
char* non_past_text(const ClauseFlags* flags, const DictEntry* E, char* verb) {
    if (E == nullptr || !(flags->clause_flags & ClauseFlags::past)) return verb;
    const std::size_t length = strnlen(E->japanese, sizeof E->japanese);
    char input[conjugation_input_size] = "";
    if ((E->attr == verb_svc || E->attr == verb_svo) && length > 3) {
        // The class digit, then the verb after its two-byte particle.
        input[0] = E->japanese[0];
        std::memcpy(input + 1, E->japanese + 3, length - 3);
        input[length - 2] = '\0';
    } else if (length < sizeof input) {
        std::memcpy(input, E->japanese, length);
        input[length] = '\0';
    }
    if (input[0] == '\0') return verb;
    char* past = append_conjugated(nullptr, conjugate_verb, input, flags);
    const std::size_t verb_length = std::strlen(verb), past_length = std::strlen(past);
    if (past_length == 0 || verb_length < past_length ||
        std::strcmp(verb + verb_length - past_length, past) != 0) {
        std::free(past);
        return verb;
    }
    ClauseFlags present = *flags;
    present.clause_flags &= static_cast<std::uint16_t>(~ClauseFlags::past);
    verb[verb_length - past_length] = '\0';
    std::free(past);
    return append_conjugated(verb, conjugate_verb, input, &present);
}

// True when the group is a negative perfect (has not eaten, had never
// seen): a form of the perfect "have" before the verb and a negation.
bool negative_perfect_group(const VerbGroup* group, const ClauseFlags* flags) {
    // The rules of the negative perfect (has not + participle) set the
    // negation and the past together.
    if (!(flags->verb_flags & ClauseFlags::negative) || !(flags->clause_flags & ClauseFlags::past))
        return false;
    // "has not been" is no state of having done (いていない): it keeps the
    // past.
    if (has_code(group->verb, code_be)) return false;
    for (const WordNode* w = group->first; w != nullptr && w != group->verb; w = w->next) {
        if (has_code(w, code_perfect)) return true;
    }
    return false;
}

// The verb group of a negative perfect: what has not happened yet is a
// state, the verb's て-form and いない (食べていない), or いなかった after
// "had". The tense comes from the "have" word alone, not from the
// participle.
char* negative_perfect_text(const VerbGroup* group, ClauseFlags* flags, const DictEntry* E) {
    bool had = false;
    for (const WordNode* w = group->first; w != nullptr && w != group->verb; w = w->next) {
        if (has_code(w, code_perfect)) {
            had = has_code(w, code_past_form) != 0;
            break;
        }
    }
    if (had) {
        flags->clause_flags |= ClauseFlags::past;
    } else {
        flags->clause_flags &= static_cast<std::uint16_t>(~ClauseFlags::past);
    }
    VerbGroup verb_only = *group;
    verb_only.first = verb_only.last = group->verb;
    // The adverbs of the group (never: 決して) come first.
    ClauseFlags none;
    char* adverbs = translate_verb_group(group, &none, nullptr);
    char* text = te_form_and_iru(&verb_only, flags, E);
    char* joined = append_text(adverbs, text);
    std::free(text);
    return joined;
}

bool starts_with(const char* text, const char* head) {
    return std::strncmp(text, head, std::strlen(head)) == 0;
}

constexpr const char* copula_particle = "で";

// True for the copula である: a type-1 verb whose complement takes "で".
bool is_copula(const DictEntry* E) {
    return E != nullptr && E->attr == verb_svc && E->japanese[0] == '0' &&
           std::strncmp(E->japanese + 1, copula_particle, std::strlen(copula_particle)) == 0;
}

// Whether one of the word's senses is an adjective.
bool has_adjective_sense(const WordNode* w) {
    if (has_pos(w, pos_adjective)) return true;
    const SenseList* list = w->sense != nullptr ? w->sense->senses : nullptr;
    for (int i = 0; list != nullptr && i < list->count; ++i) {
        if (list->entries[i].pos == pos_adjective) return true;
    }
    return false;
}

// Reads a noun phrase of words that each may be an adjective, joined by and
// or but, as those adjectives: each word takes its first adjective sense.
// False, and nothing changed, when the phrase is no such phrase.
bool noun_phrase_as_adjectives(PhraseNode* phrase) {
    bool words = false;
    for (const PhraseNode* n = phrase; n != nullptr; n = n->next) {
        const WordNode* w = n->word;
        if (n->first_child != nullptr || n->second_child != nullptr || w == nullptr ||
            w->expression != nullptr || w->suffix != nullptr)
            return false;
        if (words && n->next != nullptr && has_pos(w, pos_conjunction) &&
            has_code(w, code_coordinating_conjunction))
            continue;
        if (n->text != nullptr || !has_adjective_sense(w)) return false;
        words = true;
    }
    for (PhraseNode* n = phrase; n != nullptr; n = n->next) {
        WordNode* w = n->word;
        if (n != phrase && has_pos(w, pos_conjunction)) {
            // The joining conjunction's own text (と) gives way to the joined
            // form of the adjective before it.
            std::free(n->text);
            n->text = nullptr;
            continue;
        }
        for (int m = 0; !has_pos(w, pos_adjective) && select_sense(w, m); ++m) {
        }
    }
    coordinated_adjectives(phrase);
    return true;
}

// The complement of the copula right after it: words that are both nouns
// and adjectives, read as a noun phrase because the noun rules come first
// (the room is dark: 暗闇である), are the adjectives (暗い, 暗くて寒い); an
// adjective and another joined to it as a phrase of its own (tall and
// strong, poor but happy) read joined (背が高くて強い, 貧しいが幸せな).
void adjective_complement_senses(PartLists* parts, const VerbGroup* group, const DictEntry* E) {
    PhraseLink* link = parts->list[after_verb].head;
    if (!is_copula(E) || link == nullptr || link->node->word == nullptr ||
        link->node->word->prev != group->last)
        return;
    if (link->node->category == category_noun_phrase) {
        if (!noun_phrase_as_adjectives(link->node)) return;
    } else if (link->node->category != category_adjective_phrase) {
        return;
    }
    PhraseNode* last = link->node;
    while (last->next != nullptr) last = last->next;
    const PhraseLink* joined = link->next;
    if (joined == nullptr || joined->slot != link->slot || last->text != nullptr ||
        last->word == nullptr || !has_pos(last->word, pos_adjective) ||
        joined->node->category != category_paired)
        return;
    PhraseNode* conjunction = joined->node;
    const WordNode* c = conjunction->word;
    PhraseNode* second = conjunction->next;
    if (c == nullptr || c->text == nullptr || c->expression != nullptr || second == nullptr ||
        !has_pos(c, pos_conjunction))
        return;
    if (second->category == category_noun_phrase) {
        if (!noun_phrase_as_adjectives(second)) return;
    } else if (second->category != category_adjective_phrase) {
        return;
    }
    const bool but = std::strcmp(c->text, "but") == 0;
    const char* own = japanese_text(last->word);
    if ((!but && std::strcmp(c->text, "and") != 0) || own == nullptr) return;
    last->text = joined_adjective_text(own, but);
    std::free(conjunction->text);
    conjunction->text = append_text(nullptr, "");
}

// The word the phrase is read up to: the last node of its chain.
const WordNode* phrase_head(const PhraseNode* node) {
    while (node->next != nullptr) node = node->next;
    return node->word;
}

// The form of an い-adjective stem for the copula's form (the conjugated
// ある): あった → かった, あって → くて, ある → い, ない → くない; null for a
// form it has no counterpart for.
char* adjective_for_copula(const char* form) {
    struct Seam {
        const char* copula;
        const char* adjective;
        bool keep;  // the copula's piece stays after the adjective's
    };
    static constexpr Seam seams[] = {
        {"あった", "かった", false},
        {"あって", "くて", false},
        {"あるべき", "くあるべき", false},  // should be: 高くあるべきである
        {"ある", "い", false},
        {"な", "く", true},
    };
    for (const Seam& seam : seams) {
        if (!starts_with(form, seam.copula)) continue;
        const char* rest = seam.keep ? form : form + std::strlen(seam.copula);
        return append_text(append_text(nullptr, seam.adjective), rest);
    }
    return nullptr;
}

// The bare-infinitive complement of a causative verb (made me go), or null:
// the first after-verb phrase of the causative category that is a clause
// with a verb of its own.
PhraseLink* causative_complement(const PartLists* parts, const VerbGroup* group) {
    if (!has_code(group->verb, code_causative_verb)) return nullptr;
    for (PhraseLink* link = parts->list[after_verb].head; link != nullptr; link = link->next) {
        PhraseNode* node = link->node;
        if (node->category != category_causative || node->word == nullptr) continue;
        if (node->word->sense == nullptr || node->word->sense->entry == nullptr) continue;
        if (!has_pos(node->word, pos_verb)) continue;
        return link;
    }
    return nullptr;
}

// A complement of the copula である: an い-adjective takes no である but is
// conjugated itself (面白い, 高かった, 高くない); an adjective in a past
// form reads as a state (疲れている); a な- or の-adjective drops its ending
// (静かである); a place in に is where something is (どこにある); a negative
// complement reads ではない. `back` and `verb` are
// the after-side text and the verb group's text, changed in place.
void join_copula_complement(const LinkList* after, const ClauseFlags* flags, const DictEntry* E,
                            char** back, char** verb) {
    if (!is_copula(E) || after->tail == nullptr || !ends_with(*back, copula_particle)) return;
    char* form = append_conjugated(nullptr, conjugate_verb, "0ある", flags);
    // Adverbs of the group stand before the complement, not inside the
    // copula (昨日面白い, いつも幸せである; not 面白いで昨日ある).
    if (ends_with(*verb, form) && std::strcmp(*verb, form) != 0) {
        const std::size_t adverbs = std::strlen(*verb) - std::strlen(form);
        char* moved = append_bytes(nullptr, *verb, adverbs);
        moved = append_text(moved, *back);
        std::free(*back);
        *back = moved;
        std::free(*verb);
        *verb = append_text(nullptr, form);
    }
    const bool bare_form = std::strcmp(*verb, form) == 0;  // no expression piece
    // A slot group is read last to first: its first phrase ends the text.
    const PhraseLink* last_read = after->tail;
    while (last_read->prev != nullptr && last_read->prev->slot == last_read->slot)
        last_read = last_read->prev;
    const WordNode* head = phrase_head(last_read->node);
    // A verb form read as an adjective phrase is a state after be (Is the
    // car broken?): it conjugates like an adjective in a past form.
    const bool adjective =
        head != nullptr &&
        (has_pos(head, pos_adjective) ||
         (last_read->node->category == category_adjective_phrase && has_pos(head, pos_verb)));
    const std::size_t back_length = std::strlen(*back) - std::strlen(copula_particle);
    const std::string_view complement(*back, back_length);
    const bool imperative =
        flags != nullptr && (flags->clause_flags & ClauseFlags::imperative) != 0;
    if (adjective && bare_form && imperative) {
        // Be quiet: the adjective's adverbial form and する, which takes the
        // imperative (静かにすること, うるさくしないこと).
        (*back)[back_length] = '\0';
        const std::size_t kana = std::strlen("い");
        if (complement.ends_with("い")) {
            (*back)[back_length - kana] = '\0';
            *back = append_text(*back, "く");
        } else {
            if (complement.ends_with("な") || complement.ends_with("の") ||
                complement.ends_with("だ"))
                (*back)[back_length - kana] = '\0';
            *back = append_text(*back, "に");
        }
        std::free(*verb);
        *verb = append_conjugated(nullptr, conjugate_verb, "4する", flags);
    } else if (adjective && bare_form && complement.ends_with("い")) {
        char* joined = adjective_for_copula(form);
        if (joined != nullptr) {
            (*back)[back_length - std::strlen("い")] = '\0';
            std::free(*verb);
            *verb = joined;
        }
    } else if (adjective && bare_form &&
               (complement.ends_with("た") || complement.ends_with("だ"))) {
        // An adjective in a verb's past form (疲れた, 死んだ) describes a
        // state: 疲れている, 疲れていた, 疲れていない.
        const bool voiced = complement.ends_with("だ");
        (*back)[back_length - std::strlen("た")] = '\0';
        std::free(*verb);
        *verb = append_conjugated(nullptr, conjugate_verb, voiced ? "2でいる" : "2ている", flags);
    } else if (complement.ends_with("に")) {
        // A place (どこに, 机の上に) is where something is: どこにある.
        (*back)[back_length] = '\0';
    } else {
        if (adjective && (complement.ends_with("な") || complement.ends_with("の"))) {
            // 静かなで → 静かで, 本当ので → 本当で
            std::memmove(*back + back_length - std::strlen("な"), *back + back_length,
                         std::strlen(*back + back_length) + 1);
        }
        if (flags != nullptr && (flags->verb_flags & ClauseFlags::negative) &&
            starts_with(form, "な"))
            *back = append_text(*back, "は");
    }
    std::free(form);
}

// Takes the link out of the after-verb list and returns its phrase's text
// (new string); the link and its phrase are freed.
char* take_out_phrase(LinkList* list, PhraseLink* link) {
    unlink_link(list, link);
    char* text = tree_text(nullptr, link->node);
    if (text == nullptr) text = append_text(nullptr, "");
    free_phrase_tree(link->node);
    std::free(link);
    return text;
}

// A causative clause (He made me go): the complement's verb takes the
// causative with the clause's tense and negation (行かせた), and the causative
// verb itself is read as nothing but its adverbs. Returns the verb group's
// text for the clause.
char* causative_text(PhraseNode* complement, const VerbGroup* group, ClauseFlags* flags) {
    ClauseFlags own = *flags;
    own.verb_flags &= static_cast<std::uint16_t>(~ClauseFlags::causative);
    // The adverbs of the group; the tense is decided from its words.
    char* adverbs = translate_verb_group(group, &own, nullptr);
    if (!(own.verb_flags & ClauseFlags::suggestion)) own.verb_flags |= ClauseFlags::causative;
    VerbGroup inner{};
    const WordNode* verb = complement->word;
    inner.first = inner.last = inner.verb = complement->word;
    // A verb that ends an expression (wait for) is read from the expression.
    const DictEntry* entry = verb->expression != nullptr && verb->expression->sense != nullptr
                                 ? verb->expression->sense->entry
                                 : verb->sense->entry;
    std::free(complement->text);
    complement->text = translate_verb_group(&inner, &own, entry);
    return adverbs;
}

// True for the speaker as an object: me or us (in any case).
bool speaker_word(const WordNode* word) {
    if (word == nullptr || word->text == nullptr || !has_pos(word, pos_pronoun)) return false;
    for (const char* speaker : {"me", "us"}) {
        const char* t = word->text;
        const char* s = speaker;
        while (*s != '\0' && (*t | 0x20) == *s) ++t, ++s;
        if (*s == '\0' && *t == '\0') return true;
    }
    return false;
}

// True when an after-verb phrase is the speaker receiving: me or us, alone
// or after to (gave me a book, gave a book to me).
bool speaker_receives(const LinkList* after) {
    for (const PhraseLink* link = after->head; link != nullptr; link = link->next) {
        const PhraseNode* node = link->node;
        if (speaker_word(phrase_head(node))) return true;
        if (node->word != nullptr && has_pos(node->word, pos_preposition) &&
            has_code(node->word, code_infinitive_to) && node->first_child != nullptr &&
            speaker_word(phrase_head(node->first_child)))
            return true;
    }
    return false;
}

// Giving to the speaker is くれる, not あげる or やる (彼女は、私に贈り物を
// くれた): when the verb gives and the speaker receives, `given` is filled
// with the verb's entry read as くれる and returned; otherwise E.
const DictEntry* giving_to_speaker(const DictEntry* E, const LinkList* after, DictEntry* given) {
    static const char* const giving[] = {"2あげる", "1やる"};
    static const char receiving[] = "2くれる";
    if (E == nullptr || E->attr != verb_svoo) return E;
    bool gives = false;
    for (const char* verb : giving)
        gives = gives || std::strncmp(E->japanese, verb, sizeof E->japanese) == 0;
    if (!gives || !speaker_receives(after)) return E;
    *given = *E;
    std::memset(given->japanese, 0, sizeof given->japanese);
    std::memcpy(given->japanese, receiving, sizeof receiving - 1);
    return given;
}

// "may be" and "could be" say what is possible, not what is allowed or
// what one was able to do: He may be right, It could be true (正しいかもしれ
// ない, 本当であるかもしれない). A negative "could not be" keeps its
// meaning of what cannot be; "may not" of other verbs forbids.
// `spoken` is the group the verb text is read from: "could" that begins it
// is left out, since its past is no tense here.
void possible_being(ClauseFlags* flags, const DictEntry* E, VerbGroup* spoken) {
    if (E == nullptr) return;
    std::uint16_t& bits = flags->verb_flags;
    const bool be = std::strncmp(E->base_form, "be", sizeof E->base_form) == 0;
    const bool may = (bits & ClauseFlags::permission) != 0;
    bool could = false;
    if (be && (bits & ClauseFlags::potential) && !(bits & ClauseFlags::negative) &&
        !(flags->clause_flags & ClauseFlags::past) && spoken->first != spoken->verb &&
        has_pos(spoken->first, pos_auxiliary) && has_code(spoken->first, code_potential) &&
        has_code(spoken->first, code_past_form))
        could = true;
    meaning_of_may(flags, E);
    if (!be || (!may && !could)) return;
    bits &= static_cast<std::uint16_t>(~(ClauseFlags::permission | ClauseFlags::potential));
    bits |= ClauseFlags::possibility;
    if (could) spoken->first = spoken->first->next;
}

// Only a person means to do something: after another subject "be going to"
// is the plain future (It is going to rain: 降る, not 降るつもりである).
void intention_of_a_person(ClauseFlags* flags, const PartLists* parts) {
    if (!(flags->verb_flags & ClauseFlags::intention)) return;
    for (const PhraseLink* link = parts->list[before_verb].head; link != nullptr;
         link = link->next) {
        if (link->node->category != category_noun_phrase) continue;
        const WordNode* head = phrase_head(link->node);
        if (head == nullptr || !(has_pos(head, pos_noun) || has_pos(head, pos_pronoun))) return;
        const DictEntry* entry = head->expression != nullptr && head->expression->sense != nullptr
                                     ? head->expression->sense->entry
                                     : (head->sense != nullptr ? head->sense->entry : nullptr);
        if (entry != nullptr && !(entry->attr & attr_human))
            flags->verb_flags &= static_cast<std::uint16_t>(~ClauseFlags::intention);
        return;
    }
}

// True when a word of the group asks politely (please) and the clause is an
// imperative.
bool polite_request(const VerbGroup* group, const ClauseFlags* flags) {
    if (!(flags->clause_flags & ClauseFlags::imperative)) return false;
    for (const WordNode* w = group->first; w != nullptr; w = w->next) {
        if (has_code(w, code_polite_request)) return true;
        if (w == group->last) break;
    }
    return false;
}

// The verb group of a polite request: the て-form and 下さい (手伝って下さい),
// or the negative and で下さい (走らないで下さい).
char* polite_request_text(const VerbGroup* group, const ClauseFlags* flags, const DictEntry* E) {
    ClauseFlags plain = *flags;
    plain.clause_flags &= static_cast<std::uint16_t>(~ClauseFlags::imperative);
    const bool negative = (plain.verb_flags & ClauseFlags::negative) != 0;
    if (!negative) plain.clause_flags |= ClauseFlags::past;
    char* text = translate_verb_group(group, &plain, E);
    // The word that asks (please: どうぞ) is carried by 下さい.
    for (const WordNode* w = group->first; w != nullptr; w = w->next) {
        const char* asking = has_code(w, code_polite_request) ? japanese_text(w) : nullptr;
        const std::size_t n = asking != nullptr ? strnlen(asking, sizeof(DictEntry::japanese)) : 0;
        char* found = n > 0 ? std::strstr(text, std::string(asking, n).c_str()) : nullptr;
        if (found != nullptr) std::memmove(found, found + n, std::strlen(found + n) + 1);
        if (w == group->last) break;
    }
    if (negative) return append_text(text, "で下さい");
    const std::size_t length = std::strlen(text);
    if (ends_with(text, "た")) {
        std::memcpy(text + length - std::strlen("た"), "て", std::strlen("て"));
    } else if (ends_with(text, "だ")) {
        std::memcpy(text + length - std::strlen("だ"), "で", std::strlen("で"));
    }
    return append_text(text, "下さい");
}

// True when the verb of E, without its conjugation class and particle, is
// one of `verbs`.
template <std::size_t N>
bool verb_is_one_of(const DictEntry* E, const char* const (&verbs)[N]) {
    if (E == nullptr || E->pos != pos_verb) return false;
    char own[sizeof E->japanese + 1];
    std::memcpy(own, E->japanese, sizeof E->japanese);
    own[sizeof E->japanese] = '\0';
    const char* text = own;
    if (text[0] == '\0') return false;
    ++text;  // the conjugation class
    const std::size_t particle = std::strlen("に");
    if ((E->attr == verb_svc || E->attr == verb_svo) && std::strlen(text) > particle)
        text += particle;
    for (const char* verb : verbs) {
        if (std::strcmp(text, verb) == 0) return true;
    }
    return false;
}

// True for a verb of being somewhere (ある, いる, 住む, 滞在する): the place
// where one is takes に, not the で of where something is done.
bool verb_of_being(const DictEntry* E) {
    static constexpr const char* verbs[] = {"ある",     "いる",   "住む", "暮らす",
                                            "滞在する", "泊まる", "残る"};
    return !is_copula(E) && verb_is_one_of(E, verbs);
}

// True for a verb whose place is where something gets to: being there,
// going or coming there, putting something there (どこに住む, どこに行く,
// どこに置く). Any other verb is done at its place (どこで働く).
bool place_is_reached(const DictEntry* E) {
    static constexpr const char* verbs[] = {
        "行く",     "来る",     "帰る",   "戻る",   "着く",   "到着する", "入る",   "出かける",
        "向かう",   "置く",     "入れる", "座る",   "立つ",   "乗る",     "送る",   "隠す",
        "引っ越す", "移る",     "書く",   "描く",   "掛ける", "貼る",     "落ちる", "倒れる",
        "載せる",   "横たわる", "集まる", "止まる", "隠れる", "並ぶ",     "建てる"};
    return is_copula(E) || verb_of_being(E) || verb_is_one_of(E, verbs);
}

// An adverb of place in に ("where" どこに, here ここに, upstairs 二階に,
// abroad 外国に) with a verb of doing says where it is done, in で: どこで
// 働く, ここで走る, 外国で勉強する; with a verb of being or going it stays に.
void where_of_an_action(PartLists* parts, const DictEntry* E) {
    if (E == nullptr || place_is_reached(E)) return;
    static const char ni[] = "に";
    static const char de[] = "で";
    const std::size_t kana = sizeof ni - 1;
    for (int side = before_verb; side <= after_verb; ++side) {
        for (PhraseLink* link = parts->list[side].head; link != nullptr; link = link->next) {
            // A phrase of the one adverb (rule-built) is read at its word.
            PhraseNode* node = link->node;
            while (node->first_child != nullptr && node->first_child->next == nullptr &&
                   node->second_child == nullptr && node->text == nullptr)
                node = node->first_child;
            const WordNode* word = node->word;
            if (word == nullptr || !has_pos(word, pos_adverb)) continue;
            const DictEntry* own_entry = word->sense != nullptr ? word->sense->entry : nullptr;
            if (own_entry == nullptr || !(own_entry->attr & attr_place)) continue;
            const char* own = japanese_text(word);
            if (own == nullptr || !ends_with(own, ni) || std::strlen(own) <= kana) continue;
            // A phrase's text other than the adverb's own is left as it is.
            if (node->text != nullptr && std::strcmp(node->text, own) != 0) continue;
            char* text = append_text(nullptr, own);
            std::memcpy(text + std::strlen(text) - kana, de, kana);
            std::free(node->text);
            node->text = text;
        }
    }
}

// True when the phrase begins with an adverb of past time: yesterday 昨日,
// last week 先週, last year 去年, ago 前に.
bool past_time_phrase(const PhraseNode* node) {
    const WordNode* word = node->word;
    if (word == nullptr) return false;
    const Sense* sense = word->expression != nullptr && word->expression->first == word
                             ? word->expression->sense
                             : word->sense;
    const DictEntry* entry = sense != nullptr ? sense->entry : nullptr;
    if (entry == nullptr || entry->pos != pos_adverb || !(entry->attr & attr_time)) return false;
    const std::string japanese(entry->japanese, strnlen(entry->japanese, sizeof entry->japanese));
    for (const char* first : {"昨", "先", "去"}) {
        if (japanese.rfind(first, 0) == 0) return true;
    }
    return japanese.find("前") != std::string::npos;
}

// A verb whose past has the spelling of its present (read, put, cut, hit)
// is read in the past when the clause says the time is past: I read the
// newspaper yesterday. 昨日新聞を読んだ. Only a verb alone in its group, with
// no ending (reads is present) and no auxiliary, and only when its key has
// a past sense of the same Japanese.
void past_by_time_word(const PartLists* parts, const VerbGroup* group, ClauseFlags* flags,
                       const DictEntry* E) {
    const WordNode* verb = group->verb;
    if (E == nullptr || verb == nullptr || group->first != verb || group->last != verb) return;
    if (verb->suffix != nullptr || verb->expression != nullptr || verb->sense == nullptr) return;
    if (flags->verb_flags != 0 || (flags->clause_flags & ClauseFlags::past)) return;
    if (!has_code(verb, code_present_form) || has_code(verb, code_past_form)) return;
    const SenseList* list = verb->sense->senses;
    if (list == nullptr) return;
    bool past_sense = false;
    for (int n = 0; n < list->count && !past_sense; ++n) {
        const DictEntry& other = list->entries[n];
        if (other.pos != pos_verb ||
            std::memcmp(other.japanese, E->japanese, sizeof E->japanese) != 0)
            continue;
        for (std::uint8_t code : other.codes) {
            if (code == code_past_form) past_sense = true;
        }
    }
    if (!past_sense) return;
    for (int side = before_verb; side <= after_verb; ++side) {
        for (const PhraseLink* link = parts->list[side].head; link != nullptr; link = link->next) {
            if (past_time_phrase(link->node)) {
                flags->clause_flags |= ClauseFlags::past;
                return;
            }
        }
    }
}

// With a verb of being somewhere, "in" and "at" (で) read に on both sides:
// 東京に住む, 図書館に多くの本がある.
void mark_place_of_being(PartLists* parts, const DictEntry* E) {
    if (!verb_of_being(E)) return;
    for (int side = before_verb; side <= after_verb; ++side) {
        for (PhraseLink* link = parts->list[side].head; link != nullptr; link = link->next) {
            PhraseNode* node = link->node;
            const WordNode* word = node->word;
            if (word == nullptr || node->text != nullptr || !has_pos(word, pos_preposition))
                continue;
            const char* own = japanese_text(word);
            if (own != nullptr && std::strcmp(own, "で") == 0)
                node->text = append_text(nullptr, "に");
        }
    }
}

// True when the phrase is headed by a preposition whose Japanese is `text`.
bool preposition_phrase(const PhraseNode* node, const char* text) {
    const WordNode* word = node->word;
    if (word == nullptr || !has_pos(word, pos_preposition)) return false;
    const char* own = japanese_text(word);
    return own != nullptr && std::strcmp(own, text) == 0;
}

// True when the English text is `word`, in any case (over, Over).
bool same_word(const char* text, const char* word) {
    return text != nullptr && strcasecmp(text, word) == 0;
}

// Where something is done takes で: with a verb of doing, on, under, near,
// behind and beside read の上で, の下で (猫はソファの上で眠る); with a verb of
// being, going or putting they keep に (本は机の上にある, 本を机の上に置く).
// Over with a verb of moving along is the way it goes: 家の上を飛んだ.
void place_of_an_action(PartLists* parts, const DictEntry* E) {
    static constexpr const char* places[] = {"の上に",   "の下に",   "の近くに",
                                             "の後ろに", "のそばに", "の隣に"};
    static constexpr const char* moving[] = {"飛ぶ", "歩く", "走る", "泳ぐ", "飛行する", "渡る"};
    if (E == nullptr || E->pos != pos_verb || place_is_reached(E)) return;
    const bool along = verb_is_one_of(E, moving);
    for (int side = before_verb; side <= after_verb; ++side) {
        for (PhraseLink* link = parts->list[side].head; link != nullptr; link = link->next) {
            // A phrase that shares the slot of the one before it tells about
            // that one (a restaurant near the station), not about the verb.
            if (link->prev != nullptr && link->prev->slot == link->slot) continue;
            PhraseNode* node = link->node;
            const WordNode* word = node->word;
            if (word == nullptr || node->text != nullptr || !has_pos(word, pos_preposition))
                continue;
            const char* own = japanese_text(word);
            if (own == nullptr) continue;
            const std::string_view text(own);
            const bool over = same_word(word->text, "over");
            if (over && along) {
                node->text = append_text(nullptr, "の上を");
                continue;
            }
            if (over) continue;
            for (const char* place : places) {
                if (text != place) continue;
                char* at = append_bytes(nullptr, own, text.size() - std::strlen("に"));
                node->text = append_text(at, "で");
                break;
            }
        }
    }
}

// "three cups of coffee" counts the coffee in cups: 3杯のコーヒー, not
// コーヒーの3杯のカップ. The container's node reads nothing, the of-phrase loses
// its の and is read after the number.
void containers_of(PartLists* parts) {
    for (int side = before_verb; side <= after_verb; ++side) {
        for (PhraseLink* link = parts->list[side].head; link != nullptr && link->next != nullptr;
             link = link->next) {
            PhraseLink* of = link->next;
            PhraseNode* number = link->node;
            if (of->slot != link->slot || number->category != category_noun_phrase ||
                number->text == nullptr || number->next == nullptr ||
                number->next->next != nullptr || of->node->text != nullptr ||
                !preposition_phrase(of->node, "の"))
                continue;
            char* counted = container_count_text(number->text, number->next->word);
            if (counted == nullptr) continue;
            std::free(number->text);
            number->text = counted;
            std::free(number->next->text);
            number->next->text = append_text(nullptr, "");
            of->node->text = append_text(nullptr, "");
            // A slot group is read last to first: the number goes last.
            std::swap(link->node, of->node);
            link = of;
        }
    }
}

// "one of my friends": one of people is 1人, one of things 1つ (私の友達の1人,
// 本の1つ), whatever "one" alone would read.
void one_of(PartLists* parts) {
    for (int side = before_verb; side <= after_verb; ++side) {
        for (PhraseLink* link = parts->list[side].head; link != nullptr && link->next != nullptr;
             link = link->next) {
            PhraseLink* of = link->next;
            PhraseNode* one = link->node;
            if (of->slot != link->slot || one->next != nullptr || one->word == nullptr ||
                !same_word(one->word->text, "one") || !preposition_phrase(of->node, "の") ||
                of->node->first_child == nullptr)
                continue;
            const PhraseNode* object = of->node->first_child;
            while (object->next != nullptr) object = object->next;
            const DictEntry* entry = object->word != nullptr && object->word->sense != nullptr
                                         ? object->word->sense->entry
                                         : nullptr;
            const bool people = entry != nullptr && (entry->attr & attr_human);
            std::free(one->text);
            one->text = append_text(nullptr, people ? "1人" : "1つ");
        }
    }
}

// A personal pronoun takes no "of" phrase as its modifier: after an object
// pronoun the phrase is the verb's (warned him of the danger, reminded me
// of my promise, robbed them of their money) and says what about:
// 危険について彼に (not 危険の彼に).
void of_after_pronoun(PartLists* parts, const DictEntry* E) {
    // freed him of his debts: what he is freed of, 借金から.
    const char* removal = removal_particle(E);
    for (PhraseLink* link = parts->list[after_verb].head; link != nullptr && link->next != nullptr;
         link = link->next) {
        PhraseLink* of = link->next;
        const PhraseNode* pronoun = link->node;
        const WordNode* w = pronoun->word;
        if (pronoun->next != nullptr || w == nullptr || w->expression != nullptr ||
            !has_pos(w, pos_pronoun) || !has_code(w, code_object_case) ||
            has_code(w, code_genitive) || !preposition_phrase(of->node, "の") ||
            !same_word(of->node->word->text, "of") || of->node->first_child == nullptr)
            continue;
        std::free(of->node->text);
        of->node->text = append_text(nullptr, removal != nullptr ? removal : "について");
    }
}

// A question word of time, place, reason or manner (いつ, どこで, なぜ,
// どのように) stands first after the topic, before the objects: あなたは、
// なぜ英語を勉強するか, not 英語をなぜ勉強するか.
void wh_adverb_first(PartLists* parts) {
    LinkList& after = parts->list[after_verb];
    for (PhraseLink* link = after.head; link != nullptr; link = link->next) {
        if (link->node->category != category_wh_adverb) continue;
        // The whole slot group moves (a fronted auxiliary may share it).
        PhraseLink* first = link;
        while (first->prev != nullptr && first->prev->slot == link->slot) first = first->prev;
        PhraseLink* last = link;
        while (last->next != nullptr && last->next->slot == link->slot) last = last->next;
        if (first == after.head) return;
        first->prev->next = last->next;
        if (last->next != nullptr) {
            last->next->prev = first->prev;
        } else {
            after.tail = first->prev;
        }
        last->next = after.head;
        after.head->prev = last;
        first->prev = nullptr;
        after.head = first;
        after.current = after.tail;
        return;
    }
}

// "from A to B" is a span: AからBまで, read in that order (月曜日から金曜日まで
// 働く, 東京から大阪まで行った), not the to-phrase first with に.
void from_to_span(PartLists* parts) {
    for (int side = before_verb; side <= after_verb; ++side) {
        for (PhraseLink* link = parts->list[side].head; link != nullptr && link->next != nullptr;
             link = link->next) {
            PhraseLink* to = link->next;
            if (to->slot != link->slot || to->node->text != nullptr ||
                !preposition_phrase(link->node, "から") || !preposition_phrase(to->node, "に"))
                continue;
            to->node->text = append_text(nullptr, "まで");
            // A slot group is read last to first: the from-phrase goes last.
            std::swap(link->node, to->node);
            link = to;
        }
    }
}

// True for the phrase of "than" (ジョンより): its word is the conjunction
// that carries the comparative code.
bool than_phrase(const PhraseNode* node) {
    return node->word != nullptr && has_pos(node->word, pos_conjunction) &&
           has_code(node->word, code_comparative);
}

// Where the clause says than what (ジョンより), that carries the comparison:
// a comparative adjective reads as the plain adjective, without its own
// もっと or より (ジョンより背が高い, 春より暑い; not ジョンよりもっと背が高い,
// 春よりより暑い).
void plain_comparatives_after_than(PartLists* parts) {
    static constexpr const char* markers[] = {"もっと", "より"};
    bool than = false;
    for (int side = before_verb; side <= after_verb && !than; ++side) {
        for (PhraseLink* link = parts->list[side].head; link != nullptr && !than; link = link->next)
            than = than_phrase(link->node);
    }
    if (!than) return;
    for (int side = before_verb; side <= after_verb; ++side) {
        for (PhraseLink* link = parts->list[side].head; link != nullptr; link = link->next) {
            if (link->node->category != category_adjective_phrase) continue;
            for (PhraseNode* n = link->node; n != nullptr; n = n->next) {
                const WordNode* w = n->word;
                if (w == nullptr || !has_pos(w, pos_adjective)) continue;
                char* text = n->text != nullptr ? append_text(nullptr, n->text)
                                                : append_entry_text(nullptr, japanese_text(w));
                for (const char* marker : markers) {
                    const std::size_t length = std::strlen(marker);
                    if (!starts_with(text, marker) || text[length] == '\0') continue;
                    char* plain = append_text(nullptr, text + length);
                    std::free(n->text);
                    n->text = plain;
                    break;
                }
                std::free(text);
            }
        }
    }
}

// The conjugation input of E's verb: the class digit and the verb without
// its particle (1を望む → 1望む). Empty when E has no text.
void verb_input(const DictEntry* E, char (&input)[conjugation_input_size]) {
    input[0] = '\0';
    const std::size_t length = strnlen(E->japanese, sizeof E->japanese);
    if ((E->attr == verb_svc || E->attr == verb_svo) && length > 3) {
        input[0] = E->japanese[0];
        std::memcpy(input + 1, E->japanese + 3, length - 3);
        input[length - 2] = '\0';
    } else if (length < sizeof input) {
        std::memcpy(input, E->japanese, length);
        input[length] = '\0';
    }
}

// What the verb of a to-infinitive becomes after a verb of wanting or of
// beginning: the infinitive's verb takes the clause's tense and negation,
// and the governing verb is read as its adverbs only.
enum class InfinitiveFrame { none, desire, beginning };

InfinitiveFrame infinitive_frame(const DictEntry* E) {
    static constexpr const char* wanting[] = {"望む"};
    static constexpr const char* beginning[] = {"始める", "始まる"};
    if (verb_is_one_of(E, wanting)) return InfinitiveFrame::desire;
    if (verb_is_one_of(E, beginning)) return InfinitiveFrame::beginning;
    return InfinitiveFrame::none;
}

// The to-infinitive the clause's verb governs directly (want to go), or null
// when there is none or an object stands between (want him to go).
PhraseLink* governed_infinitive(const PartLists* parts) {
    PhraseLink* found = nullptr;
    for (PhraseLink* link = parts->list[after_verb].head; link != nullptr; link = link->next) {
        const int category = link->node->category;
        if (category == category_noun_phrase) return nullptr;
        if (category == category_to_infinitive && found == nullptr) found = link;
    }
    if (found == nullptr || std::strcmp(syntax.pattern_slots[found->slot].particle, "を") != 0)
        return nullptr;
    return found;
}

// E's form with `flags` (new string; empty when E has no text).
char* entry_form(const DictEntry* E, const ClauseFlags* flags) {
    char input[conjugation_input_size];
    verb_input(E, input);
    if (input[0] == '\0') return append_text(nullptr, "");
    return append_conjugated(nullptr, conjugate_verb, input, flags);
}

// The length of `text` without `tail`, or -1 when it does not end with it.
long without_tail(const char* text, const char* tail) {
    const std::size_t length = std::strlen(text), n = std::strlen(tail);
    if (n == 0 || length < n || std::strcmp(text + length - n, tail) != 0) return -1;
    return static_cast<long>(length - n);
}

// The infinitive's clause node (after the silent "to") and the entry of its
// verb, or null.
PhraseNode* infinitive_clause(PhraseNode* to, const DictEntry** entry) {
    PhraseNode* clause = to->next;
    if (clause == nullptr || clause->word == nullptr || clause->text == nullptr) return nullptr;
    const WordNode* verb = clause->word;
    if (!has_pos(verb, pos_verb) || verb->sense == nullptr) return nullptr;
    *entry = verb->expression != nullptr && verb->expression->sense != nullptr
                 ? verb->expression->sense->entry
                 : verb->sense->entry;
    return *entry != nullptr ? clause : nullptr;
}

// want to go → 行きたい, wanted to be a doctor → 医者になりたかった, began to
// cry → 泣き始めた: the infinitive's verb takes the frame with the clause's
// tense and negation. Returns the text of the governing verb's adverbs (null:
// nothing changed, the clause is read as before).
char* framed_infinitive(PhraseLink* link, const VerbGroup* group, ClauseFlags* flags,
                        const DictEntry* E, InfinitiveFrame frame) {
    const DictEntry* inner = nullptr;
    PhraseNode* clause = infinitive_clause(link->node, &inner);
    if (clause == nullptr) return nullptr;
    // The inner verb as the infinitive's clause conjugated it (no flags);
    // the copula becomes なる, its complement in に (医者になりたい).
    const bool copula = is_copula(inner);
    PhraseNode* complement = clause->second_child;
    if (copula && (complement == nullptr || complement->text == nullptr ||
                   without_tail(complement->text, "で") < 0))
        return nullptr;
    static const DictEntry becoming = [] {
        DictEntry e{};
        e.pos = pos_verb;
        std::memcpy(e.japanese, "1なる", std::strlen("1なる"));
        return e;
    }();
    const DictEntry* spoken = copula ? &becoming : inner;
    char* plain = entry_form(inner, nullptr);
    const long inner_stem = without_tail(clause->text, plain);
    std::free(plain);
    char* verb = translate_verb_group(group, flags, E);
    char* own = entry_form(E, flags);
    const long adverbs = without_tail(verb, own);
    std::free(own);
    if (inner_stem < 0 || adverbs < 0) {
        std::free(verb);
        return nullptr;
    }
    verb[adverbs] = '\0';
    clause->text[inner_stem] = '\0';
    ClauseFlags wanted = *flags;
    if (frame == InfinitiveFrame::desire) {
        wanted.verb_flags |= ClauseFlags::desire;
        char* form = entry_form(spoken, &wanted);
        clause->text = append_text(clause->text, form);
        std::free(form);
    } else {
        // The continuative is the desire form without its たい.
        ClauseFlags bare{};
        bare.verb_flags = ClauseFlags::desire;
        char* continuative = entry_form(spoken, &bare);
        const long stem = without_tail(continuative, "たい");
        if (stem >= 0) continuative[stem] = '\0';
        clause->text = append_text(clause->text, continuative);
        std::free(continuative);
        clause->text = append_conjugated(clause->text, conjugate_verb, "2始める", flags);
    }
    if (copula) {
        const long before = without_tail(complement->text, "で");
        complement->text[before] = '\0';
        complement->text = append_text(complement->text, "に");
    }
    return verb;
}

// A request reported with an infinitive (told me to wait, asked her to come):
// the one told takes に and the infinitive ように, and the verb reads 言う for
// telling and 頼む for asking (私に待つように言った). Returns the verb's text
// (the group's adverbs, the infinitive and the verb), or null when the clause
// is no such request; the infinitive's link is then left in place.
char* reported_request(PartLists* parts, const VerbGroup* group, ClauseFlags* flags,
                       const DictEntry* E) {
    static constexpr const char* telling[] = {"話す", "言う"};
    static constexpr const char* asking[] = {"尋ねる", "頼む"};
    const bool tell = verb_is_one_of(E, telling);
    if (!tell && !verb_is_one_of(E, asking)) return nullptr;
    PhraseLink* infinitive = nullptr;
    for (PhraseLink* link = parts->list[after_verb].head; link != nullptr; link = link->next) {
        if (link->node->category == category_to_infinitive) {
            infinitive = link;
            break;
        }
    }
    if (infinitive == nullptr || infinitive->prev == nullptr ||
        infinitive->prev->node->category != category_noun_phrase ||
        std::strcmp(syntax.pattern_slots[infinitive->slot].particle, "を") != 0 ||
        std::strcmp(syntax.pattern_slots[infinitive->prev->slot].particle, "に") != 0)
        return nullptr;
    char* verb = translate_verb_group(group, flags, E);
    char* own = entry_form(E, flags);
    const long adverbs = without_tail(verb, own);
    std::free(own);
    if (adverbs < 0) {
        std::free(verb);
        return nullptr;
    }
    verb[adverbs] = '\0';
    char* request = take_out_phrase(&parts->list[after_verb], infinitive);
    verb = append_text(verb, request);
    std::free(request);
    verb = append_text(verb, "ように");
    return append_conjugated(verb, conjugate_verb, tell ? "1言う" : "1頼む", flags);
}

}  // namespace

PhraseNode* assemble_clause(PartLists* parts, const VerbGroup* group, ClauseFlags* flags,
                            ClauseMode mode, const DictEntry* E) {
    if (group->verb == nullptr) return nullptr;
    adjective_complement_senses(parts, group, E);
    VerbGroup spoken = *group;
    possible_being(flags, E, &spoken);
    lift_negated_obligation(group, flags);
    intention_of_a_person(flags, parts);
    PhraseLink* complement = causative_complement(parts, group);
    char* causative = nullptr;
    char* complement_text = nullptr;
    int causee_slot = -1;
    // let's go: 行こう; the us of the contraction is not said.
    const bool suggestion = complement != nullptr && suggestion_of_lets(group->verb);
    if (suggestion) {
        flags->clause_flags &= static_cast<std::uint16_t>(~ClauseFlags::imperative);
        flags->verb_flags |= ClauseFlags::suggestion;
        if (complement->prev != nullptr && complement->prev->node->word == group->verb->next)
            std::free(take_out_phrase(&parts->list[after_verb], complement->prev));
    }
    if (complement != nullptr) {
        // The complement's verb ends the clause, just before the (silent)
        // causative verb: 私を行かせた. When that verb has an object of its
        // own, the one made to act takes に instead of を: 私に本を読ませた.
        if (complement->node->second_child != nullptr && complement->prev != nullptr &&
            std::strcmp(syntax.pattern_slots[complement->prev->slot].particle, "を") == 0)
            causee_slot = complement->prev->slot;
        causative = causative_text(complement->node, group, flags);
        complement_text = take_out_phrase(&parts->list[after_verb], complement);
        if (suggestion) {
            causative = append_text(causative, complement_text);
            std::free(complement_text);
            complement_text = nullptr;
        }
    }
    past_by_time_word(parts, group, flags, E);
    // want to go, began to cry: the infinitive's verb ends the clause.
    char* framed = nullptr;
    const InfinitiveFrame frame = complement == nullptr && !(mode & (continued | non_past))
                                      ? infinitive_frame(E)
                                      : InfinitiveFrame::none;
    if (frame != InfinitiveFrame::none) {
        PhraseLink* infinitive = governed_infinitive(parts);
        if (infinitive != nullptr) framed = framed_infinitive(infinitive, &spoken, flags, E, frame);
        if (framed != nullptr) {
            // The governing verb's adverbs, then the infinitive (本当に行きたい).
            char* infinitive_text = take_out_phrase(&parts->list[after_verb], infinitive);
            causative = append_text(framed, infinitive_text);
            std::free(infinitive_text);
        }
    }
    if (causative == nullptr && complement == nullptr && !(mode & (continued | non_past))) {
        char* request = reported_request(parts, &spoken, flags, E);
        if (request != nullptr) causative = request;
    }
    mark_place_of_being(parts, E);
    where_of_an_action(parts, E);
    place_of_an_action(parts, E);
    from_to_span(parts);
    containers_of(parts);
    one_of(parts);
    of_after_pronoun(parts, E);
    wh_adverb_first(parts);
    plain_comparatives_after_than(parts);
    char* front = side_text(&parts->list[before_verb], true, mode, flags);
    if (causee_slot >= 0) std::memcpy(syntax.pattern_slots[causee_slot].particle, "に", 3);
    char* back = side_text(&parts->list[after_verb], false, mode, flags);
    if (causee_slot >= 0) std::memcpy(syntax.pattern_slots[causee_slot].particle, "を", 3);
    if (causee_slot >= 0) syntax.particle_writes += 2;
    if (complement_text != nullptr) {
        back = append_text(back, complement_text);
        std::free(complement_text);
    }
    DictEntry given;
    const DictEntry* verb_entry = giving_to_speaker(E, &parts->list[after_verb], &given);
    char* verb = causative != nullptr             ? causative
                 : polite_request(&spoken, flags) ? polite_request_text(&spoken, flags, verb_entry)
                 : negative_perfect_group(&spoken, flags)
                     ? negative_perfect_text(&spoken, flags, verb_entry)
                 : progressive_group(&spoken) ? progressive_text(&spoken, flags, verb_entry)
                                              : translate_verb_group(&spoken, flags, verb_entry);
    if (causative == nullptr)
        join_copula_complement(&parts->list[after_verb], flags, E, &back, &verb);
    if (causative == nullptr && (mode & continued)) verb = continued_text(group, flags, E, verb);
    if (causative == nullptr && (mode & non_past) && !is_copula(E))
        verb = non_past_text(flags, E, verb);

    NodeList chain;
    PhraseNode* clause = append_word_node(group->verb, &chain);
    clause->text = verb;
    clause->first_child = collapse_side(&parts->list[before_verb], front);
    clause->second_child = collapse_side(&parts->list[after_verb], back);
    return clause;
}

void te_form_before_margin(PhraseNode* clause, const MarginPair* margins, const ClauseFlags* flags,
                           const DictEntry* E) {
    static const char comma[] = "、";
    if (clause == nullptr || clause->text == nullptr || margins->back == nullptr ||
        margins->back->text == nullptr || !starts_with(margins->back->text, comma))
        return;
    char* text = clause->text;
    const std::size_t length = std::strlen(text);
    // かった ends an adjective's past (寒かった) or a negative (行かなかった)
    // only after the copula or a negation; a verb such as 分かる keeps it.
    const bool negative = flags != nullptr && (flags->verb_flags & ClauseFlags::negative);
    if ((negative || is_copula(E)) && ends_with(text, "かった")) {
        text[length - std::strlen("かった")] = '\0';
        clause->text = append_text(text, "くて");
    } else if (ends_with(text, "た")) {
        std::memcpy(text + length - std::strlen("た"), "て", std::strlen("て"));
    } else if (ends_with(text, "だ")) {
        std::memcpy(text + length - std::strlen("だ"), "で", std::strlen("で"));
    }
}

namespace {

// True for an adverb of manner or degree: none of place or time (here,
// yesterday), which Japanese may put first.
bool manner_adverb(const WordNode* w) {
    const DictEntry* entry =
        w != nullptr && w->expression == nullptr && w->sense != nullptr ? w->sense->entry : nullptr;
    return entry != nullptr && !(entry->attr & (attr_place | attr_time));
}

// The first of the adverb phrases in a row that ends with `link`, an adverb
// of manner, and the adverbs before it that modify it (very badly, quite
// slowly: とてもひどく), going back no further than `first`; `link` itself when it
// is no such adverb or the one before it is no adverb.
PhraseLink* adverb_run_start(PhraseLink* first, PhraseLink* link) {
    const auto adverb = [](const PhraseLink* l) {
        return l->node->category == category_adverbial && l->pair_number == 0;
    };
    if (!adverb(link) || !manner_adverb(link->node->word)) return link;
    PhraseLink* run = link;
    while (run != first && run->prev != nullptr && adverb(run->prev)) run = run->prev;
    return run;
}

}  // namespace

char* group_text(PhraseLink** position) {
    PhraseLink* first = *position;
    PhraseLink* last = first;
    while (last->next != nullptr && last->next->slot == first->slot) last = last->next;
    PhraseLink* after = last->next;
    for (PhraseLink* link = first->next; link != after; link = link->next) {
        if (link->node->category == category_to_infinitive) link->node->category = category_purpose;
    }

    char* text = append_text(nullptr, "");
    if (first->node->category == category_english_order) {
        // Sentence-initial words keep their English order.
        for (PhraseLink* link = first; link != after; link = link->next) {
            char* t = phrase_text(link->node);
            text = append_text(text, t);
            std::free(t);
        }
    } else {
        // Last to first: post-modifiers come before what they modify.
        char* held = nullptr;
        for (PhraseLink* link = last;; link = link->prev) {
            // Adverbs in a row keep their order (very quickly: とても速く).
            PhraseLink* run = adverb_run_start(first, link);
            if (run != link) {
                for (PhraseLink* a = run;; a = a->next) {
                    char* t = phrase_text(a->node);
                    text = append_text(text, t);
                    std::free(t);
                    if (a == link) break;
                }
                link = run;
                if (link == first) break;
                continue;
            }
            char* t = phrase_text(link->node);
            if (link->pair_number == 1) {
                char* framed = paired_text(t, link);
                text = append_text(text, framed);
                text = append_text(text, held);
                std::free(framed);
                std::free(held);
                held = nullptr;
            } else if (link->pair_number == 2) {
                std::free(held);
                held = paired_text(t, link);
            } else {
                text = append_text(text, t);
            }
            std::free(t);
            if (link == first) break;
        }
        text = append_text(text, held);
        std::free(held);
    }
    *position = after;
    return text;
}

char* phrase_text(const PhraseNode* node) {
    char* text = tree_text(nullptr, node);
    if (text == nullptr) text = append_text(nullptr, "");
    const int category = node->category;
    if (category == category_nominal || category == category_to_infinitive ||
        category == category_purpose || category == category_infinitive_modifier ||
        (category == category_noun_phrase && node->next != nullptr &&
         node->next->category == category_nominal)) {
        text = nominal_suffix(node, text);
    }
    return text;
}

char* nominal_suffix(const PhraseNode* node, char* text) {
    switch (node->category) {
        case category_noun_phrase:
        case category_nominal:
        case category_to_infinitive:
            return append_text(text, "こと");
        case category_purpose:
            return append_text(text, "ために");
        case category_infinitive_modifier:
            return append_text(text, "ための");
        default:
            return text;
    }
}

char* paired_text(const char* text, const PhraseLink* link) {
    const WordNode* word = link->node->word;
    if (word == nullptr || word->expression == nullptr) return append_text(nullptr, text);
    char* pieces[3] = {nullptr, nullptr, nullptr};
    split_expression_text(pieces, word->expression);
    char* framed = nullptr;
    if (link->pair_number == 1) {
        framed = append_text(pieces[0], text);
        pieces[0] = nullptr;
        framed = append_text(framed, pieces[1]);
    } else if (link->pair_number == 2) {
        framed = append_text(nullptr, text);
        framed = append_text(framed, pieces[2]);
    } else {
        framed = append_text(nullptr, text);
    }
    if (framed == nullptr) framed = append_text(nullptr, "");
    for (char* piece : pieces) std::free(piece);
    return framed;
}

}  // namespace ej
