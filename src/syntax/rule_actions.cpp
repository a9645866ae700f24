// The rule actions: the phrase each grammar rule builds, chosen by the rule
// number, from the matcher's rule_start and cursor and the rule's sub-phrase.
#include "syntax/rule_actions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/base.h"
#include "dict/dict.h"
#include "dict/grammar_codes.h"
#include "english/english.h"
#include "japanese/japanese.h"
#include "japanese/text_pieces.h"
#include "japanese/trace.h"
#include "platform/platform.h"
#include "syntax/analysis.h"
#include "syntax/rule_matcher.h"

namespace ej {

PhraseNode matched_marker;

namespace {

void add_text(PhraseNode* node, const char* text) {
    node->text = append_text(node->text, text);
}

// Gives the node an owned text made by the generator (null leaves it as it is).
void set_text(PhraseNode* node, char* owned) {
    if (owned == nullptr) return;
    std::free(node->text);
    node->text = owned;
}

// The next word after `word` and its multi-word expression: the word a "+"
// element of the rule tested. The word itself when nothing follows.
WordNode* after_expression(WordNode* word) {
    WordNode* next = expression_end(word, 1)->next;
    return next != nullptr ? next : word;
}

// Expression walk: the cursor first moves to the last word of its expression
// (the phrase now ends there); then every word from rule_start on, one word
// per expression, until the cursor's word has been visited.
template <typename Visit>
void expression_walk(WordNode* from, Visit visit) {
    if (syntax.cursor != nullptr) syntax.cursor = expression_end(syntax.cursor, 1);
    for (WordNode* w = from; w != nullptr;) {
        WordNode* last = expression_end(w, 1);
        visit(w);
        if (w == syntax.cursor || last == syntax.cursor) break;
        w = last->next;
    }
}

// Plain walk: every word from rule_start to the cursor, words of an
// expression each on their own; the cursor is not moved.
template <typename Visit>
void plain_walk(Visit visit) {
    for (WordNode* w = syntax.rule_start; w != nullptr; w = w->next) {
        visit(w);
        if (w == syntax.cursor) break;
    }
}

// The adverbial form of a word's Japanese text. A word without Japanese text
// (a literal word) keeps no text, so its English is read instead.
void add_adverbial_form(PhraseNode* node, const WordNode* word) {
    const char* japanese = japanese_text(word);
    if (japanese == nullptr) return;
    node->text = append_adverb(node->text, word, japanese);
}

// The genitive of a noun: noun form 7 (…の) inside the phrase, 8 (…のもの)
// when it ends the phrase. A word without an entry keeps its English, less
// the possessive ending (Bobの犬).
char* genitive_text(WordNode* w, bool last) {
    if (!(w->flags & literal) || w->text == nullptr) return noun_form(w, last ? 8 : 7);
    std::size_t length = std::strlen(w->text);
    if (length >= 2 && std::strcmp(w->text + length - 2, "'s") == 0) {
        length -= 2;
    } else if (length >= 1 && w->text[length - 1] == '\'') {
        length -= 1;
    }
    char* text = append_bytes(nullptr, w->text, length);
    return append_text(text, last ? "のもの" : "の");
}

// Text of a word in a plain noun phrase: genitives (the boy's dog),
// ordinals, counted numbers and comparatives are given their noun forms.
void noun_phrase_text(PhraseNode* node, WordNode* w) {
    if (has_pos(w, pos_noun) && has_code(w, code_genitive)) {
        set_text(node, genitive_text(w, expression_end(w, 1) == syntax.cursor));
    } else if (has_code(w, code_ordinal)) {
        set_text(node, noun_form(w, has_pos(w, pos_adjective) ? 6 : 5));
    } else if (has_code(w, code_numeral) && !has_pos(w, pos_noun)) {
        set_text(node, noun_form(w, 1, syntax.cursor));
    } else if (has_code(w, code_comparative) || has_code(w, code_superlative)) {
        set_text(node, noun_form(w, 4));
    }
}

// True for a superlative: the ending "est" (tallest), or a word the
// dictionary holds as a superlative of its own (youngest: 最も若い).
bool superlative_word(const WordNode* w) {
    if (has_code(w, code_superlative)) return true;
    const char* own = japanese_text(w);
    return own != nullptr && std::strncmp(own, "最も", std::strlen("最も")) == 0;
}

// "some" (いくつかの) counts only a plural: before a noun without a plural
// ending that is no person it is an amount, 少しの (some water: 少しの水;
// some books and some children stay いくつかの).
void some_of_an_amount(NodeList* list) {
    for (PhraseNode* n = list->head; n != nullptr && n->next != nullptr; n = n->next) {
        const char* own = n->text != nullptr ? n->text : japanese_text(n->word);
        const WordNode* noun = n->next->word;
        if (own == nullptr || noun == nullptr || std::strcmp(own, "いくつかの") != 0 ||
            n->next->next != nullptr || !has_pos(noun, pos_noun) || noun->suffix != nullptr)
            continue;
        // People are counted even without the ending (some children).
        const DictEntry* entry = noun->sense != nullptr ? noun->sense->entry : nullptr;
        if (entry == nullptr || (entry->attr & attr_human)) continue;
        set_text(n, append_text(nullptr, "少しの"));
    }
}

// "a" or "an" before a unit is one of it: a week is 1週間, an hour 1時間
// (週間に7日 would say nothing of how many).
void one_unit(NodeList* list) {
    for (PhraseNode* n = list->head; n != nullptr && n->next != nullptr; n = n->next) {
        const WordNode* article = n->word;
        const WordNode* noun = n->next->word;
        if (article == nullptr || noun == nullptr || n->text != nullptr ||
            !has_pos(article, pos_article) || has_code(article, code_definite_article) ||
            n->next->next != nullptr || !has_pos(noun, pos_noun) || noun->suffix != nullptr)
            continue;
        const DictEntry* entry = noun->sense != nullptr ? noun->sense->entry : nullptr;
        if (entry == nullptr || !(entry->attr & attr_unit)) continue;
        set_text(n, append_text(nullptr, "1"));
    }
}

// "one" standing alone for one thing (I want one, better than one) is 1つ;
// after an adjective or a determiner it stays もの (a new one: 新しいもの).
void lone_one(NodeList* list) {
    PhraseNode* only = list->head;
    if (only == nullptr || only->next != nullptr || only->word == nullptr) return;
    const WordNode* w = only->word;
    const char* own = japanese_text(w);
    if (own == nullptr || std::strcmp(own, "もの") != 0 || !has_pos(w, pos_noun)) return;
    const char* english = w->text;
    if (english == nullptr || (english[0] != 'o' && english[0] != 'O') ||
        std::strcmp(english + 1, "ne") != 0)
        return;
    set_text(only, append_text(nullptr, "1つ"));
}

// "this one", "which one": the determiner's node reads the pronoun (これ,
// どれ) and the noun's node reads nothing.
void determiner_pronoun(NodeList* list) {
    for (PhraseNode* n = list->head; n != nullptr && n->next != nullptr; n = n->next) {
        char* pronoun = determiner_pronoun_text(n->word, n->next->word);
        if (pronoun == nullptr) continue;
        set_text(n, pronoun);
        set_text(n->next, append_text(nullptr, ""));
    }
}

// The leading decimal number of a text, read from at most `limit` bytes; 0
// when it starts with no digit. Kept modulo 2^32 so no text can overflow it.
std::int32_t leading_number(const char* text, std::size_t limit) {
    std::uint32_t value = 0;
    if (text == nullptr) return 0;
    for (std::size_t i = 0; i < limit && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    return static_cast<std::int32_t>(value);
}

// Numeral phrases: the number words fold into one number, written on the
// first number word's node, followed by the counted noun's node. An ordinal
// ends its number ("the first three books" is the first, then three), so
// the words after it make a number of their own on their own node.
PhraseNode* numeral_phrase(NodeList* list) {
    std::int16_t units = 0;
    NumberValue value;
    PhraseNode* head = nullptr;     // the phrase's first number node
    PhraseNode* current = nullptr;  // the node of the number being read
    auto write_number = [&](bool ordinal) {
        value.low = static_cast<std::int32_t>(static_cast<std::int64_t>(value.low) + units);
        const long long total = static_cast<long long>(value.high) * 1000000000LL + value.low;
        char number[24] = "";
        if (total != 0) std::snprintf(number, sizeof number, "%lld", total);
        if (ordinal) {
            char* ordinal = ordinal_text(append_text(nullptr, number), true, syntax.cursor);
            current->text = append_text(current->text, ordinal);
            std::free(ordinal);
        } else {
            current->text = counter_suffix(append_text(current->text, number), syntax.cursor);
        }
        units = 0;
        value = NumberValue{};
        current = nullptr;
    };
    expression_walk(syntax.rule_start, [&](WordNode* w) {
        if (!has_code(w, code_numeral)) return;
        if (current == nullptr) {
            current = append_word_node(w, list);
            if (head == nullptr) head = current;
        }
        accumulate_number(w, &units, &value);
        if (has_code(w, code_ordinal)) write_number(true);
    });
    // The counted noun's node follows the number nodes.
    PhraseNode* noun = append_word_node(syntax.cursor, list);
    if (current != nullptr) write_number(false);
    return head != nullptr ? head : noun;
}

// The start word's node followed by the sub-phrase (read after it).
void follow_with(PhraseNode* node, PhraseNode* sub) {
    node->next = sub;
    if (sub != nullptr) sub->prev = node;
}

void set_verb_flags(ClauseFlags* flags, std::uint16_t bits) {
    if (flags != nullptr) flags->verb_flags |= bits;
}
void set_clause_flags(ClauseFlags* flags, std::uint16_t bits) {
    if (flags != nullptr) flags->clause_flags |= bits;
}

// True when the word, as its sense is selected, begins an object: an
// article, a possessive or object pronoun (his, her, me), a determiner or a
// numeral. A bare noun is left out: after a participle it may name what the
// subject is called (It's called Tom).
bool begins_object(WordNode* word) {
    if (word == nullptr) return false;
    return has_pos(word, pos_article) || has_code(word, code_genitive) ||
           has_code(word, code_object_case) || has_code(word, code_determiner) ||
           has_code(word, code_numeral);
}

// True when "be" was split from "'s" (he's, it's) and the participle after
// it is of an intransitive verb, which has no passive, or is followed by an
// object, which a passive does not take: "'s" then stands for "has" (He's
// gone, She's finished her work: the perfect, written as the past).
bool perfect_contraction(const WordNode* be, const WordNode* participle) {
    if (be == nullptr || participle == nullptr || be->text == nullptr) return false;
    const std::size_t length = std::strlen(be->text);
    if (length < 2 || be->text[length - 2] != '\'' ||
        (be->text[length - 1] != 's' && be->text[length - 1] != 'S'))
        return false;
    const DictEntry* entry = participle->sense != nullptr ? participle->sense->entry : nullptr;
    if (entry == nullptr) return false;
    if (entry->attr == verb_sv) return true;
    WordNode* last = expression_end(const_cast<WordNode*>(participle), 1);
    return last != nullptr && begins_object(last->next);
}

// A coordinating conjunction that joins two clauses reads its last sense
// with code 90: the lexicon lists "and" as と between nouns, then そして
// between clauses. The word is left on that sense.
void select_clause_sense(WordNode* word) {
    int last = -1;
    for (int m = 0; select_sense(word, m); ++m) {
        if (has_code(word, code_coordinating_conjunction)) last = m;
    }
    select_sense(word, last >= 0 ? last : 0);
}

// The verb-group rules only set bits for the clause.
void verb_group_rule(RuleAction action, ClauseFlags* flags) {
    switch (action) {
        case RuleAction::group_negative:
            set_verb_flags(flags, ClauseFlags::negative);
            break;
        case RuleAction::group_passive:
            if (perfect_contraction(syntax.rule_start, syntax.cursor)) {
                set_clause_flags(flags, ClauseFlags::past);
            } else {
                set_verb_flags(flags, ClauseFlags::passive);
            }
            break;
        case RuleAction::group_inverted:
            set_clause_flags(flags, ClauseFlags::inverted);
            break;
        case RuleAction::group_negative_past:
            set_verb_flags(flags, ClauseFlags::negative);
            set_clause_flags(flags, ClauseFlags::past);
            break;
        case RuleAction::group_past:
            set_clause_flags(flags, ClauseFlags::past);
            break;
        case RuleAction::group_negative_imperative:
            set_verb_flags(flags, ClauseFlags::negative);
            set_clause_flags(flags, ClauseFlags::imperative);
            break;
        case RuleAction::group_imperative:
            set_clause_flags(flags, ClauseFlags::imperative);
            break;
        case RuleAction::group_extraposed:
            set_clause_flags(flags, ClauseFlags::extraposed);
            break;
        default:
            break;  // group_only
    }
}

}  // namespace

void inflect_participle(WordNode* word, PhraseNode* node, const ClauseFlags* local_flags) {
    if (word == nullptr || word->sense == nullptr || word->sense->entry == nullptr) return;
    const DictEntry* entry = word->sense->entry;
    const std::size_t length = strnlen(entry->japanese, sizeof entry->japanese - 1);
    char input[conjugation_input_size] = "";
    if ((entry->attr == verb_svc || entry->attr == verb_svo) && length >= 1) {
        // The class digit, then the verb after its two-byte particle.
        input[0] = entry->japanese[0];
        if (length > 3) std::memcpy(input + 1, entry->japanese + 3, length - 3);
        input[length > 3 ? length - 2 : 1] = '\0';
    } else {
        std::memcpy(input, entry->japanese, length);
        input[length] = '\0';
    }
    node->text = append_conjugated(node->text, conjugate_verb, input, local_flags);
}

void accumulate_number(WordNode* word, std::int16_t* units, NumberValue* value) {
    const char* text = japanese_text(word);
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    if (!has_code(word, code_multiplier)) {
        *units = static_cast<std::int16_t>(*units + leading_number(text, length));
        return;
    }
    if (length < 10) {
        value->low = static_cast<std::int32_t>(value->low + static_cast<std::int64_t>(*units) *
                                                                leading_number(text, length));
    } else {
        value->high = static_cast<std::int32_t>(value->high + static_cast<std::int64_t>(*units) *
                                                                  leading_number(text, length - 9));
    }
    *units = 0;
}

PhraseNode* apply_rule_action(int rule, int key, PhraseNode* sub_phrase, ClauseFlags* flags) {
    if (rule < 0 || rule > last_rule) {
        con_printf("%s", diagnostic_rule_number);
        if (sub_phrase != nullptr && sub_phrase != MATCHED) free_phrase_tree(sub_phrase);
        return nullptr;
    }
    const RuleAction action = rule_headers[rule].action;
    if (rule <= last_verb_group_rule) {
        if (sub_phrase != nullptr && sub_phrase != MATCHED) free_phrase_tree(sub_phrase);
        verb_group_rule(action, flags);
        return MATCHED;
    }

    NodeList list;
    PhraseNode* head = nullptr;  // when left null, the list's head
    auto category = static_cast<std::int16_t>(key);
    bool sub_used = false;
    WordNode* start = syntax.rule_start;
    auto node_of = [&list](WordNode* w) { return append_word_node(w, &list); };

    switch (action) {
        case RuleAction::present_participles:
        case RuleAction::past_participles: {
            // Participles before a noun; 20 to 22 are past participles.
            ClauseFlags local{};
            expression_walk(start, [&](WordNode* w) {
                PhraseNode* node = node_of(w);
                if (!has_pos(w, pos_verb)) return;
                if (action == RuleAction::past_participles) {
                    local.verb_flags |= ClauseFlags::passive;
                    local.clause_flags |= ClauseFlags::past;
                }
                inflect_participle(w, node, &local);
            });
            break;
        }
        case RuleAction::numeral:
            head = numeral_phrase(&list);
            break;
        case RuleAction::noun_words:
            expression_walk(start, [&](WordNode* w) { noun_phrase_text(node_of(w), w); });
            determiner_pronoun(&list);
            lone_one(&list);
            some_of_an_amount(&list);
            one_unit(&list);
            break;
        case RuleAction::people_adjective:
            // "the rich" are people; "the tallest" is the superlative itself
            // (彼は、最も背が高い), not people.
            plain_walk([&](WordNode* w) {
                PhraseNode* node = node_of(w);
                if (has_pos(w, pos_adjective))
                    set_text(node, noun_form(w, superlative_word(w) ? 4 : 2));
            });
            break;
        case RuleAction::negative_words:
            expression_walk(start, node_of);
            set_verb_flags(flags, ClauseFlags::negative);
            break;
        case RuleAction::possessives:
            // Possessives: the last word stands alone ("のもの"), others "の".
            expression_walk(start, [&](WordNode* w) {
                PhraseNode* node = node_of(w);
                if (has_pos(w, pos_noun) && has_code(w, code_genitive))
                    set_text(node, genitive_text(w, expression_end(w, 1) == syntax.cursor));
            });
            break;
        case RuleAction::plain_thing_adjective:
            plain_walk([&](WordNode* w) {
                PhraseNode* node = node_of(w);
                if (has_pos(w, pos_adjective)) set_text(node, noun_form(w, 3));
            });
            break;
        case RuleAction::plain_words:
            plain_walk(node_of);
            // "how" before an adjective or adverb asks how much (どのくらい
            // 大きい, どのくらい速く), not the manner (どのように).
            if (list.head != nullptr && list.head->next != nullptr &&
                has_code(start, code_interrogative_adverb) && has_code(start, code_wh_modifier))
                set_text(list.head, append_text(nullptr, "どのくらい"));
            break;
        case RuleAction::expression_words: {
            expression_walk(start, node_of);
            // "how many" before its noun counts with the noun's counter:
            // 何冊の本, 何人の学生.
            char* counted = counted_question_text(start, syntax.cursor);
            if (counted != nullptr && list.head != nullptr) set_text(list.head, counted);
            determiner_pronoun(&list);
            break;
        }
        case RuleAction::thing_adjective:
            expression_walk(start, [&](WordNode* w) {
                PhraseNode* node = node_of(w);
                if (has_pos(w, pos_adjective)) set_text(node, noun_form(w, 3));
            });
            break;
        case RuleAction::comparison_words:
            expression_walk(start, [&](WordNode* w) {
                PhraseNode* node = node_of(w);
                if (has_pos(w, pos_adverb)) {
                    add_adverbial_form(node, w);
                } else if (has_code(w, code_comparative) || has_code(w, code_superlative)) {
                    set_text(node, noun_form(w, 4));
                }
            });
            break;
        case RuleAction::adverb_words:
            expression_walk(start, [&](WordNode* w) {
                PhraseNode* node = node_of(w);
                if (has_pos(w, pos_adverb)) add_adverbial_form(node, w);
            });
            break;

        // Phrases of the start word.
        case RuleAction::start_word:
            node_of(start);
            break;
        case RuleAction::silent_start:
            add_text(node_of(start), "");
            break;
        case RuleAction::adverbial_start:
            add_adverbial_form(node_of(start), start);
            break;
        case RuleAction::fronted_negative_auxiliary:
        case RuleAction::fronted_auxiliary:
            // A fronted auxiliary: it is read as nothing; its negation, its
            // modal meaning (Can you ...?) and its tense go to the clause. A
            // fronted "have" is the perfect, written as the past (Have you
            // read ...? 読んだか).
            if (action == RuleAction::fronted_negative_auxiliary)
                set_verb_flags(flags, ClauseFlags::negative);
            if (has_code(start, code_past_form) || has_code(start, code_perfect))
                set_clause_flags(flags, ClauseFlags::past);
            if (flags != nullptr) apply_modal_codes(start, flags);
            add_text(node_of(start), "");
            break;
        case RuleAction::start_then_sub_phrase: {
            PhraseNode* node = node_of(start);
            if (key == code_coordinating_conjunction) select_clause_sense(start);
            follow_with(node, sub_phrase);
            sub_used = true;
            break;
        }
        case RuleAction::silent_start_then_sub_phrase:
        case RuleAction::purpose_start_then_sub_phrase: {
            PhraseNode* node = node_of(start);
            add_text(node, "");
            follow_with(node, sub_phrase);
            sub_used = true;
            if (action == RuleAction::purpose_start_then_sub_phrase)
                category = category_infinitive_modifier;
            break;
        }
        case RuleAction::start_over_sub_phrase: {
            PhraseNode* node = node_of(start);
            // "at noon", "in summer": a point in time takes に, not で.
            char* time = time_preposition_text(start, syntax.cursor);
            if (time != nullptr) set_text(node, time);
            add_child(node, sub_phrase);
            sub_used = true;
            break;
        }
        case RuleAction::indirect_question: {
            PhraseNode* node = node_of(start);
            add_child(node, sub_phrase);
            sub_used = true;
            add_text(node, "か");
            break;
        }
        case RuleAction::relative_whose: {
            // Relative "whose": the possessed noun, then the start word.
            PhraseNode* first = node_of(after_expression(start));
            node_of(start);
            add_child(first, sub_phrase);
            sub_used = true;
            break;
        }
        case RuleAction::noun_before_clause: {
            // "the book I read": a relative clause without a relative word.
            // The article's node holds the clause, so it is read before the
            // noun (私が読む本); the noun ends the chain as the phrase's head.
            PhraseNode* article = node_of(start);
            WordNode* noun = after_expression(start);
            noun_phrase_text(node_of(noun), noun);
            add_child(article, sub_phrase);
            sub_used = true;
            break;
        }
        case RuleAction::reported_speech:
            add_child(node_of(after_expression(start)), sub_phrase);
            sub_used = true;
            break;
        case RuleAction::as_as: {
            // "as A as B": A's node, with B and then the second "as" before it.
            WordNode* adjective_word = after_expression(start);
            PhraseNode* adjective = node_of(adjective_word);
            NodeList second;
            append_word_node(after_expression(adjective_word), &second);
            add_child(adjective, sub_phrase);
            add_child(adjective, second.head);
            sub_used = true;
            break;
        }
        case RuleAction::preposition_list: {
            // A preposition over a coordinated noun list built from the words.
            PhraseNode* preposition = node_of(start);
            NodeList objects;
            WordNode* first_object = expression_end(start, 1)->next;
            if (first_object != nullptr)
                expression_walk(first_object, [&](WordNode* w) { append_word_node(w, &objects); });
            if (objects.head != nullptr) add_child(preposition, objects.head);
            break;
        }

        // Phrases that are the sub-phrase itself.
        case RuleAction::causative_sub_phrase:
        case RuleAction::infinitive_sub_phrase:
        case RuleAction::sub_phrase:
        case RuleAction::nominal_sub_phrase:
            if (sub_phrase == nullptr) return nullptr;
            if (action == RuleAction::causative_sub_phrase)
                set_verb_flags(flags, ClauseFlags::causative);
            head = sub_phrase;
            sub_used = true;
            if (action == RuleAction::causative_sub_phrase) category = category_causative;
            if (action == RuleAction::infinitive_sub_phrase) category = category_to_infinitive;
            if (action == RuleAction::nominal_sub_phrase) category = category_nominal;
            break;
        default:
            break;  // the verb-group actions, handled above
    }

    // Some rules (55, 56, 69 and 75) use their sub-phrase only to find where the
    // phrase ends; any sub-phrase not built into the phrase is freed.
    if (!sub_used && sub_phrase != nullptr && sub_phrase != MATCHED) free_phrase_tree(sub_phrase);
    if (head == nullptr) head = list.head;
    if (head != nullptr) {
        head->category = category;
        TraceEvent applied;
        applied.kind = TraceKind::rule_applied;
        applied.word = start;
        applied.rule = rule;
        applied.category = category;
        trace(applied);
    }
    return head;
}

}  // namespace ej
