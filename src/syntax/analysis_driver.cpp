// The sentence analysis driver: finds a clause's verb word by word, widens it
// into a verb group, cuts the words before and after the group into phrases
// with the rule matcher, tries the verb's senses against the verb patterns and
// assembles the clause. Nested clauses (relative, subordinate, infinitive)
// come back here through the rule matcher's clause elements.
#include <cstdlib>
#include <cstring>

#include "base/base.h"
#include "dict/dict.h"
#include "dict/grammar_codes.h"
#include "english/english.h"
#include "japanese/trace.h"
#include "platform/platform.h"
#include "syntax/analysis.h"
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

// A transitive verb used without its object (She studies every night. When
// will you leave?): when no sense of the verb fits, its first transitive
// sense is fitted to the intransitive patterns, read without the object's
// particle (勉強する, 出る). `tried` is the sense the walk over the verb's
// senses stopped at. True when there is such a sense, written to
// `intransitive`; the verb may be left on another sense (back_to_sense).
bool transitive_without_object(const PartLists* parts, VerbGroup* group, ClauseMode mode, int tried,
                               DictEntry* intransitive) {
    // Only a clause with a subject and an object of its own (a main clause,
    // a because- or when-clause): a clause without its subject may lack its
    // object on purpose (something to drink).
    if (!(mode & subject_expected) || !(mode & object_expected) ||
        group->verb->expression != nullptr)
        return false;
    // A participle after "be" is a passive the group did not mark (was not
    // locked): not an active verb without its object.
    if (has_code(group->verb, code_past_participle)) {
        for (const WordNode* w = group->first; w != nullptr && w != group->verb; w = w->next) {
            if (has_code(w, code_be)) return false;
        }
    }
    for (const PhraseLink* link = parts->list[after_verb].head; link != nullptr;
         link = link->next) {
        if (link->node->category == category_noun_phrase) return false;
    }
    for (int m = 0; m < tried && select_sense(group->verb, m); ++m) {
        const DictEntry* E = group->verb->sense->entry;
        if (E == nullptr || !has_pos(group->verb, pos_verb) || E->attr != verb_svo) continue;
        *intransitive = *E;
        intransitive->attr = verb_sv;
        // The class digit, then the verb after its two-byte particle.
        const std::size_t particle = 2;
        std::memset(intransitive->japanese + 1, 0, sizeof intransitive->japanese - 1);
        std::memcpy(intransitive->japanese + 1, E->japanese + 1 + particle,
                    sizeof E->japanese - 1 - particle);
        return true;
    }
    return false;
}

// Puts the verb back on the sense the walk over its senses stopped at.
void back_to_sense(WordNode* verb, int tried) {
    if (!select_sense(verb, tried)) select_sense(verb, tried - 1);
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
    if (cancel_check.cancelled == nullptr || !cancel_check.cancelled(cancel_check.context, answer))
        return false;
    analysis.exhausted = true;
    return true;
}

