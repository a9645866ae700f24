// The sentence analysis driver: finds a clause's verb word by word, widens it
// into a verb group, cuts the words before and after the group into phrases
// with the rule matcher, tries the verb's senses against the verb patterns and
// assembles the clause. Nested clauses (relative, subordinate, infinitive)
// come back here through the rule matcher's clause elements.
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "base/base.h"
#include "dict/dict.h"
#include "dict/grammar_codes.h"
#include "english/english.h"
#include "japanese/japanese.h"
#include "japanese/trace.h"
#include "platform/platform.h"
#include "syntax/analysis.h"
#include "syntax/grammar_tables.h"
#include "syntax/match_memo.h"
#include "syntax/rule_actions.h"
#include "syntax/rule_matcher.h"

namespace ej {

namespace {

// One more unit of work; false once the sentence's budget is spent.
bool spend_work() {
    if (analysis.exhausted) return false;
    std::int32_t limit = analysis.work_limit > 0 ? analysis.work_limit : default_work_limit;
    if (++analysis.work > limit) {
        analysis.exhausted = true;
        return false;
    }
    return true;
}

// The entry the clause's verb is read from: its expression's when it belongs
// to one, else its selected sense's.
const DictEntry* verb_entry(const WordNode* verb) {
    if (verb->expression != nullptr && verb->expression->sense != nullptr) {
        return verb->expression->sense->entry;
    }
    return verb->sense->entry;
}

// "How big is it?": a question's adjective phrase put before "be" is the
// complement; read after the subject it fits the patterns of "Is it big?"
// (それは、どのくらい大きいか).
void fronted_wh_complement(PartLists* parts, const VerbGroup* group) {
    LinkList& before = parts->list[before_verb];
    LinkList& after = parts->list[after_verb];
    PhraseLink* link = before.head;
    if (link == nullptr || link != before.tail || after.head == nullptr) return;
    if (link->node->category != category_adjective_phrase || link->node->word == nullptr ||
        !has_code(link->node->word, code_interrogative_adverb))
        return;
    if (!has_code(group->verb, code_be) || after.head->node->category != category_noun_phrase)
        return;
    unlink_link(&before, link);
    link->prev = after.tail;
    after.tail->next = link;
    after.tail = link;
    after.current = link;
}

// True when `later` comes after `word` in the sentence.
bool comes_after(const WordNode* word, const WordNode* later) {
    for (const WordNode* w = word->next; w != nullptr; w = w->next) {
        if (w == later) return true;
    }
    return false;
}

// True when `stop` (non-null) is one of the words from `first` to `last`.
bool range_holds(const WordNode* first, const WordNode* last, const WordNode* stop) {
    if (stop == nullptr) return false;
    for (const WordNode* w = first; w != nullptr; w = w->next) {
        if (w == stop) return true;
        if (w == last) break;
    }
    return false;
}

// The cancel check between words; a cancelled analysis ends like one whose
// work budget ran out.
bool cancelled(char* answer) {
    const int known = memo_forced_answer();
    if (known == 0) return false;
    if (known == 1) {
        analysis.exhausted = true;
        return true;
    }
    if (cancel_check.cancelled == nullptr || !cancel_check.cancelled(cancel_check.context, answer))
        return false;
    analysis.exhausted = true;
    return true;
}

// The word of the tree that comes first in the sentence (the tree's nodes
// and their siblings), or null for an empty tree.
WordNode* earliest_word(const PhraseNode* node, WordNode* first) {
    for (; node != nullptr; node = node->next) {
        if (node->word != nullptr && (first == nullptr || comes_after(node->word, first)))
            first = node->word;
        first = earliest_word(node->first_child, first);
        first = earliest_word(node->second_child, first);
    }
    return first;
}

bool capitalised(const WordNode* word) {
    return word != nullptr && word->text != nullptr && word->text[0] >= 'A' && word->text[0] <= 'Z';
}

// True when some word of the sentence has a small letter: in a sentence set
// in capitals throughout, a capital says nothing about names.
bool mixed_case_sentence(const WordNode* word) {
    while (word->prev != nullptr) word = word->prev;
    for (; word != nullptr; word = word->next) {
        for (const char* c = word->text; c != nullptr && *c != '\0'; ++c) {
            if (*c >= 'a' && *c <= 'z') return true;
        }
    }
    return false;
}

// The noun phrase a phrase ends with: the phrase itself, or the object of a
// preposition phrase (under this License). Null for any other phrase.
PhraseNode** trailing_noun_phrase(PhraseNode** phrase) {
    PhraseNode* node = *phrase;
    if (node->category == category_noun_phrase) return phrase;
    if (node->word != nullptr && has_pos(node->word, pos_preposition) &&
        node->first_child != nullptr && node->first_child->category == category_noun_phrase &&
        node->second_child == nullptr)
        return &node->first_child;
    return nullptr;
}

// A name of capitalised words (GNU General Public License, Free Software
// Foundation, New York City) may be cut into two noun phrases by the
// noun-phrase rules, which take at most three words and cannot put a noun
// before an adjective. A noun phrase (or a preposition phrase ending in one)
// and a noun phrase side by side whose meeting words are both capitalised,
// neither the sentence's first word nor a pronoun, article or determiner,
// hold one name: the second joins the first as one noun phrase headed by
// its own head.
void join_name_phrases(LinkList* list) {
    PhraseLink* link = list->head;
    while (link != nullptr && link->next != nullptr) {
        PhraseLink* next = link->next;
        PhraseNode* right = next->node;
        PhraseNode** left = trailing_noun_phrase(&link->node);
        WordNode* right_first = left != nullptr && right->category == category_noun_phrase
                                    ? earliest_word(right, nullptr)
                                    : nullptr;
        WordNode* left_last = right_first != nullptr ? right_first->prev : nullptr;
        const bool name =
            left_last != nullptr && left_last->prev != nullptr && capitalised(left_last) &&
            capitalised(right_first) && !has_pos(right_first, pos_article) &&
            !has_code(right_first, code_determiner) &&
            !has_code(left_last, code_personal_pronoun) &&
            !has_code(right_first, code_personal_pronoun) && mixed_case_sentence(right_first);
        if (!name) {
            link = next;
            continue;
        }
        NodeList made;
        PhraseNode* joined = append_word_node(right->word, &made);
        joined->category = category_noun_phrase;
        joined->text = copy_text("", 0);
        joined->first_child = *left;
        joined->second_child = right;
        *left = joined;
        next->node = nullptr;
        unlink_link(list, next);
        std::free(next);
    }
}

// The part of the clause before or after the verb group, cut into phrases.
// False when it cannot be cut whole: its words would vanish from the
// translation, so the candidate is not taken (the list is left empty).
bool segment_into(WordNode* start, WordNode* stop, LinkList* list, ClauseFlags* flags,
                  ClauseMode mode) {
    // A nested clause's part ends at its first comma, which counts as
    // consumed; no phrase may run over it ("he eats breakfast, he runs":
    // not the apposition "breakfast, he").
    WordNode* comma_word = nullptr;
    if (mode & nested) {
        for (WordNode* w = start; w != nullptr && w != stop; w = w->next) {
            if (w->flags & comma) {
                comma_word = w;
                break;
            }
        }
    }
    WordRange part{start, comma_word != nullptr && comma_word != start ? comma_word : stop};
    SegmentStack stack;
    bool whole = segment_part(&part, list, flags, mode, &stack, 0);
    if (whole && comma_word != nullptr) syntax.cursor = comma_word;
    if (whole) join_name_phrases(list);
    if (!whole) free_link_list(list);
    free_stack(&stack);
    return whole;
}

// The first verb-group rule that one of the word's codes triggers, trying its
// senses in turn. Null when none does.
PhraseNode* match_group_rule(WordNode* w, ClauseFlags* flags) {
    WordRange open{nullptr, nullptr};
    for (int m = 0; select_sense(w, m); ++m) {
        std::uint16_t codes[8];
        int count = collect_codes(w, codes);
        for (int i = 0; i < count; ++i) {
            syntax.rule_start = w;
            CategoryRequest request{request_by_code, static_cast<std::int16_t>(codes[i])};
            PhraseNode* result = match_category(&open, request, flags);
            if (result != nullptr) return result;
        }
    }
    return nullptr;
}

// True when the word comes right after a coordinating conjunction read in
// its clause sense ("and he swims"): the clause it starts is coordinated.
bool follows_coordinator(const WordNode* word) {
    const WordNode* before = word != nullptr ? word->prev : nullptr;
    memo_note_word(before);
    return before != nullptr && has_pos(before, pos_conjunction) &&
           has_code(before, code_coordinating_conjunction);
}

// A clause read before 後 (after) is in the past, whatever the English tense:
// After I finish my work, … 仕事を終えた後で、…; one read before 前 (before)
// is in the non-past: true is returned for it, and assembly writes the
// non-past (寝る前に). `start` is the clause's first word; the subordinating
// conjunction, in the sense that took the clause, stands before it.
bool tense_for_subordinator(const WordNode* start, ClauseFlags* flags) {
    const WordNode* before = start != nullptr ? start->prev : nullptr;
    // The word before the clause is read: the memo compares its sense too.
    memo_note_word(before);
    if (before == nullptr || !has_pos(before, pos_conjunction) ||
        !has_code(before, code_adverbial_conjunction))
        return false;
    const Sense* sense = before->sense;
    if (sense == nullptr || sense->entry == nullptr) return false;
    const char* japanese = sense->entry->japanese;
    static const char front[] = "前";
    static const char back[] = "後";
    if (std::strncmp(japanese, back, sizeof back - 1) == 0)
        flags->clause_flags |= ClauseFlags::past;
    return std::strncmp(japanese, front, sizeof front - 1) == 0;
}

// The first order-0 slot of the table whose category is the given one: a
// slot of the front margin for 91, 92 and 93. -1 when there is none.
int margin_slot_of(int category) {
    for (int s = 0; s < pattern_slot_count; ++s) {
        const PatternSlot& slot = syntax.pattern_slots[s];
        if (slot.category == category && slot.order == 0) return s;
    }
    return -1;
}

// A verb read with the present-tense ending cut off (plays, watches) is the
// third-person form: it never gives an imperative, whatever the base form's
// codes say (Plays the piano. is a clause without its subject).
bool third_person_form(const WordNode* word) {
    if (word == nullptr || word->suffix == nullptr || word->suffix->key == nullptr) return false;
    return std::strcmp(word->suffix->key, "s") == 0 || std::strcmp(word->suffix->key, "es") == 0;
}

// A phrase kept in English order that opens the sentence and a comma after
// it (Finally, ... For a fee, ...), or the subject after it, stand apart from
// the clause: when no pattern takes them with the rest, they go to the front
// margin, the phrase followed by "、", and the clause is fitted without them. False, and
// nothing moved, when the part before the verb does not open so or the
// front margin is taken.
bool fronted_phrase_to_margin(PartLists* parts, MarginPair* margins) {
    LinkList* before = &parts->list[before_verb];
    PhraseLink* phrase = before->head;
    if (margins->front != nullptr || phrase == nullptr || phrase->next == nullptr) return false;
    PhraseLink* comma_link = phrase->next;
    if (phrase->node->category != category_english_order) return false;
    WordNode* first = earliest_word(phrase->node, nullptr);
    if (first == nullptr || first->prev != nullptr) return false;
    // Without a comma (In the morning he slept), the phrase stands apart
    // when the subject's noun phrase follows it: "、" takes the comma's place.
    if (comma_link->node->category == category_noun_phrase) {
        unlink_link(before, phrase);
        PhraseNode* front = phrase->node;
        std::free(phrase);
        NodeList made;
        PhraseNode* mark = append_word_node(nullptr, &made);
        mark->text = append_text(nullptr, "、");
        front->next = mark;
        mark->prev = front;
        margins->front = front;
        return true;
    }
    if (comma_link->node->word == nullptr || !(comma_link->node->word->flags & comma) ||
        comma_link->node->first_child != nullptr || comma_link->node->second_child != nullptr)
        return false;
    if (comma_link->node->word->prev == nullptr || comma_link->next == nullptr) return false;
    unlink_link(before, phrase);
    unlink_link(before, comma_link);
    PhraseNode* front = phrase->node;
    std::free(phrase);
    NodeList made;
    PhraseNode* mark = append_word_node(comma_link->node->word, &made);
    mark->text = append_text(nullptr, "、");
    free_phrase_tree(comma_link->node);
    std::free(comma_link);
    front->next = mark;
    mark->prev = front;
    margins->front = front;
    return true;
}

// An imperative has no subject, so nothing may stand before its verb but a
// fronted clause (If you are tired, sleep; When he comes, call me): such
// clauses, and the commas after them, go to the front margin at once, as
// the clause's patterns would send them. Anything else stays, and fails the
// patterns as before.
void fronted_clauses_to_margin(PartLists* parts, MarginPair* margins) {
    LinkList* before = &parts->list[before_verb];
    for (PhraseLink* link = before->head; link != nullptr; link = link->next) {
        const int category = link->node->category;
        const bool clause = category == category_noun_clause ||
                            category == category_indirect_question ||
                            category == category_adverbial_clause;
        const bool comma_word = link->node->word != nullptr && (link->node->word->flags & comma);
        if (!clause && !comma_word) return;
        if (clause && margin_slot_of(category) < 0) return;
    }
    PhraseLink* link = before->head;
    while (link != nullptr) {
        PhraseLink* next = link->next;
        if (link->node->word != nullptr && (link->node->word->flags & comma) &&
            link->node->category != category_noun_clause &&
            link->node->category != category_indirect_question &&
            link->node->category != category_adverbial_clause) {
            unlink_link(before, link);
            free_phrase_tree(link->node);
            std::free(link);
        } else {
            link->slot = static_cast<std::int16_t>(margin_slot_of(link->node->category));
            extract_margin_phrase(parts, before_verb, link, margins);
        }
        link = next;
    }
}

// True when a form of "be" in the group stands before a past participle
// (was not locked): a passive, never a transitive verb without its object.
bool be_with_participle(const VerbGroup* group) {
    if (!has_code(group->verb, code_past_participle)) return false;
    for (const WordNode* w = group->first; w != nullptr && w != group->verb; w = w->next) {
        if (has_code(w, code_be)) return true;
    }
    return false;
}

// True when the verb's sense is its plain present form (rule, put as in
// "they put") and the subject's noun phrase just before it opens with a word
// that makes it one thing (a, an, each, every, another): a general rule. and
// a prompt reply. are noun phrases, not clauses, and a man put the book is
// past. Be, have and do have forms of their own (is, has, does), and a verb
// in -s or after an auxiliary is no such form. Quantities that open with "a"
// (a few, a lot of, a number of) and things joined by and or or take the
// plain form.
bool singular_subject_with_plain_form(const PartLists* parts, const VerbGroup* group,
                                      const DictEntry* E) {
    const WordNode* verb = group->verb;
    if (E == nullptr || E->pos != pos_verb || verb == nullptr || verb->suffix != nullptr ||
        group->first != verb || verb->expression != nullptr)
        return false;
    bool present = false;
    for (std::uint8_t code : E->codes) {
        if (code == code_past_form || code == code_past_participle ||
            code == code_present_participle)
            return false;
        if (code == code_present_form) present = true;
    }
    if (!present || verb->sense == nullptr || verb->sense->key == nullptr ||
        std::strcmp(verb->sense->key, E->base_form) != 0)
        return false;
    const PhraseLink* subject = parts->list[before_verb].tail;
    if (subject == nullptr || subject->node->category != category_noun_phrase) return false;
    const WordNode* first = earliest_word(subject->node, nullptr);
    if (first == nullptr || first->text == nullptr) return false;
    static const char* const one_thing[] = {"a",    "an",    "A",     "An",      "each",
                                            "Each", "every", "Every", "another", "Another"};
    bool singular = false;
    for (const char* w : one_thing)
        if (std::strcmp(first->text, w) == 0) singular = true;
    if (!singular || first->next == nullptr || first->next->text == nullptr) return false;
    static const char* const quantities[] = {"few",     "lot",      "lots",     "number", "couple",
                                             "great",   "good",     "majority", "dozen",  "handful",
                                             "hundred", "thousand", "million",  "billion"};
    for (const char* q : quantities)
        if (std::strcmp(first->next->text, q) == 0) return false;
    // Things joined by and or or (a cat and a dog play) are many.
    for (const WordNode* w = first; w != nullptr && w != verb; w = w->next)
        if (w->text != nullptr &&
            (std::strcmp(w->text, "and") == 0 || std::strcmp(w->text, "or") == 0))
            return false;
    return true;
}

// True when the back margin begins with a clause joined by a conjunction
// that reads as nothing ("and" in its clause sense).
bool continued_by_and(const PhraseNode* back) {
    if (back == nullptr || back->word == nullptr) return false;
    if (!has_pos(back->word, pos_conjunction) ||
        !has_code(back->word, code_coordinating_conjunction))
        return false;
    const Sense* sense = back->word->sense;
    return sense != nullptr && sense->entry != nullptr && sense->entry->japanese[0] == '\0';
}

void restore_span(struct DetachedSpan* detached);

// A verb expression whose words are read apart for another try, and the
// flags its words had. Leaving the analysis without taking that reading
// puts the words back.
struct DetachedSpan {
    ExpressionSpan* span = nullptr;
    std::vector<std::pair<WordNode*, std::uint8_t>> words;
    DetachedSpan() = default;
    DetachedSpan(const DetachedSpan&) = delete;
    DetachedSpan& operator=(const DetachedSpan&) = delete;
    ~DetachedSpan() {
        if (span != nullptr) restore_span(this);
    }
};

// True when the candidate begins a verb expression of contiguous words
// (written in: 書き入れる) that may be read apart, as a verb and the words
// after it (written, in English).
bool detachable(const WordNode* d) {
    const ExpressionSpan* span = d->expression;
    if (span == nullptr || span->first != d || span->sense == nullptr ||
        span->sense->entry == nullptr || span->sense->entry->pos != pos_verb)
        return false;
    const DictEntry* entry = span->sense->entry;
    if (std::memchr(entry->japanese, '~', sizeof entry->japanese) != nullptr) return false;
    for (const WordNode* w = span->first; w != nullptr; w = w->next) {
        if (w->expression != span && !(w->flags & inserted)) return false;
        if (w == span->last) return true;
    }
    return false;
}

// Takes the words out of their expression: each is read as itself.
void detach_span(DetachedSpan* detached, ExpressionSpan* span) {
    detached->span = span;
    for (WordNode* w = span->first; w != nullptr; w = w->next) {
        if (w->expression == span) {
            detached->words.emplace_back(w, w->flags);
            w->expression = nullptr;
            w->flags &= static_cast<std::uint8_t>(~(own_sense | inserted));
        }
        if (w == span->last) break;
    }
}

// Puts the words back into their expression as they were.
void restore_span(DetachedSpan* detached) {
    for (auto& [word, flags] : detached->words) {
        word->expression = detached->span;
        word->flags = flags;
    }
    detached->words.clear();
    detached->span = nullptr;
}

// The words stay apart: the expression no word points to any more is
// released.
void release_span(DetachedSpan* detached) {
    if (detached->span == nullptr) return;
    free_sense(detached->span->sense);
    std::free(detached->span);
    detached->span = nullptr;
    detached->words.clear();
}

// True when one of the list's phrases is a noun phrase, which could be an
// object.
bool holds_noun_phrase(const LinkList* list) {
    for (const PhraseLink* link = list->head; link != nullptr; link = link->next) {
        if (link->node->category == category_noun_phrase) return true;
    }
    return false;
}

// True when the verb sense may leave an object unsaid: a transitive verb
// with no noun phrase after it (She reads. You must study hard.), or a
// verb of two objects that names only the thing (He never tells a lie: the
// one it goes to is left unsaid, 嘘を話す).
bool object_may_go_unsaid(const DictEntry* E, const PartLists* parts) {
    if (E->attr == verb_svo) return !holds_noun_phrase(&parts->list[after_verb]);
    return E->attr == verb_svoo;
}

// The modal meaning of the first of the codes that has one, or 0.
std::uint16_t modal_bit(const std::uint16_t* codes, int count) {
    for (int i = 0; i < count; ++i) {
        if (modal_flag(codes[i]) != 0) return modal_flag(codes[i]);
    }
    return 0;
}

// The entry of the word's expression when the word ends a modal expression
// that begins with a verb (be able to, have to). The words of such an
// expression keep their own senses and codes, so the grammar sees "to", not
// an auxiliary; only the expression's entry says what the words are.
const DictEntry* ending_auxiliary_expression(const WordNode* w) {
    if (w->expression == nullptr || w->expression->last != w || !(w->flags & own_sense))
        return nullptr;
    const DictEntry* entry =
        w->expression->sense != nullptr ? w->expression->sense->entry : nullptr;
    return entry != nullptr && entry->pos == pos_auxiliary ? entry : nullptr;
}

// A modal expression before the verb joins the group as one auxiliary: its
// entry's codes are tried at its last word like an auxiliary's, its modal
// code gives the meaning (is able to swim: 泳げる; has to go: 行かなければ
// ならない), and a negation inserted in it (is not able to) negates the
// group. False when the word ends no such expression or no rule takes it.
bool join_auxiliary_expression(WordNode* w, ClauseFlags* flags) {
    const DictEntry* entry = ending_auxiliary_expression(w);
    if (entry == nullptr) return false;
    std::uint16_t codes[sizeof entry->codes];
    int count = 0;
    for (std::uint8_t code : entry->codes) {
        if (code != 0) codes[count++] = code;
    }
    WordRange open{nullptr, nullptr};
    bool found = false;
    for (int i = 0; i < count && !found; ++i) {
        syntax.rule_start = w;
        CategoryRequest request{request_by_code, static_cast<std::int16_t>(codes[i])};
        if (match_category(&open, request, flags) != nullptr) {
            found = true;
            if (codes[i] == code_auxiliary) flags->verb_flags |= modal_bit(codes, count);
        }
    }
    if (!found) return false;
    // A negation inserted in it, or one that ends it (need not), negates.
    for (WordNode* x = w->expression->first; x != nullptr; x = x->next) {
        if (((x->flags & inserted) || x == w) && has_code(x, code_negation))
            flags->verb_flags |= ClauseFlags::negative;
        if (x == w) break;
    }
    return true;
}

// Before a modal expression that joined the group, an auxiliary (will be
// able to) or a negation (will not be able to) joins it too: the rules of
// auxiliaries and negation look for a verb next, and the expression's first
// word is none.
bool join_before_auxiliary_expression(WordNode* w, ClauseFlags* flags) {
    for (int m = 0; select_sense(w, m); ++m) {
        if (has_pos(w, pos_auxiliary) && has_code(w, code_auxiliary)) {
            apply_modal_codes(w, flags);
            return true;
        }
        if (has_pos(w, pos_adverb) && has_code(w, code_negation)) {
            flags->verb_flags |= ClauseFlags::negative;
            return true;
        }
    }
    return false;
}

// Before adverbs that joined the group (did not fully understand, cannot
// really say, never quite recovered), a negation or an auxiliary joins it
// too: the rules of negation and auxiliaries want the verb right after
// them and see the adverb instead. The auxiliary's tense and modal meaning
// and the negation go to the group as they would without the adverb.
bool join_before_group_adverbs(WordNode* w, ClauseFlags* flags) {
    for (int m = 0; select_sense(w, m); ++m) {
        if (has_pos(w, pos_auxiliary) && has_code(w, code_auxiliary)) {
            apply_modal_codes(w, flags);
            if (has_code(w, code_negation)) flags->verb_flags |= ClauseFlags::negative;
            return true;
        }
        if (has_pos(w, pos_adverb) && has_code(w, code_negation)) {
            flags->verb_flags |= ClauseFlags::negative;
            return true;
        }
    }
    return false;
}

// True when one of the word's senses, selected or not, is of the part of
// speech (all of them when `all`), or carries the code (pos 0).
bool senses_are(const WordNode* w, int pos, int code, bool all) {
    const SenseList* list = w->sense != nullptr ? w->sense->senses : nullptr;
    if (list == nullptr || list->entries == nullptr || list->count <= 0)
        return pos != 0 ? has_pos(w, pos) != 0 : has_code(w, code) != 0;
    for (int n = 0; n < list->count; ++n) {
        const DictEntry& entry = list->entries[n];
        bool match = pos != 0 && entry.pos == pos;
        for (std::uint8_t c : entry.codes) match = match || (code != 0 && c == code);
        if (match && !all) return true;
        if (!match && all) return false;
    }
    return all;
}

// True for a possessive before its noun: a noun with 's or s' (the novel's),
// or a pronoun one of whose senses is genitive (his, my).
bool possessive_word(const WordNode* w) {
    const Sense* suffix = w->suffix;
    if (suffix != nullptr && suffix->key != nullptr &&
        (std::strcmp(suffix->key, "'s") == 0 || std::strcmp(suffix->key, "s'") == 0))
        return true;
    return has_pos(w, pos_pronoun) && senses_are(w, 0, code_genitive, false);
}

// A word of a noun sense between a modifier (an article, a possessive, an
// adjective) and "of" is a noun (the latest issue of, a bumpy ride of, her
// locks of hair): a verb takes "of" only in an expression of its own
// (think of, consist of).
bool noun_before_of(const WordNode* d) {
    const WordNode* next = d->next;
    const WordNode* prev = d->prev;
    memo_note_word(next);
    if (d->expression != nullptr || next == nullptr || prev == nullptr ||
        next->expression != nullptr || next->text == nullptr || (d->flags & comma) ||
        (prev->flags & comma) || prev->expression != nullptr)
        return false;
    if (std::strcmp(next->text, "of") != 0 || !senses_are(d, pos_noun, 0, false)) return false;
    return has_pos(prev, pos_article) || possessive_word(prev) ||
           senses_are(prev, pos_adjective, 0, false);
}

// True when the word stands where English has no verb, inside a noun
// phrase: right after an article or a possessive (a drink, his admitted
// doubts), or after adjectives or unknown words that follow "a", "an" or a
// possessive or a verb (a preprandial drink, the novel's seamless plot,
// reported several anonymous calls). After "the"
// and adjectives a verb may follow: the rich get richer.
bool inside_noun_phrase(const WordNode* d) {
    const WordNode* w = d->prev;
    bool modifiers = false;
    // The words read here may stand before the clause: each is noted, so
    // that the memo compares their senses too.
    memo_note_word(w);
    if (noun_before_of(d)) return true;
    while (
        w != nullptr && w->expression == nullptr && !(w->flags & comma) &&
        ((w->flags & literal) || (w->suffix == nullptr && senses_are(w, pos_adjective, 0, true)))) {
        w = w->prev;
        memo_note_word(w);
        modifiers = true;
    }
    if (w == nullptr || w->expression != nullptr || (w->flags & comma)) return false;
    if (possessive_word(w)) return true;
    // reported several anonymous calls: adjectives after a verb stand
    // before its object.
    if (modifiers && has_pos(w, pos_verb) && !has_code(w, code_be)) return true;
    if (!has_pos(w, pos_article)) return false;
    if (!modifiers || !has_code(w, code_definite_article)) return true;
    // "the" and adjectives are people (the rich) only before a verb with
    // something after it: the long walk., the final sounds of ... are noun
    // phrases. Such people are many: a verb in -s after them is a plural
    // noun (the latest issues).
    if (third_person_form(d) && senses_are(d, pos_noun, 0, false)) return true;
    const WordNode* after = expression_end(const_cast<WordNode*>(d), 1)->next;
    return after == nullptr || (after->expression == nullptr && has_pos(after, pos_preposition));
}

// The state a verb form names when it is the complement of "be": a past
// participle of a transitive sense is read passive (broken: 壊された), an
// intransitive one or a base form of a verb of state as it is (gone: 行った,
// open: 開いた); the copula then reads the past as a state (壊されている,
// 開いている). The word's verb sense is left selected. Null when the word has
// no verb sense.
char* state_text(WordNode* w, bool participle) {
    int chosen = -1;
    for (int m = 0; select_sense(w, m); ++m) {
        if (!has_pos(w, pos_verb) || w->sense == nullptr || w->sense->entry == nullptr) continue;
        if (chosen < 0) chosen = m;
        // A base form names a state only in an intransitive sense (open:
        // 開く, not 開ける).
        if (!participle && w->sense->entry->attr == verb_sv) {
            chosen = m;
            break;
        }
    }
    if (chosen < 0 || !select_sense(w, chosen)) return nullptr;
    const DictEntry* E = w->sense->entry;
    ClauseFlags state;
    state.clause_flags = ClauseFlags::past;
    if (E->attr != verb_sv) state.verb_flags = ClauseFlags::passive;
    VerbGroup single{};
    single.first = single.last = single.verb = w;
    return translate_verb_group(&single, &state, E);
}

// A node of the given category for the word, holding the text (owned).
PhraseNode* text_node(WordNode* w, char* text, int category) {
    NodeList single;
    PhraseNode* node = append_word_node(w, &single);
    node->category = static_cast<std::int16_t>(category);
    node->text = text;
    return node;
}

// A phrase of the state's text for the word, read as an adjective phrase.
PhraseNode* state_phrase(WordNode* w, char* text) {
    return text_node(w, text, category_adjective_phrase);
}

// True when the word as written may be an adjective: a form with an ending
// split off (opened) is the verb's, whatever its stem may be.
bool adjective_as_written(const WordNode* w) {
    return w->suffix == nullptr && senses_are(w, pos_adjective, 0, false);
}

// "Is the car broken?", "Is the door open?", "Was the letter written by
// him?": in a question opened by a lone form of be, a past participle or a
// base form right after the subject's noun phrase is the complement, a
// state, not a reduced relative on the subject (壊された車) nor a verb of
// its own. The part after be becomes the noun phrase and that complement,
// as for "Is the car red?", with any phrases after the complement. `cut`
// tells whether the part was cut into phrases as it stands; true when the
// part now holds the subject and the complement.
bool state_complement_after_be(const ClauseRange* range, const VerbGroup* group,
                               WordNode* after_start, LinkList* after, bool cut, ClauseFlags* flags,
                               ClauseMode mode) {
    WordNode* be = group->first;
    if ((mode & nested) || be != range->start || be != group->last || be->expression != nullptr ||
        !has_code(be, code_be) || after_start == nullptr || after_start == range->stop)
        return false;
    if (cut) {
        // The participle was taken as a reduced relative after the noun
        // phrase: the two phrases are all the part holds.
        PhraseLink* subject = after->head;
        PhraseLink* relative = after->tail;
        if (subject == nullptr || subject == relative || subject->next != relative ||
            subject->node->category != category_noun_phrase ||
            relative->node->category != category_participle_phrase)
            return false;
        WordNode* participle = earliest_word(relative->node, nullptr);
        if (participle == nullptr || adjective_as_written(participle)) return false;
        char* text = tree_text(nullptr, relative->node);
        if (text == nullptr) return false;
        free_phrase_tree(relative->node);
        relative->node = state_phrase(participle, text);
        return true;
    }
    // The part fits no phrases: a participle or a base form that no phrase
    // rule takes after a noun phrase (the door open, it allowed to ...). The
    // first such word after a noun phrase, with the rest of the part cut into
    // phrases after it (they stay with the complement: allowed to include
    // the library), is the complement.
    for (WordNode* w = after_start->next; w != nullptr && w != range->stop; w = w->next) {
        memo_note_word(w);
        if (w->expression != nullptr || adjective_as_written(w)) continue;
        bool participle = false;
        bool base = false;
        for (int m = 0; select_sense(w, m); ++m) {
            if (!has_pos(w, pos_verb) || has_code(w, code_present_participle)) continue;
            participle = participle || has_code(w, code_past_participle);
            base = base || has_code(w, code_base_form);
        }
        if (!participle && !base) continue;
        // A negation between the subject and the complement negates the
        // clause (Is the door not open? ドアは、開いていないか).
        WordNode* subject_end = w;
        if (w->prev != nullptr && w->prev != after_start && has_pos(w->prev, pos_adverb) &&
            has_code(w->prev, code_negation))
            subject_end = w->prev;
        LinkList subject;
        if (!segment_into(after_start, subject_end, &subject, flags, mode)) continue;
        LinkList rest;
        if (subject.head == nullptr || subject.head != subject.tail ||
            subject.head->node->category != category_noun_phrase ||
            !segment_into(w->next, range->stop, &rest, flags, mode)) {
            free_link_list(&subject);
            continue;
        }
        // An adjective after the participle completes it (painted white:
        // 白く塗られている), which this reading does not give.
        bool completed = false;
        for (const PhraseLink* link = rest.head; link != nullptr; link = link->next)
            completed = completed || link->node->category == category_adjective_phrase;
        char* text = completed ? nullptr : state_text(w, participle);
        if (text == nullptr) {
            free_link_list(&subject);
            free_link_list(&rest);
            continue;
        }
        if (subject_end != w) flags->verb_flags |= ClauseFlags::negative;
        free_link_list(after);
        *after = subject;
        append_link(state_phrase(w, text), after);
        for (PhraseLink* link = rest.head; link != nullptr; link = link->next) {
            append_link(link->node, after);
            link->node = nullptr;
        }
        free_link_list(&rest);
        return true;
    }
    return false;
}

// True for a phrase led by "by" (by a country: an agent).
bool by_phrase(const PhraseNode* node) {
    const WordNode* w = node != nullptr ? node->word : nullptr;
    return w != nullptr && w->expression == nullptr && w->text != nullptr &&
           has_pos(w, pos_preposition) && std::strcmp(w->text, "by") == 0;
}

// A clause fitted with its verb's object left unsaid (mode without
// object_expected) that is a noun phrase with a past participle after it
// instead: the verb alone in its group but for adverbs, one noun phrase
// before it whose head is a noun, and either a form that is only the past
// participle (the letters written by the boy) or, for a form that is also
// the past, a head noun that names no person or animal with an agent (by
// ...) or an adverb before the participle (claims made by a country, a tree
// highly recommended for its fruitage). Not: the horse won by a neck, the
// group disintegrated after the leader died, where the verb's intransitive
// use is missing from its senses.
bool reduced_relative_candidate(const PartLists* parts, const VerbGroup* group) {
    const WordNode* verb = group->verb;
    if (verb == nullptr || group->last != verb || verb->expression != nullptr ||
        !has_code(verb, code_past_participle))
        return false;
    // Adverbs may stand before the participle (highly recommended).
    for (const WordNode* w = group->first; w != verb; w = w->next) {
        if (w == nullptr || w->expression != nullptr || !has_pos(w, pos_adverb) ||
            has_code(w, code_negation))
            return false;
    }
    const PhraseLink* subject = parts->list[before_verb].head;
    if (subject == nullptr || subject->next != nullptr ||
        subject->node->category != category_noun_phrase)
        return false;
    const PhraseNode* last = subject->node;
    while (last->next != nullptr) last = last->next;
    const WordNode* head = last->word;
    if (head == nullptr || head->expression != nullptr || head->sense == nullptr ||
        head->sense->entry == nullptr || head->sense->entry->pos != pos_noun)
        return false;
    if (!has_code(verb, code_past_form)) return true;
    const std::uint16_t kind = head->sense->entry->attr;
    if (kind == 0 || (kind & (attr_human | attr_animal)) != 0) return false;
    if (group->first != verb) return true;
    for (const PhraseLink* link = parts->list[after_verb].head; link != nullptr;
         link = link->next) {
        if (by_phrase(link->node)) return true;
    }
    return false;
}

// The noun phrase read after the clause that modifies it, the clause in its
// passive (国によって作られた主張): one node for the subject's first word
// holding the text. Takes both trees.
PhraseNode* noun_with_relative(PhraseNode* clause, PhraseNode* subject) {
    char* text = tree_text(nullptr, clause);
    if (text == nullptr) text = append_text(nullptr, "");
    coordinated_adjectives(subject);
    text = tree_text(text, subject);
    WordNode* first = earliest_word(subject, nullptr);
    free_phrase_tree(clause);
    PhraseNode* node =
        text_node(first != nullptr ? first : subject->word, text, category_noun_phrase);
    free_phrase_tree(subject);
    return node;
}

// True for a noun phrase that measures a time or a distance: its head
// names a time or a unit (night, hours, miles) and a count or a quantity
// opens it (two hours, a week, several miles), or it is one expression of
// time (all night); not one led by the or a possessive (spent the night,
// liked his summer).
bool time_measure(const PhraseNode* node) {
    if (node == nullptr || node->category != category_noun_phrase || node->word == nullptr)
        return false;
    const WordNode* first = node->word;
    // An expression that is one (all night 長夜).
    if (first->expression != nullptr) {
        const Sense* whole = first->expression->sense;
        const DictEntry* entry = whole != nullptr ? whole->entry : nullptr;
        return first->expression->first == first && entry != nullptr && entry->pos == pos_noun &&
               (entry->attr & (attr_time | attr_unit)) != 0;
    }
    const PhraseNode* last = node;
    while (last->next != nullptr) last = last->next;
    const WordNode* head = last->word;
    if (head == nullptr || head == first || head->expression != nullptr || head->sense == nullptr ||
        head->sense->entry == nullptr || head->sense->entry->pos != pos_noun ||
        (head->sense->entry->attr & (attr_time | attr_unit)) == 0)
        return false;
    // The article of the phrase may have no node of its own.
    const WordNode* before = first->prev;
    if (has_code(first, code_definite_article) || has_code(first, code_genitive) ||
        has_code(first, code_ordinal) ||
        (before != nullptr && before->expression == nullptr &&
         (has_code(before, code_definite_article) || has_code(before, code_genitive))))
        return false;
    return has_code(first, code_numeral) || has_code(first, code_multiplier) ||
           has_pos(first, pos_article) || has_code(first, code_determiner) ||
           senses_are(first, pos_adjective, 0, false);
}

// Reads every measure of time or distance in the part as an adverbial
// phrase, which shares the slot before it like a prepositional phrase and
// takes no particle (2時間続いた). True when one was changed.
bool time_measures_to_adverbials(LinkList* list) {
    bool changed = false;
    for (PhraseLink* link = list->head; link != nullptr; link = link->next) {
        if (!time_measure(link->node)) continue;
        link->node->category = category_first_paired;
        changed = true;
    }
    return changed;
}

PhraseNode* analyse_candidates(const ClauseRange* range, ClauseMode mode, VerbGroup* group,
                               ClauseFlags* flags) {
    char answer = 'y';
    PartLists parts;
    DetachedSpan detached;
    // A modal expression that leaves the clause without a verb (is going to
    // the park: no verb after "to") is read apart for a second search.
    DetachedSpan auxiliary;
    const ClauseMode initial_mode = mode;
    for (;;) {
        WordNode* d = range->search_from;
        while (d != range->stop && d != nullptr) {
            if (cancelled(&answer) || !spend_work()) return nullptr;

            // Candidate test: the first verb sense of the word.
            bool verb_sense = false;
            int verb_m = 0;
            for (int m = 0; select_sense(d, m); ++m) {
                if (has_pos(d, pos_verb)) {
                    verb_sense = true;
                    verb_m = m;
                    break;
                }
            }
            bool candidate = verb_sense &&
                             ((mode & nested) || !has_code(d, code_present_participle)) &&
                             !inside_noun_phrase(d);
            if (candidate) {
                if (d->expression != nullptr) {
                    group->first = d->expression->first;
                    group->last = d->expression->last;
                    for (WordNode* w = d; w != nullptr; w = w->next) {
                        w->flags |= own_sense;
                        if (w == group->last) break;
                    }
                } else {
                    d->flags |= own_sense;
                    group->first = group->last = d;
                }
                WordRange whole{range->start, range->stop};
                extend_verb_group(&whole, group, flags);

                bool cut =
                    segment_into(range->start, group->first, &parts.list[before_verb], flags, mode);
                // In a nested clause the part before the verb ends at its first
                // comma; words between that comma and the verb (the output,
                // given its content, constitutes) would vanish, so the
                // candidate is not taken.
                if (cut && (mode & nested) && syntax.cursor != nullptr &&
                    (syntax.cursor->flags & comma) && syntax.cursor->next != group->first) {
                    free_link_list(&parts.list[before_verb]);
                    cut = false;
                }
                // A group that reaches the end of the range leaves nothing after it.
                WordNode* after_start = group->last->next;
                if (range_holds(d, group->last, range->stop)) after_start = range->stop;
                // The part after the verb is read with the verb on its verb
                // sense: a look-ahead from the part before may have left it on
                // a noun sense (use), and "this" after a noun is no determiner.
                if (cut) {
                    select_sense(d, verb_m);
                    cut = segment_into(after_start, range->stop, &parts.list[after_verb], flags,
                                       mode);
                }
                if (parts.list[before_verb].head == nullptr &&
                    state_complement_after_be(range, group, after_start, &parts.list[after_verb],
                                              cut, flags, mode))
                    cut = true;

                int n = 0;
                if (!find_verb_word(group, &n)) {
                    free_link_list(&parts.list[before_verb]);
                    free_link_list(&parts.list[after_verb]);
                    return nullptr;
                }
                // A part whose words fit no phrase fails the candidate: its words
                // would vanish. The verb's senses are still walked, so the group
                // the fallback reads is left as after a failed fit.
                if (cut) adjust_expectations(&parts, flags, &mode);
                if (cut) fronted_wh_complement(&parts, group);
                MarginPair margins;
                if (cut && (flags->clause_flags & ClauseFlags::imperative))
                    fronted_clauses_to_margin(&parts, &margins);
                const int first_sense = n;
                // Every verb sense is tried as the clause stands; then the
                // senses that may leave their object unsaid once more: a
                // transitive verb with no noun phrase after it (She reads. Have
                // you eaten? He did not answer.), a verb of two objects that
                // names only the thing (He gave a book.). The slot stays
                // empty, as in a relative clause. A passive missed by the
                // group (was not locked) is no such use.
                const bool objectless = cut && (mode & subject_expected) &&
                                        (mode & object_expected) && !be_with_participle(group);
                bool without_object = false;
                bool fronted_retried = false;
                bool timed = false;
                bool relaxed = false;
                for (;;) {
                    const DictEntry* E = verb_entry(group->verb);
                    TraceEvent chosen;
                    chosen.kind = TraceKind::verb_chosen;
                    chosen.word = group->verb;
                    chosen.entry = E;
                    trace(chosen);
                    const ClauseMode fitted_mode =
                        without_object ? static_cast<ClauseMode>(mode & ~object_expected) : mode;
                    restrictions_relaxed = relaxed;
                    int fit = cut && E != nullptr &&
                                      (!without_object || object_may_go_unsaid(E, &parts)) &&
                                      !singular_subject_with_plain_form(&parts, group, E)
                                  ? match_verb_pattern(&parts, group, flags, fitted_mode, E)
                                  : 0;
                    restrictions_relaxed = false;
                    if (fit != 0) {
                        const bool reduced_relative = without_object && !(initial_mode & nested) &&
                                                      reduced_relative_candidate(&parts, group);
                        if (fit == 2) reorder_parts(&parts, &margins);
                        ClauseMode assembly_mode = fitted_mode;
                        if ((mode & nested) && follows_coordinator(range->start))
                            assembly_mode = assembly_mode | coordinated;
                        if (continued_by_and(margins.back))
                            assembly_mode = assembly_mode | continued;
                        if ((mode & nested) && tense_for_subordinator(range->start, flags))
                            assembly_mode = assembly_mode | non_past;
                        PhraseNode* subject = nullptr;
                        if (reduced_relative) {
                            subject = parts.list[before_verb].head->node;
                            remove_last_link(&parts.list[before_verb]);
                            // Done to the thing: 書かれた, whatever the form read.
                            flags->verb_flags |= ClauseFlags::passive;
                            flags->clause_flags |= ClauseFlags::past;
                        }
                        PhraseNode* clause =
                            assemble_clause(&parts, group, flags, assembly_mode, E);
                        if (subject != nullptr) clause = noun_with_relative(clause, subject);
                        te_form_before_margin(clause, &margins, flags, E);
                        release_span(&detached);
                        release_span(&auxiliary);
                        return attach_margins(&margins, clause);
                    }
                    ++n;
                    if (!select_sense(group->verb, n) || !has_pos(group->verb, pos_verb)) {
                        if (!without_object && objectless &&
                            select_sense(group->verb, first_sense)) {
                            without_object = true;
                            n = first_sense;
                        } else if (!fronted_retried && cut && !(mode & nested) &&
                                   fronted_phrase_to_margin(&parts, &margins) &&
                                   select_sense(group->verb, first_sense)) {
                            // Every sense is tried once more with the phrase
                            // that opens the sentence set apart.
                            fronted_retried = true;
                            without_object = false;
                            n = first_sense;
                        } else if (!relaxed && cut && program.run_mode != interactive &&
                                   select_sense(group->verb, first_sense)) {
                            // Then every sense once more by the structure
                            // alone: a subject or object of a kind no sense
                            // names (an idea as the subject of take) still
                            // leaves the clause its verb. A user choosing
                            // the senses sees the restriction fail instead.
                            relaxed = true;
                            without_object = false;
                            n = first_sense;
                        } else if (!timed && cut &&
                                   time_measures_to_adverbials(&parts.list[after_verb]) &&
                                   select_sense(group->verb, first_sense)) {
                            // Last of all, every sense once more with the
                            // measures of time or distance after the verb
                            // read as adverbials (stayed a week, slept two
                            // hours), restrictions relaxed as they are.
                            timed = true;
                            without_object = false;
                            n = first_sense;
                        } else {
                            break;
                        }
                    }
                    if (!spend_work()) break;
                }

                // The candidate failed: start afresh with the next one.
                free_phrase_tree(margins.front);
                free_phrase_tree(margins.back);
                flags->verb_flags = 0;
                flags->clause_flags = 0;
                mode |= subject_expected | object_expected;
                free_link_list(&parts.list[before_verb]);
                free_link_list(&parts.list[after_verb]);
                if (analysis.exhausted) return nullptr;
                // A group with a verb expression that fits no pattern is tried
                // once more with the expression's words read as themselves (are
                // written in English: the passive of write, not 書き入れる).
                if (detached.span == nullptr) {
                    WordNode* apart = nullptr;
                    for (WordNode* w = group->first; w != nullptr && apart == nullptr;
                         w = w->next) {
                        if (detachable(w)) apart = w;
                        if (w == group->last) break;
                    }
                    if (apart != nullptr) {
                        detach_span(&detached, apart->expression);
                        continue;
                    }
                } else {
                    restore_span(&detached);
                    group->last = expression_end(group->last, 1);
                }
                // The group may have reached the end of the range.
                if (range_holds(d, group->last, range->stop)) break;
                d = group->last;
            }
            d = d->next;
        }
        if (analysis.exhausted || auxiliary.span != nullptr) return nullptr;
        WordNode* apart = nullptr;
        for (WordNode* w = range->start; w != nullptr && w != range->stop && apart == nullptr;
             w = w->next) {
            if (w->expression != nullptr && w->expression->first == w &&
                ending_auxiliary_expression(w->expression->last) != nullptr)
                apart = w;
        }
        if (apart == nullptr) return nullptr;
        detach_span(&auxiliary, apart->expression);
        mode = initial_mode;
        flags->verb_flags = 0;
        flags->clause_flags = 0;
    }
}

// A sentence that is one verb expression in its base form (Sit down. Look
// out.) has no subject: it is an imperative, read 座ること like any other.
void whole_sentence_imperative(PhraseNode* node) {
    WordNode* first = node->word;
    if (first->expression == nullptr || first->expression->sense == nullptr) return;
    const DictEntry* entry = first->expression->sense->entry;
    if (entry == nullptr || entry->pos != pos_verb) return;
    std::uint16_t codes[8];
    const int count = collect_codes(first, codes);
    bool base = false;
    for (int i = 0; i < count; ++i) {
        if (codes[i] == code_base_form) base = true;
        if (codes[i] == code_past_form || codes[i] == code_past_participle ||
            codes[i] == code_present_participle)
            return;
    }
    if (!base) return;
    VerbGroup group{};
    group.first = group.verb = first;
    group.last = first->expression->last;
    ClauseFlags imperative;
    imperative.clause_flags = ClauseFlags::imperative;
    std::free(node->text);
    node->text = translate_verb_group(&group, &imperative, entry);
}

// True when the word was split from "'s" (he's), which may stand for has.
bool from_apostrophe_s(const WordNode* w) {
    const std::size_t length = w->text != nullptr ? std::strlen(w->text) : 0;
    return length >= 2 && w->text[length - 2] == '\'';
}

// The rule of "be" + negation takes "was not" before the passive rule can
// see the participle, so "was not locked" would lose its passive: a past
// participle after be and a negation in the group makes it passive too
// (施錠されなかった).
void negated_passive(const VerbGroup* group, ClauseFlags* flags) {
    if (flags->verb_flags & ClauseFlags::passive) return;
    for (WordNode* be = group->first; be != nullptr && be != group->last; be = be->next) {
        if (!has_code(be, code_be) || from_apostrophe_s(be)) continue;
        bool negated = false;
        WordNode* x = be->next;
        while (x != nullptr && x != group->last && has_pos(x, pos_adverb)) {
            negated = negated || has_code(x, code_negation);
            x = x->next;
        }
        if (!negated || x == nullptr) continue;
        for (int m = 0; select_sense(x, m); ++m) {
            if (has_pos(x, pos_verb) && has_code(x, code_past_participle)) {
                flags->verb_flags |= ClauseFlags::passive;
                return;
            }
        }
    }
}

// The rule of an auxiliary with adverbs after it (did not fully, could
// never really) joins them to the group without a flag; a negation among
// the group's words before its last negates the group (理解しなかった).
void negated_by_group_adverb(const VerbGroup* group, ClauseFlags* flags) {
    if (flags->verb_flags & ClauseFlags::negative) return;
    for (WordNode* x = group->first; x != nullptr && x != group->last; x = x->next) {
        if ((x->flags & own_sense) && !(x->flags & inserted)) continue;
        if ((has_pos(x, pos_adverb) || has_pos(x, pos_auxiliary)) && has_code(x, code_negation)) {
            flags->verb_flags |= ClauseFlags::negative;
            return;
        }
    }
}

// A sentence the analysis gave up on is read word by word: a coordinating
// conjunction left on the sense that joins clauses (which may read as
// nothing, or as a particle) goes back to its first sense, so the word by
// word reading keeps it (お茶と彼女, not お茶彼女).
void conjunctions_to_first_sense(const ClauseRange* range) {
    for (WordNode* w = range->start; w != nullptr && w != range->stop; w = w->next) {
        if (!has_pos(w, pos_conjunction) || !has_code(w, code_coordinating_conjunction)) continue;
        for (int m = 0; select_sense(w, m); ++m) {
            if (has_pos(w, pos_conjunction) && has_code(w, code_coordinating_conjunction)) break;
        }
    }
}

// A fragment of several phrases that reads as one noun phrase (a noun
// phrase and the prepositional phrases after it): a single node for its
// first word that holds the whole text. Null otherwise. Consumes the list.
PhraseNode* modified_noun_fragment(LinkList* list) {
    char* text = noun_phrase_fragment_text(list);
    PhraseNode* phrase = nullptr;
    if (text != nullptr) {
        NodeList single;
        phrase = append_word_node(list->head->node->word, &single);
        phrase->category = category_noun_phrase;
        phrase->text = text;
    }
    free_link_list(list);
    return phrase;
}

}  // namespace

PhraseNode* analyse_clause(const ClauseRange* range, ClauseMode mode, VerbGroup* group,
                           ClauseFlags* flags) {
    if (!(mode & nested)) {
        analysis.work = 0;
        analysis.exhausted = false;
        analysis.clause_depth = 0;
    }
    memo_note_word(range->start);
    if (range->start != nullptr && (range->start->flags & whole_sentence)) {
        NodeList single;
        PhraseNode* node = append_word_node(range->start, &single);
        whole_sentence_imperative(node);
        return node;
    }
    if (analysis.exhausted) return nullptr;
    if (analysis.clause_depth >= max_clause_depth) {
        memo_note_refused();
        return nullptr;
    }
    // The sentence's requests are remembered while its top-level analysis
    // runs, and forgotten when it ends.
    MemoScope scope(!(mode & nested) ? range->start : nullptr);
    ++analysis.clause_depth;
    memo_note_depth();
    PhraseNode* tree = analyse_candidates(range, mode, group, flags);
    --analysis.clause_depth;
    if (tree == nullptr && !(mode & nested)) conjunctions_to_first_sense(range);
    return tree;
}

bool find_verb_word(VerbGroup* group, int* sense) {
    bool found = false;
    for (WordNode* w = group->first; w != nullptr; w = w->next) {
        int m = 0;
        for (;;) {
            if (!select_sense(w, m) || has_pos(w, pos_adverb) || has_pos(w, pos_auxiliary)) break;
            if (has_pos(w, pos_verb)) {
                group->verb = w;
                found = true;
                break;
            }
            ++m;
        }
        *sense = m;
        if (w == group->last) break;
    }
    return found;
}

void extend_verb_group(const WordRange* range, VerbGroup* group, ClauseFlags* flags) {
    // Backwards over auxiliaries, negation and adverbs.
    WordNode* limit = range->start != nullptr ? range->start->prev : nullptr;
    WordNode* w = group->first->prev;
    WordRange open{nullptr, nullptr};
    bool auxiliary_expression_joined = false;
    // Whether every word joined so far before the verb is an adverb of the
    // group, or a negation or auxiliary joined before such adverbs.
    bool after_group_adverbs = false;
    bool only_group_adverbs = true;
    while (w != limit && w != nullptr) {
        memo_note_word(w);
        bool found = false;
        bool group_adverb = false;
        for (int m = 0; !found && select_sense(w, m); ++m) {
            std::uint16_t codes[8];
            int count = collect_codes(w, codes);
            // Every code of the sense is tried: a word such as "cannot" both
            // negates (one rule) and is a modal (another).
            for (int i = 0; i < count; ++i) {
                syntax.rule_start = w;
                CategoryRequest request{request_by_code, static_cast<std::int16_t>(codes[i])};
                if (match_category(&open, request, flags) != nullptr) {
                    found = true;
                    if (codes[i] == code_auxiliary) apply_modal_codes(w, flags);
                } else if (codes[i] == code_group_adverb || codes[i] == code_expression_piece) {
                    found = true;
                }
                if (codes[i] == code_group_adverb) group_adverb = true;
            }
        }
        bool joined_before_adverbs = false;
        if (!found && join_auxiliary_expression(w, flags)) {
            found = auxiliary_expression_joined = true;
        } else if (!found && auxiliary_expression_joined) {
            found = join_before_auxiliary_expression(w, flags);
        } else if (!found && after_group_adverbs && only_group_adverbs) {
            found = joined_before_adverbs = join_before_group_adverbs(w, flags);
        }
        if (!found) break;
        if (group_adverb) {
            after_group_adverbs = true;
        } else if (!joined_before_adverbs) {
            only_group_adverbs = false;
        }
        group->first = expression_end(w, -1);
        memo_note_word(group->first);
        w = group->first->prev;
    }
    // A group that begins the sentence may be an imperative; so may one
    // that begins after a comma (If you are tired, sleep.).
    memo_note_word(w);
    if (w == nullptr || (w->flags & comma)) {
        syntax.rule_start = group->first;
        PhraseNode* imperative =
            third_person_form(group->first)
                ? nullptr
                : match_category(&open, CategoryRequest{request_by_code, code_imperative}, flags);
        // Adverbs before the verb (Never give up. Always be kind.) leave it
        // an imperative: the rules are tried again at the first word after
        // them.
        WordNode* after_adverbs = group->first;
        while (imperative == nullptr && after_adverbs != group->last &&
               has_pos(after_adverbs, pos_adverb)) {
            after_adverbs = expression_end(after_adverbs, 1)->next;
            if (after_adverbs == nullptr || has_pos(after_adverbs, pos_adverb)) continue;
            if (third_person_form(after_adverbs)) break;
            syntax.rule_start = after_adverbs;
            imperative =
                match_category(&open, CategoryRequest{request_by_code, code_imperative}, flags);
        }
    }
    // Forwards over what the verb-group rules absorb.
    w = group->last;
    while (w != range->stop && w != nullptr) {
        if (match_group_rule(w, flags) == nullptr) break;
        WordNode* reached = expression_end(syntax.cursor, 1);
        // A rule that leaves the cursor on or before the word absorbs
        // nothing; taking it again would never end.
        if (reached == nullptr || !comes_after(w, reached)) break;
        group->last = reached;
        w = reached;
    }
    negated_passive(group, flags);
    negated_by_group_adverb(group, flags);
}

void apply_modal_codes(const WordNode* word, ClauseFlags* flags) {
    std::uint16_t codes[8];
    int count = collect_codes(word, codes);
    flags->verb_flags |= modal_bit(codes, count);
}

// A plain noun that can stand inside a compound: no possessive, ordinal,
// number or comparison, nothing an expression or an unknown word holds.
bool plain_compound_noun(WordNode* w) {
    if (w == nullptr || w->expression != nullptr || (w->flags & literal) || possessive_word(w))
        return false;
    return has_pos(w, pos_noun) && !has_code(w, code_genitive) && !has_code(w, code_ordinal) &&
           !has_code(w, code_numeral) && !has_code(w, code_comparative) &&
           !has_code(w, code_superlative);
}

// True when the word ends the sentence, carries no ending, and has a sense
// that is a plain noun; that sense is then selected.
bool noun_sense_at_end(WordNode* w, const WordRange* range) {
    if (range->stop != nullptr || w->next != nullptr || w->suffix != nullptr ||
        w->expression != nullptr)
        return false;
    for (int m = 1; select_sense(w, m); ++m) {
        if (plain_compound_noun(w)) return true;
    }
    return false;
}

// The noun-phrase rules end a phrase of adjectives at its first noun (the
// new computer | model), though English runs nouns together after
// adjectives as it does after an article (the computer model): nouns that
// follow such a phrase within the range, each on its first sense, join it
// as the compound's later nouns (新しいコンピュータ模型).
void join_compound_nouns(PhraseNode* phrase, const WordRange* range) {
    // The object of a preposition likewise (with large stone blocks).
    if (phrase != nullptr && phrase->category == category_first_paired && phrase->next == nullptr &&
        phrase->second_child == nullptr && phrase->first_child != nullptr &&
        phrase->first_child->prev == nullptr)
        phrase = phrase->first_child;
    if (phrase == nullptr || phrase->category != category_noun_phrase) return;
    PhraseNode* tail = phrase;
    while (tail->next != nullptr) tail = tail->next;
    for (PhraseNode* n = phrase; n != nullptr; n = n->next) {
        if (n->first_child != nullptr || n->second_child != nullptr) return;
    }
    if (tail == phrase || tail->word != syntax.cursor || tail->prev == nullptr ||
        !has_pos(tail->prev->word, pos_adjective) || tail->prev->word->expression != nullptr ||
        !plain_compound_noun(tail->word))
        return;
    for (;;) {
        WordNode* last = tail->word;
        WordNode* next = last->next;
        // A person or an animal rarely names the kind of a thing: after one
        // a second noun is more likely a second object (gave the little
        // girl books).
        const DictEntry* entry = last->sense != nullptr ? last->sense->entry : nullptr;
        if (next == nullptr || next == range->stop || (last->flags & comma) ||
            last->suffix != nullptr ||
            (entry != nullptr && (entry->attr & (attr_human | attr_animal))))
            return;
        memo_note_word(next);
        if (!select_sense(next, 0)) return;
        // The sentence's last word, read first as a verb, ends the compound
        // on its noun sense when it has one (his customary morning walk):
        // nothing follows that it could be the verb of.
        if (!plain_compound_noun(next) && !noun_sense_at_end(next, range)) {
            select_sense(next, 0);
            return;
        }
        NodeList chain{phrase, tail, tail};
        tail = append_word_node(next, &chain);
        syntax.cursor = next;
    }
}

// A preposition before a verb in -ing (before eating dinner, without
// saying goodbye, by making copies) takes the clause the -ing form begins,
// read with こと (夕食を食べることの前に): the noun-phrase rules would read
// the -ing form as a noun or as a participle before one (食べる夕食の前に).
// Null when the words do not open so or no such clause follows.
PhraseNode* preposition_before_gerund(WordNode* w, const WordRange* range) {
    WordNode* next = w->next;
    memo_note_word(next);
    if (w->expression != nullptr || (w->flags & comma) || next == nullptr || next == range->stop ||
        next->expression != nullptr)
        return nullptr;
    int preposition = 0;
    while (select_sense(w, preposition) && !has_pos(w, pos_preposition)) ++preposition;
    if (!select_sense(w, preposition) || has_code(w, code_infinitive_to)) {
        select_sense(w, 0);
        return nullptr;
    }
    const Sense* suffix = next->suffix;
    const bool ing =
        suffix != nullptr && suffix->key != nullptr && std::strcmp(suffix->key, "ing") == 0;
    bool verb = false;
    for (int m = 0; !verb && select_sense(next, m); ++m)
        verb = has_pos(next, pos_verb) && (ing || has_code(next, code_present_participle));
    select_sense(next, 0);
    if (!verb) {
        select_sense(w, 0);
        return nullptr;
    }
    WordRange rest{next, range->stop};
    ClauseFlags fresh{};
    syntax.rule_start = next;
    // The phrases keyed by the present participle's code: the clause it
    // begins.
    const CategoryRequest request{request_by_trigger,
                                  static_cast<std::int16_t>(code_present_participle)};
    PhraseNode* clause = match_category(&rest, request, &fresh);
    if (clause == nullptr) {
        select_sense(w, 0);
        syntax.rule_start = syntax.cursor = w;
        return nullptr;
    }
    NodeList list;
    PhraseNode* phrase = append_word_node(w, &list);
    add_child(phrase, clause);
    // The clause is a thing done: こと before the preposition's Japanese.
    const char* own = japanese_text(w);
    phrase->text = append_text(append_text(nullptr, "こと"), own != nullptr ? own : "");
    // The category of a prepositional phrase.
    phrase->category = category_first_paired;
    return phrase;
}

// A sentence that opens with a verb in -ing and its object led by a
// determiner (Reading the book was fun, Driving a car is easy) has a gerund
// for its subject: the clause the -ing form begins, up to the verb, read with
// こと (本を読むことは), not a participle before a noun (読む本). Null when
// the words do not open so or no such clause reaches the verb.
PhraseNode* gerund_subject(WordNode* w, const WordRange* range, ClauseMode mode) {
    const std::size_t length = w->text != nullptr ? std::strlen(w->text) : 0;
    if ((mode & nested) || w->prev != nullptr || w->expression != nullptr || length < 5 ||
        std::strcmp(w->text + length - 3, "ing") != 0)
        return nullptr;
    WordNode* next = w->next;
    memo_note_word(next);
    if (next == nullptr || next == range->stop || next->expression != nullptr ||
        !(has_pos(next, pos_article) || has_code(next, code_genitive) ||
          has_code(next, code_determiner)))
        return nullptr;
    bool verb = false;
    for (int m = 0; !verb && select_sense(w, m); ++m)
        verb = has_pos(w, pos_verb) && has_code(w, code_present_participle);
    if (!verb) {
        select_sense(w, 0);
        return nullptr;
    }
    ClauseFlags fresh{};
    syntax.rule_start = w;
    const CategoryRequest request{request_by_trigger,
                                  static_cast<std::int16_t>(code_present_participle)};
    PhraseNode* clause = match_category(range, request, &fresh);
    // The clause is the whole subject: it reaches the verb (or the end of a
    // fragment), and no comma sets it off (Closing the door, he left).
    const WordNode* end = clause != nullptr ? syntax.cursor : nullptr;
    if (end != nullptr &&
        (end->expression != nullptr || (end->flags & comma) || end->next != range->stop)) {
        free_phrase_tree(clause);
        clause = nullptr;
    }
    char* text = clause != nullptr ? tree_text(nullptr, clause) : nullptr;
    free_phrase_tree(clause);
    if (text == nullptr) {
        select_sense(w, 0);
        syntax.rule_start = syntax.cursor = w;
        return nullptr;
    }
    return text_node(w, append_text(text, "こと"), category_noun_phrase);
}

// The node of the phrase's tree that holds the given word, or null.
PhraseNode* node_of_word(PhraseNode* node, const WordNode* word) {
    for (PhraseNode* n = node; n != nullptr; n = n->next) {
        if (n->word == word) return n;
        if (PhraseNode* found = node_of_word(n->first_child, word)) return found;
        if (PhraseNode* found = node_of_word(n->second_child, word)) return found;
    }
    return nullptr;
}

// "not" right before "to" and a verb (told him not to go, decided not to
// wait) negates the infinitive, not the clause: the phrase that "to" begins
// is read with its verb in the negative (行かないこと). Null, and the words
// left to be read as before, when no such phrase follows.
PhraseNode* negated_infinitive(WordNode* w, const WordRange* range, ClauseFlags* flags) {
    WordNode* to = w->next;
    memo_note_word(to);
    if (w->expression != nullptr || (w->flags & comma) || to == nullptr || to == range->stop ||
        to->expression != nullptr || !has_pos(w, pos_adverb) || !has_code(w, code_negation) ||
        !senses_are(to, 0, code_infinitive_to, false))
        return nullptr;
    WordNode* verb = to->next;
    memo_note_word(verb);
    if (verb == nullptr || verb == range->stop || !senses_are(verb, pos_verb, 0, false))
        return nullptr;
    // The phrases that the infinitive "to" begins.
    syntax.rule_start = to;
    const CategoryRequest request{request_by_trigger,
                                  static_cast<std::int16_t>(code_infinitive_to)};
    PhraseNode* phrase = match_category(range, request, flags);
    PhraseNode* clause = phrase != nullptr ? node_of_word(phrase, verb) : nullptr;
    const bool infinitive = phrase != nullptr && (phrase->category == category_to_infinitive ||
                                                  phrase->category == category_purpose);
    if (clause == nullptr || !infinitive || !has_pos(verb, pos_verb) || clause->text == nullptr) {
        free_phrase_tree(phrase);
        syntax.rule_start = syntax.cursor = w;
        return nullptr;
    }
    VerbGroup group;
    group.first = group.verb = verb;
    group.last = expression_end(verb, 1);
    ClauseFlags negative;
    negative.verb_flags |= ClauseFlags::negative;
    std::free(clause->text);
    clause->text = translate_verb_group(&group, &negative, verb_entry(verb));
    return phrase;
}

bool segment_part(const WordRange* range, LinkList* list, ClauseFlags* flags, ClauseMode mode,
                  SegmentStack* stack, int depth) {
    WordNode* const stop = range->stop;
    WordNode* w = range->start;
    syntax.rule_start = syntax.cursor = w;
    while (w != stop && w != nullptr) {
        if (!spend_work()) {
            free_link_list(list);
            return false;
        }
        if ((mode & nested) && (w->flags & comma)) {
            syntax.cursor = w;
            return true;
        }
        WordNode* here = w;
        PhraseNode* phrase = nullptr;
        int found_sense = -1;
        // A phrase's rule may mark the clause (a fronted auxiliary makes it
        // negative); a phrase given up on a retry takes its marks with it.
        ClauseFlags flags_before = *flags;

        // First try: a phrase of the categories 20 to 29.
        if (depth == 0) {
            phrase = preposition_before_gerund(w, range);
            if (phrase == nullptr) phrase = gerund_subject(w, range, mode);
            if (phrase == nullptr) phrase = negated_infinitive(w, range, flags);
            for (int m = 0; phrase == nullptr && select_sense(w, m); ++m) {
                syntax.rule_start = w;
                phrase = match_category(range, CategoryRequest{request_phrase, category_any_phrase},
                                        flags);
                if (phrase != nullptr) break;
            }
            if (phrase != nullptr) {
                push_frame(stack, 0, here);
                stack->top->flags_before = flags_before;
            }
        }
        // Second try: a phrase triggered by one of the word's codes; on a
        // retry, from the sense after the one that gave the discarded phrase.
        if (phrase == nullptr) {
            int m = 0;
            if (depth > 0) {
                m = stack->top->next_sense;
                PhraseNode* discarded = list->tail->node;
                remove_last_link(list);
                free_phrase_tree(discarded);
                *flags = stack->top->flags_before;
                flags_before = *flags;
                pop_frame(stack);
            }
            for (; phrase == nullptr && select_sense(w, m); ++m) {
                std::uint16_t codes[8];
                int count = collect_codes(w, codes);
                for (int i = 0; i < count; ++i) {
                    syntax.rule_start = w;
                    CategoryRequest request{request_by_trigger,
                                            static_cast<std::int16_t>(codes[i])};
                    phrase = match_category(range, request, flags);
                    if (phrase != nullptr) {
                        found_sense = m;
                        break;
                    }
                }
            }
            if (phrase != nullptr) {
                push_frame(stack, static_cast<std::int16_t>(found_sense + 1), here);
                stack->top->flags_before = flags_before;
            }
        }

        if (phrase != nullptr) {
            depth = 0;
            join_compound_nouns(phrase, range);
            append_link(phrase, list);
            w = expression_end(syntax.cursor, 1);
        } else {
            // No phrase here: go back to the start of the most recent phrase
            // and look for another reading of it, at most three times in a
            // row without placing a phrase.
            if (stack->top == nullptr || depth >= 3) {
                free_link_list(list);
                return false;
            }
            w = stack->top->start;
            ++depth;
            syntax.rule_start = syntax.cursor = w;
            continue;
        }
        if (w == nullptr || w == stop) break;
        w = w->next;
    }
    int paired = 0;
    for (PhraseLink* link = list->head; link != nullptr; link = link->next) {
        if (link->node->category == category_paired) ++paired;
    }
    if (paired > 0) number_paired_phrases(list->head, paired);
    if (w == stop) return true;
    free_link_list(list);
    return false;
}

void number_paired_phrases(PhraseLink* first, int count) {
    int number = count == 1 ? 2 : 1;
    for (PhraseLink* link = first; link != nullptr; link = link->next) {
        if (link->node->category != category_paired) continue;
        link->pair_number = static_cast<std::int16_t>(number);
        if (number == 1) {
            if (link->prev != nullptr) {
                link->node->category = category_first_paired;
            } else if (link->node->next != nullptr) {
                link->node->category = link->node->next->category;
            }
        }
        ++number;
    }
}

PhraseNode* analyse_fragment(const ClauseRange* range) {
    if (analysis.exhausted || range->start == nullptr) return nullptr;
    LinkList list;
    ClauseFlags flags;
    if (!segment_into(range->start, range->stop, &list, &flags, sentence_mode)) return nullptr;
    PhraseLink* link = list.head;
    if (link != nullptr && link != list.tail) return modified_noun_fragment(&list);
    if (link == nullptr || link->node->category != category_noun_phrase) {
        free_link_list(&list);
        return nullptr;
    }
    PhraseNode* phrase = link->node;
    link->node = nullptr;
    free_link_list(&list);
    coordinated_adjectives(phrase);
    return phrase;
}

PhraseNode* analyse_with_inner_apart(const ClauseRange* range, VerbGroup* group,
                                     ClauseFlags* flags) {
    if (analysis.exhausted || range->start == nullptr) return nullptr;
    WordNode* apart = nullptr;
    for (WordNode* w = range->start->next; w != nullptr && w != range->stop && apart == nullptr;
         w = w->next) {
        if (detachable(w)) apart = w;
    }
    if (apart == nullptr) return nullptr;
    DetachedSpan inner;
    detach_span(&inner, apart->expression);
    VerbGroup tried;
    ClauseFlags fresh;
    PhraseNode* tree = analyse_clause(range, sentence_mode, &tried, &fresh);
    if (tree == nullptr) return nullptr;
    release_span(&inner);
    *group = tried;
    *flags = fresh;
    return tree;
}

PhraseNode* analyse_without_subject(const ClauseRange* range, VerbGroup* group,
                                    ClauseFlags* flags) {
    if (analysis.exhausted || range->start == nullptr || range->start != range->search_from)
        return nullptr;
    // The clause must begin with its verb group: a verb, or adverbs before
    // it. Whatever stands before the verb fails the patterns anyway, since
    // no subject is expected; this only spares the second search.
    WordNode* first = range->start;
    while (first != nullptr && first != range->stop && has_pos(first, pos_adverb) &&
           !has_pos(first, pos_verb))
        first = expression_end(first, 1)->next;
    if (first == nullptr || first == range->stop) return nullptr;
    bool finite = false;
    for (int m = 0; !finite && select_sense(first, m); ++m) {
        finite = has_pos(first, pos_verb) &&
                 (has_code(first, code_past_form) || has_code(first, code_present_form) ||
                  has_code(first, code_present_tense));
    }
    if (!finite) return nullptr;
    VerbGroup tried;
    ClauseFlags fresh;
    PhraseNode* tree = analyse_clause(range, object_expected, &tried, &fresh);
    if (tree != nullptr) {
        *group = tried;
        *flags = fresh;
    }
    return tree;
}

namespace {

// A piece of a sentence read on its own: its clause, its noun phrase or its
// clause without a subject; word by word when none fits. *clause tells
// whether it was read as a clause (with or without a subject). Null for an
// empty piece.
char* piece_text(WordNode* start, WordNode* stop, bool* clause) {
    *clause = false;
    if (start == nullptr || start == stop) return nullptr;
    ClauseRange range;
    range.start = range.search_from = start;
    range.stop = stop;
    VerbGroup group;
    ClauseFlags flags;
    PhraseNode* tree = analyse_clause(&range, sentence_mode, &group, &flags);
    *clause = tree != nullptr;
    if (tree == nullptr) {
        VerbGroup left = group;
        WordRange words{start, stop};
        char* text = word_by_word(&words, &left);
        tree = analyse_fragment(&range);
        if (tree == nullptr) {
            tree = analyse_without_subject(&range, &group, &flags);
            *clause = tree != nullptr;
        }
        if (tree == nullptr) return text;
        std::free(text);
    }
    char* text = tree_text(nullptr, tree);
    free_phrase_tree(tree);
    return text;
}

}  // namespace

// The sense of a conjunction that joins a clause to the one it modifies
// (if: ならば, because: ので), selected; its text, or null when it has none.
const char* adverbial_sense(WordNode* w) {
    if (w->expression != nullptr) return nullptr;
    for (int m = 0; select_sense(w, m); ++m) {
        if (has_pos(w, pos_conjunction) && has_code(w, code_adverbial_conjunction)) {
            const char* text = japanese_text(w);
            return text != nullptr && text[0] != '\0' ? text : nullptr;
        }
    }
    return nullptr;
}

// True for a word that may modify a noun before it: an adjective or a
// participle in -ed or -ing.
bool modifier_word(const WordNode* w) {
    if (w->expression != nullptr) return false;
    const Sense* suffix = w->suffix;
    if (suffix != nullptr && suffix->key != nullptr &&
        (std::strcmp(suffix->key, "ed") == 0 || std::strcmp(suffix->key, "ing") == 0))
        return true;
    // An adjective with -ly is an adverb (quickly, sadly).
    if (suffix != nullptr && suffix->key != nullptr && std::strcmp(suffix->key, "ly") == 0)
        return false;
    return senses_are(w, pos_adjective, 0, false) || has_code(w, code_past_participle);
}

PhraseNode* analyse_in_pieces(const ClauseRange* range) {
    WordNode* const start = range->start;
    WordNode* const stop = range->stop;
    if (start == nullptr || start->next == nullptr || start->next == stop) return nullptr;
    // ... if you do not accept it.: the clause after the conjunction is read
    // before it, the rest after.
    for (WordNode* w = start->next; w != nullptr && w != stop; w = w->next) {
        if (w->next == nullptr || w->next == stop || w->expression != nullptr) continue;
        if (adverbial_sense(w) == nullptr) continue;
        bool main_structured = false, sub_structured = false;
        char* sub = piece_text(w->next, stop, &sub_structured);
        if (!sub_structured || sub == nullptr) {
            std::free(sub);
            continue;
        }
        char* main = piece_text(start, w, &main_structured);
        if (main == nullptr) {
            std::free(sub);
            continue;
        }
        adverbial_sense(w);
        sub = append_text(sub, japanese_text(w));
        sub = append_text(sub, "、");
        sub = append_text(sub, main);
        std::free(main);
        return text_node(start, sub, category_noun_phrase);
    }
    return nullptr;
}

}  // namespace ej
