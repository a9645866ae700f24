// Clause analysis: the clause's phrases are fitted to the verb patterns of
// its verb's type, the verb's restrictions are checked on the nouns that fill
// subject, object and complement, and phrases are moved across the verb or out
// to the clause's margins where the pattern says so.
#include <cstdlib>
#include <cstring>
#include <utility>

#include "dict/dict.h"
#include "dict/grammar_codes.h"
#include "english/english.h"
#include "japanese/japanese.h"
#include "japanese/trace.h"
#include "syntax/analysis.h"
#include "syntax/grammar_tables.h"
#include "syntax/rule_matcher.h"

namespace ej {

namespace {

const PatternSlot& slot_at(int slot) {
    return syntax.pattern_slots[slot];
}

// The entry the grammar reads for a word: its expression's when it belongs to
// one, else its selected sense's. Null when nothing is loaded.
const DictEntry* word_entry(const WordNode* word) {
    if (word->expression != nullptr && word->expression->sense != nullptr) {
        return word->expression->sense->entry;
    }
    return word->sense != nullptr ? word->sense->entry : nullptr;
}

// A coordinated clause in the back margin whose conjunction reads as a
// connective particle (が for "but", nothing for "and": one kana or none):
// the particle ends the clause before it, ahead of the comma. Null for any
// other phrase, and for a conjunction that reads as a word of its own
// (だから), which stays at the head of its clause.
const char* connective_particle(const PhraseNode* node) {
    if (node->category != category_coordinated_clause || node->text != nullptr ||
        node->next == nullptr || node->word == nullptr)
        return nullptr;
    if (!has_pos(node->word, pos_conjunction) ||
        !has_code(node->word, code_coordinating_conjunction))
        return nullptr;
    const Sense* sense = node->word->sense;
    if (sense == nullptr || sense->entry == nullptr) return nullptr;
    const char* japanese = sense->entry->japanese;
    return strnlen(japanese, sizeof sense->entry->japanese) <= 2 ? japanese : nullptr;
}

// The slots of a side are exhausted when d reaches the pattern's end or an
// after-verb slot.
bool before_side_done(int d, int end) {
    return d >= end || slot_at(d).position > 0;
}

}  // namespace

void adjust_expectations(PartLists* parts, const ClauseFlags* flags, ClauseMode* mode) {
    if (flags->verb_flags & ClauseFlags::passive) {
        *mode &= ~object_expected;
    } else if (flags->clause_flags & ClauseFlags::imperative) {
        *mode &= ~subject_expected;
    } else if (flags->clause_flags & ClauseFlags::inverted) {
        // "How many people are there?": the wh-phrase before the verb is
        // already the subject; only "There are people" puts it after.
        const PhraseLink* first = parts->list[before_verb].head;
        if (first == nullptr || first->node->category != category_wh_phrase)
            std::swap(parts->list[before_verb], parts->list[after_verb]);
    } else if (flags->clause_flags & ClauseFlags::extraposed) {
        if (!move_first_of_category(parts, category_noun_clause))
            move_first_of_category(parts, category_to_infinitive);
    }
}

void move_link(PartLists* parts, int list_index, PhraseLink* link) {
    unlink_link(&parts->list[list_index], link);
    LinkList* target = &parts->list[1 - list_index];
    int order = slot_at(link->slot).order;
    PhraseLink* before = target->head;
    while (before != nullptr && slot_at(before->slot).order <= order) before = before->next;
    if (before == nullptr) {
        link->prev = target->tail;
        if (target->tail != nullptr) {
            target->tail->next = link;
        } else {
            target->head = link;
        }
        target->tail = link;
    } else {
        link->next = before;
        link->prev = before->prev;
        if (before->prev != nullptr) {
            before->prev->next = link;
        } else {
            target->head = link;
        }
        before->prev = link;
    }
    target->current = target->tail;
}

bool move_first_of_category(PartLists* parts, int category) {
    for (PhraseLink* link = parts->list[after_verb].head; link != nullptr; link = link->next) {
        if (link->node->category == category) {
            move_link(parts, after_verb, link);
            return true;
        }
    }
    return false;
}

bool restrictions_relaxed = false;

bool check_restriction(const DictEntry* E, int n, const PhraseLink* link) {
    if (restrictions_relaxed) return true;
    std::uint16_t mask = 0;
    if (n == 1) mask = E->subj_attr;
    if (n == 2) mask = E->obj_attr;
    if (n == 3) mask = E->comp_attr;
    if (mask == 0) return true;
    const PhraseNode* last = link->node;
    while (last->next != nullptr) last = last->next;
    const WordNode* head = last->word;
    bool tested = has_pos(head, pos_noun) ||
                  (has_pos(head, pos_pronoun) &&
                   (has_code(head, code_subject_case) || has_code(head, code_object_case) ||
                    has_code(head, code_standalone_possessive)));
    if (!tested) return true;
    const DictEntry* entry = word_entry(head);
    std::uint16_t attr = entry != nullptr ? entry->attr : 0;
    return (attr & mask) != 0;
}

void store_particle(int slot, const DictEntry* E) {
    char* particle = syntax.pattern_slots[slot].particle;
    ++syntax.particle_writes;
    // Bytes after an empty text are not significant: such a verb has no
    // particle to give.
    if (E->japanese[0] == '\0') {
        particle[0] = '\0';
        return;
    }
    for (int i = 0; i < 2; ++i) {
        particle[i] = E->japanese[1 + i];
        if (particle[i] == '\0') break;
    }
    particle[2] = '\0';
}

// An "of" phrase right after a noun phrase modifies that noun (a good
// chance of recovery, a cup of tea): it shares the noun's slot and is read
// before it, whatever slot a pattern keeps for a prepositional phrase.
bool of_modifier(const PhraseLink* link) {
    const PhraseNode* node = link->node;
    const WordNode* w = node->word;
    if (link->prev == nullptr || link->prev->node->category != category_noun_phrase ||
        node->category != category_first_paired || w == nullptr || w->expression != nullptr ||
        w->text == nullptr || !has_pos(w, pos_preposition))
        return false;
    return (w->text[0] == 'o' || w->text[0] == 'O') && w->text[1] == 'f' && w->text[2] == '\0';
}

int match_verb_pattern(PartLists* parts, const VerbGroup* group, const ClauseFlags* flags,
                       ClauseMode mode, const DictEntry* E) {
    const TypeRange* range = type_range(E->attr);
    if (range == nullptr) return 0;
    const LinkList& before = parts->list[before_verb];
    const LinkList& after = parts->list[after_verb];
    const int type = E->attr;
    const bool passive = (flags->verb_flags & ClauseFlags::passive) != 0;

    for (int p = range->first; p <= range->last; ++p) {
        const int first = pattern_headers[p].first;
        const int end = first + pattern_headers[p].count;
        int d = first;
        bool reordered = false;
        int g = -1;  // the last order-1 slot of this pattern that received a phrase

        // Before the verb.
        if (!(mode & subject_expected)) {
            if (before.head != nullptr) return 0;
            if (slot_at(d).category != category_noun_phrase) continue;
            ++d;  // the subject slot stays empty
        }
        bool before_done = before_side_done(d, end);
        if ((before.head != nullptr) == before_done) continue;
        int n = passive ? 2 : 1;
        for (PhraseLink* link = before.head; link != nullptr; link = link->next) {
            const int category = link->node->category;
            if (!before_done && slot_at(d).category == category && !of_modifier(link)) {
                // In "How many pencils are there?" the wh-phrase is the
                // subject and chooses between ある and いる like a noun.
                const bool wh_subject =
                    category == category_wh_phrase && (flags->clause_flags & ClauseFlags::inverted);
                if ((category == category_noun_phrase || wh_subject) &&
                    !check_restriction(E, n, link))
                    return 0;
                if (slot_at(d).position != slot_at(d).order) reordered = true;
                if (slot_at(d).order == 1) g = d;
                link->slot = static_cast<std::int16_t>(d);
                ++d;
            } else {
                if (link == before.head) {
                    before_done = false;
                    break;
                }
                link->slot = static_cast<std::int16_t>(d - 1);
            }
            before_done = before_side_done(d, end);
        }
        if (!before_done) continue;

        // After the verb.
        if (!(mode & object_expected)) {
            if (type == 2) continue;
            if (d == end || slot_at(d).category != category_noun_phrase) continue;
            ++d;  // the object slot stays empty
        }
        bool after_done = d == end;
        if ((after.head != nullptr) == after_done) continue;
        if (after.head != nullptr) {
            n = slot_at(d).position >= 3 ? 2 : slot_at(d).position + 1;
            int k = 0;
            bool overrun = false;
            for (PhraseLink* link = after.head; link != nullptr; link = link->next) {
                const int category = link->node->category;
                if (!after_done && slot_at(d).category == category && !of_modifier(link)) {
                    if (category == category_noun_phrase) {
                        // A noun that fails the restriction of this slot may
                        // still suit an earlier slot: step back over the
                        // slots of this side while restrictions remain.
                        bool failed = false;
                        while (n - k > 1) {
                            if (check_restriction(E, n - k, link)) {
                                failed = false;
                                break;
                            }
                            failed = true;
                            if (d - 1 < first) break;
                            --d;
                            ++k;
                        }
                        if (failed) return 0;
                        ++n;
                    }
                    if (slot_at(d).position != slot_at(d).order) reordered = true;
                    if (slot_at(d).order == 1) g = d;
                    link->slot = static_cast<std::int16_t>(d);
                    d = d + k + 1;
                    if (d > end) {
                        // Slots were skipped past the pattern's end: no later
                        // phrase can make this pattern fit.
                        overrun = true;
                        break;
                    }
                } else {
                    if (category == category_noun_phrase || link == after.head) {
                        after_done = false;
                        break;
                    }
                    if ((category == category_causative ||
                         category == category_participle_phrase) &&
                        has_code(group->verb, code_perfect)) {
                        after_done = false;
                        break;
                    }
                    link->slot = static_cast<std::int16_t>(d - 1);
                }
                after_done = d == end;
            }
            if (overrun) continue;
        }
        if (after_done) {
            const bool particle = (type == verb_svc || type == verb_svo) && g >= 0;
            if (particle) store_particle(g, E);
            TraceEvent fitted;
            fitted.kind = TraceKind::pattern_fitted;
            fitted.entry = E;
            fitted.pattern = p;
            fitted.first_slot = first;
            fitted.slot_count = end - first;
            fitted.particle_slot = particle ? g : -1;
            fitted.flags = *flags;
            trace(fitted);
            return reordered ? 2 : 1;
        }
    }
    return 0;
}

void reorder_parts(PartLists* parts, MarginPair* margins) {
    for (int side = before_verb; side <= after_verb; ++side) {
        PhraseLink* link = parts->list[side].head;
        while (link != nullptr) {
            PhraseLink* next = link->next;
            const int order = slot_at(link->slot).order;
            if (order == 0) {
                extract_margin_phrase(parts, side, link, margins);
            } else if (order > 0 && side == before_verb) {
                move_link(parts, before_verb, link);
            } else if (order < 0 && side == after_verb) {
                move_link(parts, after_verb, link);
            }
            link = next;
        }
    }
}

void extract_margin_phrase(PartLists* parts, int list_index, PhraseLink* link,
                           MarginPair* margins) {
    const int slot_category = slot_at(link->slot).category;
    const bool front =
        slot_category == category_noun_clause || slot_category == category_indirect_question ||
        slot_category == category_adverbial_clause || slot_category == category_nominal;
    unlink_link(&parts->list[list_index], link);
    PhraseNode* node = link->node;
    std::free(link);

    if (node->category == category_indirect_question) {
        std::free(node->text);
        node->text = append_text(nullptr, "");
    }
    char* t = tree_text(nullptr, node);
    if (t == nullptr) t = append_text(nullptr, "");
    const char* seam = front ? nullptr : connective_particle(node);
    if (seam != nullptr) {
        // The clause alone, without the conjunction read at its head.
        std::free(t);
        t = tree_text(nullptr, node->next);
        if (t == nullptr) t = append_text(nullptr, "");
    }
    free_phrase_tree(node->first_child);
    free_phrase_tree(node->second_child);
    free_phrase_tree(node->next);
    node->first_child = node->second_child = node->next = nullptr;

    char* text = nullptr;
    if (front) {
        if (node->category == category_noun_clause ||
            node->category == category_indirect_question) {
            WordNode* head = node->word;
            // The conjunction's or wh-word's own text gives way to the text
            // of its subordinating sense, when it has one.
            const DictEntry* own = head->sense != nullptr ? head->sense->entry : nullptr;
            if (own != nullptr) {
                char own_text[sizeof own->japanese + 1];
                std::memcpy(own_text, own->japanese, sizeof own->japanese);
                own_text[sizeof own->japanese] = '\0';
                std::size_t length = std::strlen(own_text);
                char* found = length > 0 ? std::strstr(t, own_text) : nullptr;
                if (found != nullptr) {
                    std::memmove(found, found + length, std::strlen(found + length) + 1);
                }
            }
            for (int m = 0; select_sense(head, m); ++m) {
                if (has_code(head, code_adverbial_conjunction)) {
                    t = append_text(t, japanese_text(head));
                    break;
                }
            }
        }
        text = append_text(t, "、");
    } else if (seam != nullptr) {
        // 金持ちであるが、彼は、…; 箱を開けて、本を…
        text = append_text(append_text(nullptr, seam), "、");
        text = append_text(text, t);
        std::free(t);
    } else {
        text = append_text(nullptr, node->text != nullptr ? node->text : "");
        text = append_text(text, "、");
        text = append_text(text, t);
        std::free(t);
    }
    std::free(node->text);
    node->text = text;

    PhraseNode** chain = front ? &margins->front : &margins->back;
    if (*chain == nullptr) {
        node->prev = nullptr;
        *chain = node;
    } else {
        PhraseNode* last = *chain;
        while (last->next != nullptr) last = last->next;
        last->next = node;
        node->prev = last;
    }
}

}  // namespace ej