// The part of the clause before or after the verb group, cut into phrases.
// False when it cannot be cut whole: its words would vanish from the
// translation, so the candidate is not taken (the list is left empty).
bool segment_into(WordNode* start, WordNode* stop, LinkList* list, ClauseFlags* flags,
                  ClauseMode mode) {
    WordRange part{start, stop};
    SegmentStack stack;
    const bool whole = segment_part(&part, list, flags, mode, &stack, 0);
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

PhraseNode* analyse_candidates(const ClauseRange* range, ClauseMode mode, VerbGroup* group,
                               ClauseFlags* flags) {
    char answer = 'y';
    PartLists parts;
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
        bool candidate = verb_sense && ((mode & nested) || !has_code(d, code_present_participle));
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
            // A group that reaches the end of the range leaves nothing after it.
            WordNode* after_start = group->last->next;
            if (range_holds(d, group->last, range->stop)) after_start = range->stop;
            // The part after the verb is read with the verb on its verb
            // sense: a look-ahead from the part before may have left it on a
            // noun sense (use), and "this" after a noun is no determiner.
            if (cut) {
                select_sense(d, verb_m);
                cut = segment_into(after_start, range->stop, &parts.list[after_verb], flags, mode);
            }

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
            for (;;) {
                const DictEntry* E = verb_entry(group->verb);
                TraceEvent chosen;
                chosen.kind = TraceKind::verb_chosen;
                chosen.word = group->verb;
                chosen.entry = E;
                trace(chosen);
                int fit =
                    cut && E != nullptr ? match_verb_pattern(&parts, group, flags, mode, E) : 0;
                if (fit != 0) {
                    MarginPair margins;
                    if (fit == 2) reorder_parts(&parts, &margins);
                    PhraseNode* clause = assemble_clause(&parts, group, flags, mode, E);
                    return attach_margins(&margins, clause);
                }
                ++n;
                if (!select_sense(group->verb, n) || !has_pos(group->verb, pos_verb)) break;
                if (!spend_work()) break;
            }

            DictEntry intransitive;
            if (cut && transitive_without_object(&parts, group, mode, n, &intransitive)) {
                const int fit = match_verb_pattern(&parts, group, flags, mode, &intransitive);
                if (fit != 0) {
                    MarginPair margins;
                    if (fit == 2) reorder_parts(&parts, &margins);
                    PhraseNode* clause = assemble_clause(&parts, group, flags, mode, &intransitive);
                    return attach_margins(&margins, clause);
                }
            }
            if (cut) back_to_sense(group->verb, n);

            // The candidate failed: start afresh with the next one.
            flags->verb_flags = 0;
            flags->clause_flags = 0;
            mode |= subject_expected | object_expected;
            free_link_list(&parts.list[before_verb]);
            free_link_list(&parts.list[after_verb]);
            if (analysis.exhausted) return nullptr;
            // The group may have reached the end of the range.
            if (range_holds(d, group->last, range->stop)) return nullptr;
            d = group->last;
        }
        d = d->next;
    }
    return nullptr;
}

}  // namespace

PhraseNode* analyse_clause(const ClauseRange* range, ClauseMode mode, VerbGroup* group,
                           ClauseFlags* flags) {
    if (!(mode & nested)) {
        analysis.work = 0;
        analysis.exhausted = false;
        analysis.clause_depth = 0;
    }
    if (range->start != nullptr && (range->start->flags & whole_sentence)) {
        NodeList single;
        return append_word_node(range->start, &single);
    }
    if (analysis.exhausted || analysis.clause_depth >= max_clause_depth) return nullptr;
    ++analysis.clause_depth;
    PhraseNode* tree = analyse_candidates(range, mode, group, flags);
    --analysis.clause_depth;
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
    while (w != limit && w != nullptr) {
        bool found = false;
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
            }
        }
        if (!found) break;
        group->first = expression_end(w, -1);
        w = group->first->prev;
    }
    // A group that begins the sentence may be an imperative.
    if (w == nullptr) {
        syntax.rule_start = group->first;
        match_category(&open, CategoryRequest{request_by_code, code_imperative}, flags);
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
}

void apply_modal_codes(const WordNode* word, ClauseFlags* flags) {
    static constexpr std::uint16_t modal_bits[] = {
        ClauseFlags::potential,    // 82
        ClauseFlags::permission,   // 83
        ClauseFlags::obligation,   // 84
        ClauseFlags::possibility,  // 85
        ClauseFlags::certainty,    // 86
    };
    std::uint16_t codes[8];
    int count = collect_codes(word, codes);
    for (int i = 0; i < count; ++i) {
        if (codes[i] >= code_potential && codes[i] <= code_certainty) {
            flags->verb_flags |= modal_bits[codes[i] - code_potential];
            return;
        }
    }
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

        // First try: a phrase of the categories 20 to 29.
        if (depth == 0) {
            for (int m = 0; select_sense(w, m); ++m) {
                syntax.rule_start = w;
                phrase = match_category(range, CategoryRequest{request_phrase, category_any_phrase},
                                        flags);
                if (phrase != nullptr) break;
            }
            if (phrase != nullptr) push_frame(stack, 0, here);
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
            if (phrase != nullptr)
                push_frame(stack, static_cast<std::int16_t>(found_sense + 1), here);
        }

        if (phrase != nullptr) {
            depth = 0;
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

}  // namespace ej
