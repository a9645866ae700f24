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

// True when the first phrase after the verb is a noun phrase, the object's
// category.
bool object_follows(const LinkList& after) {
    return after.head != nullptr && after.head->node->category == category_noun_phrase;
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
            MarginPair margins;
            if (cut && (flags->clause_flags & ClauseFlags::imperative))
                fronted_clauses_to_margin(&parts, &margins);
            // Every verb sense is tried as the clause stands; then, when no
            // noun phrase follows the verb, its transitive senses once more
            // without their object (you study, he did not answer, we eat
            // and they sing): the object slot stays empty, as in a relative
            // clause. A passive missed by the group (was not locked) is no
            // such use.
            const int first_sense = n;
            const bool objectless = (mode & subject_expected) && (mode & object_expected) &&
                                    !object_follows(parts.list[after_verb]) &&
                                    !be_with_participle(group);
            for (int pass = 0; pass < (objectless ? 2 : 1); ++pass) {
                const ClauseMode fit_mode =
                    pass == 0 ? mode : static_cast<ClauseMode>(mode & ~object_expected);
                if (pass == 1) {
                    n = first_sense;
                    if (!select_sense(group->verb, n)) break;
                }
                for (;;) {
                    const DictEntry* E = verb_entry(group->verb);
                    TraceEvent chosen;
                    chosen.kind = TraceKind::verb_chosen;
                    chosen.word = group->verb;
                    chosen.entry = E;
                    trace(chosen);
                    int fit = 0;
                    if (cut && E != nullptr && (pass == 0 || E->attr == verb_svo))
                        fit = match_verb_pattern(&parts, group, flags, fit_mode, E);
                    if (fit != 0) {
                        if (fit == 2) reorder_parts(&parts, &margins);
                        ClauseMode assembly_mode = mode;
                        if ((mode & nested) && follows_coordinator(range->start))
                            assembly_mode = assembly_mode | coordinated;
                        if (continued_by_and(margins.back))
                            assembly_mode = assembly_mode | continued;
                        if ((mode & nested) && tense_for_subordinator(range->start, flags))
                            assembly_mode = assembly_mode | non_past;
                        PhraseNode* clause =
                            assemble_clause(&parts, group, flags, assembly_mode, E);
                        return attach_margins(&margins, clause);
                    }
                    ++n;
                    if (!select_sense(group->verb, n) || !has_pos(group->verb, pos_verb)) break;
                    if (!spend_work()) break;
                }
                if (analysis.exhausted) break;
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
            // The group may have reached the end of the range.
            if (range_holds(d, group->last, range->stop)) return nullptr;
            d = group->last;
        }
        d = d->next;
    }
    return nullptr;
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
        return append_word_node(range->start, &single);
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
    while (w != limit && w != nullptr) {
        memo_note_word(w);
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
        memo_note_word(group->first);
        w = group->first->prev;
    }
    // A group that begins the sentence may be an imperative; so may one
    // that begins after a comma (If you are tired, sleep.).
    if (w == nullptr || (w->flags & comma)) {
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
        // A phrase's rule may mark the clause (a fronted auxiliary makes it
        // negative); a phrase given up on a retry takes its marks with it.
        ClauseFlags flags_before = *flags;

        // First try: a phrase of the categories 20 to 29.
        if (depth == 0) {
            for (int m = 0; select_sense(w, m); ++m) {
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
