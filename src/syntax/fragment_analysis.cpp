// Sentences that are no whole clause: a noun phrase with the prepositional
// phrases and clauses that modify it (the wateriness of his blood, a
// deflection from his goal, a man who lives in Tokyo) reads as one Japanese
// noun phrase, the modifiers before the head (彼の血の濁り, 彼の目標からの
// 偏向, 東京に住む男). Also the adjectives joined by a
// conjunction before their noun (an upright and respectable man: まっすぐで
// まっとうな男), in fragments and in analysed clauses alike.
#include <cstdlib>
#include <cstring>

#include "base/base.h"
#include "dict/dict.h"
#include "dict/grammar_codes.h"
#include "english/english.h"
#include "japanese/japanese.h"
#include "syntax/analysis.h"

namespace ej {

namespace {

bool ends_with(const char* text, const char* tail) {
    const std::size_t n = std::strlen(text), m = std::strlen(tail);
    return n >= m && std::memcmp(text + n - m, tail, m) == 0;
}

// `text` (owned) without its last `cut` bytes, followed by `tail`.
char* replace_tail(char* text, std::size_t cut, const char* tail) {
    text[std::strlen(text) - cut] = '\0';
    return append_text(text, tail);
}

// True for a phrase led by a preposition (of his blood, from his goal).
bool preposition_phrase(const PhraseNode* node) {
    return node != nullptr && node->category == category_first_paired && node->word != nullptr &&
           has_pos(node->word, pos_preposition) && node->first_child != nullptr;
}

// A clause that modifies the noun before it: a relative clause (a man who
// lives in Tokyo), a participle phrase (dust suspended in the air) or an
// infinitive (something to eat). Read as it stands, before the noun.
bool clause_modifier(const PhraseNode* node) {
    return node != nullptr && (node->category == category_relative_clause ||
                               node->category == category_participle_phrase ||
                               node->category == category_infinitive_modifier);
}

// A noun phrase in the plain sense: its words, not a clause read as one.
bool plain_noun_phrase(const PhraseNode* node) {
    return node != nullptr && node->category == category_noun_phrase && node->word != nullptr &&
           !has_pos(node->word, pos_preposition);
}

// True when the noun phrase is a measure (acres, miles) and the phrase after
// it says of what: the head noun is a unit and an "of" phrase follows.
bool measure_of(const PhraseLink* head) {
    const PhraseNode* last = head->node;
    while (last->next != nullptr) last = last->next;
    const WordNode* noun = last->word;
    const DictEntry* entry =
        noun != nullptr && noun->expression == nullptr && noun->sense != nullptr
            ? noun->sense->entry
            : nullptr;
    if (entry == nullptr || entry->pos != pos_noun || !(entry->attr & attr_unit)) return false;
    // A measure is counted: a number (2 miles, thousands of acres) or "a".
    bool counted = false;
    // The head phrase begins the fragment: every word before its noun is its.
    for (const WordNode* w = noun->prev; w != nullptr && !counted; w = w->prev) {
        char* many = plural_number_text(w);
        const char* own = japanese_text(w);
        // Many of a number: 何千もの (thousands of).
        counted = many != nullptr ||
                  (own != nullptr && std::strncmp(own, "何", 2) == 0 && ends_with(own, "もの"));
        counted = counted || has_code(w, code_numeral) ||
                  (has_pos(w, pos_article) && !has_code(w, code_definite_article));
        std::free(many);
    }
    if (!counted) return false;
    const PhraseNode* of = head->next->node;
    const char* particle = of->text != nullptr ? of->text : japanese_text(of->word);
    return particle != nullptr && std::strcmp(particle, "の") == 0;
}

}  // namespace

char* adnominal_text(char* text, const char* particle) {
    if (text == nullptr) return nullptr;
    static const char by[] = "によって";
    static const char no[] = "の";
    if (particle == nullptr || particle[0] == '\0' || !ends_with(text, particle))
        return ends_with(text, no) ? text : append_text(text, no);
    // by: ディケンズによる小説.
    if (ends_with(particle, by)) return replace_tail(text, sizeof by - 1, "による");
    // to: 彼への手紙; of, during: 彼の血の, 戦争の間の; like: 銀鈴のような声; on,
    // in front of, for, within: 机の上の, 家の前の, 友達のための; in, at, after,
    // without: 店の, 戦争の後の, 砂糖なしの; from, with, about: からの, との,
    // についての.
    return replace_tail(text, std::strlen(particle), adnominal_particle(particle).c_str());
}

char* modifier_text(const PhraseNode* phrase) {
    char* text = tree_text(nullptr, phrase);
    if (text == nullptr) text = append_text(nullptr, "");
    const char* particle = phrase->text != nullptr ? phrase->text : japanese_text(phrase->word);
    return adnominal_text(text, particle);
}

char* noun_phrase_fragment_text(const LinkList* list) {
    const PhraseLink* head = list->head;
    if (head == nullptr || head->next == nullptr || !plain_noun_phrase(head->node)) return nullptr;
    for (const PhraseLink* link = head->next; link != nullptr; link = link->next) {
        if (!preposition_phrase(link->node) && !clause_modifier(link->node)) return nullptr;
    }
    // A measure of something keeps the English order: thousands of acres of
    // marshland is 何千ものエーカーの沼地, a measure first.
    const PhraseLink* measured = measure_of(head) ? head->next : nullptr;
    // Last to first: a later phrase modifies the one before it or the head,
    // and either reads before it (日本での地震の時).
    char* text = append_text(nullptr, "");
    for (const PhraseLink* link = list->tail; link != head && link != measured; link = link->prev) {
        coordinated_adjectives(link->node->first_child);
        char* modifier =
            clause_modifier(link->node) ? phrase_text(link->node) : modifier_text(link->node);
        text = append_text(text, modifier);
        std::free(modifier);
    }
    coordinated_adjectives(head->node);
    char* own = tree_text(nullptr, head->node);
    text = append_text(text, own);
    std::free(own);
    if (measured != nullptr) {
        text = append_text(text, "の");
        coordinated_adjectives(measured->node->first_child);
        text = tree_text(text, measured->node->first_child);
    }
    return text;
}

void coordinated_adjectives(PhraseNode* node) {
    for (PhraseNode* n = node; n != nullptr; n = n->next) {
        coordinated_adjectives(n->first_child);
        coordinated_adjectives(n->second_child);
        PhraseNode* joint = n->next;
        if (joint == nullptr || joint->next == nullptr || n->text != nullptr ||
            joint->text != nullptr || n->word == nullptr || joint->word == nullptr)
            continue;
        const WordNode* first = n->word;
        const WordNode* conjunction = joint->word;
        const WordNode* second = joint->next->word;
        if (second == nullptr || !has_pos(first, pos_adjective) ||
            !has_pos(second, pos_adjective) || !has_pos(conjunction, pos_conjunction) ||
            !has_code(conjunction, code_coordinating_conjunction) ||
            conjunction->expression != nullptr || first->expression != nullptr)
            continue;
        const char* own = japanese_text(first);
        if (own == nullptr || conjunction->text == nullptr) continue;
        const bool and_word = std::strcmp(conjunction->text, "and") == 0;
        const bool but_word = std::strcmp(conjunction->text, "but") == 0;
        if (!and_word && !but_word) continue;
        char* text = joined_adjective_text(own, but_word);
        n->text = text;
        joint->text = append_text(nullptr, "");
    }
}

}  // namespace ej
