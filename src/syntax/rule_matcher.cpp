// The rule matcher: interprets the grammar rules at syntax.rule_start and
// hands the first rule that succeeds to its action.
#include "syntax/rule_matcher.h"

#include <algorithm>
#include <cstring>

#include "dict/dict.h"
#include "dict/grammar_codes.h"
#include "english/english.h"
#include "english/sense_choice.h"
#include "platform/platform.h"
#include "syntax/analysis.h"
#include "syntax/match_memo.h"
#include "syntax/rule_actions.h"

namespace ej {

namespace {

// Prints a diagnostic of a faulty table; the request that printed it is not
// remembered.
void diagnostic(const char* text) {
    memo_note_diagnostic();
    con_printf("%s", text);
}

// Whether rules are passed over by their first test (off only to compare).
bool index_enabled = true;

void free_sub_phrase(PhraseNode* phrase) {
    if (phrase != nullptr && phrase != MATCHED) free_phrase_tree(phrase);
}

// The word test of an element or a skip condition on the word's selected
// sense.
bool word_holds(const WordNode* word, int kind, int arg) {
    return kind == test_pos ? has_pos(word, arg) != 0 : has_code(word, arg) != 0;
}

// Whether the entry holds the code among its non-zero code bytes (a code
// outside 1 to 255 is never held), as has_code reads one entry.
[[gnu::always_inline]] inline bool entry_has_code(const DictEntry* entry, int code) {
    if (entry == nullptr || code <= 0 || code > 255) return false;
    const auto c = static_cast<std::uint8_t>(code);
    const std::uint8_t* b = entry->codes;
    return b[0] == c || b[1] == c || b[2] == c || b[3] == c;
}

[[gnu::always_inline]] inline bool entry_holds(const DictEntry* entry, int kind, int arg) {
    if (kind == test_pos) return entry != nullptr && entry->pos == arg;
    return entry_has_code(entry, arg);
}

// The first sense of the list whose entry holds the test, or -1. While the
// word stands on its first sense, that sense is tested on the entry it holds.
int first_sense_holding(const SenseList* list, const DictEntry* held, int kind, int arg) {
    const DictEntry* entries = list->entries;
    const int count = list->count;
    int n = 0;
    if (list->current == 0 && count > 0) {
        if (entry_holds(held, kind, arg)) return 0;
        n = 1;
    }
    if (kind == test_pos) {
        for (; n < count; ++n) {
            if (entries[n].pos == arg) return n;
        }
        return -1;
    }
    if (arg <= 0 || arg > 255) return -1;
    const auto c = static_cast<std::uint8_t>(arg);
    for (; n < count; ++n) {
        const std::uint8_t* b = entries[n].codes;
        if (b[0] == c || b[1] == c || b[2] == c || b[3] == c) return n;
    }
    return -1;
}

// The sense trial by selecting each sense in turn, for a word whose list of
// senses cannot be looked at first.
[[gnu::noinline]] bool word_test_by_selection(WordNode* word, int kind, int arg) {
    for (int n = 0;; ++n) {
        if (!select_sense(word, n)) return n == 0 && word_holds(word, kind, arg);
        if (word_holds(word, kind, arg)) return true;
    }
}

// What the sense trials at a word find while it stands where a failed trial
// left it (on its last sense, the list read): the parts of speech 0 to 63 and
// the codes some trial passes, exactly as word_test finds them from there.
// From that state a trial that fails selects the last sense again, which
// changes nothing, so a rule starting with such a trial can be passed over.
struct TrialSummary {
    bool valid = false;
    // The tests at their FirstTest::bit: word 0 the parts of speech, words
    // 1 to 4 the codes, word 5 the bit always tried (set) and the one never
    // passed (clear).
    std::array<std::uint64_t, FirstTest::words> bits{};

    void add(const DictEntry* entry, bool with_pos) {
        if (entry == nullptr) return;
        if (with_pos && entry->pos >= 0 && entry->pos < 64)
            bits[0] |= std::uint64_t{1} << entry->pos;
        // The code bytes up to the last non-zero one (an empty byte sets
        // the bit of code 0, which no test asks).
        std::uint32_t bytes = 0;
        std::memcpy(&bytes, entry->codes, sizeof bytes);
        for (; bytes != 0; bytes >>= 8) {
            const unsigned c = bytes & 0xFF;
            bits[1 + (c >> 6)] |= std::uint64_t{1} << (c & 63);
        }
    }
};

// Whether a rule's first test is tried on a word whose passed tests are
// `tests` (a TrialSummary's bits, or every bit set when there is none).
bool tried(const std::uint64_t* tests, FirstTest t) {
    return (tests[t.bit >> 6] >> (t.bit & 63) & 1) != 0;
}

// Every test tried: the rules while no summary holds.
constexpr std::array<std::uint64_t, FirstTest::words> every_test = {
    ~std::uint64_t{0}, ~std::uint64_t{0}, ~std::uint64_t{0},
    ~std::uint64_t{0}, ~std::uint64_t{0}, ~std::uint64_t{0}};

// The summary of the trials on `word` after one failed on `list`, which
// left the sense `target` on its last entry: what word_test reads, the
// split-off ending, the expression's part of speech, the held entry while the
// list stands at its first sense and the list's entries.
void summarize(TrialSummary* s, const WordNode* word, const Sense* target, const SenseList* list) {
    *s = TrialSummary{};
    const bool own = target == word->sense;
    const bool expression_pos = own && word->expression != nullptr;
    if (expression_pos && word->expression->sense != nullptr)
        s->add(word->expression->sense->entry, true);
    if (own && word->suffix != nullptr) s->add(word->suffix->entry, !expression_pos);
    for (int n = 0; n < list->count; ++n) {
        const DictEntry* entry = n == 0 && list->current == 0 ? target->entry : &list->entries[n];
        s->add(entry, !expression_pos);
    }
    s->bits[FirstTest::always_tried >> 6] |= std::uint64_t{1} << (FirstTest::always_tried & 63);
    s->valid = true;
}

// A part-of-speech or code test. `once` tests the selected sense alone;
// otherwise senses 0, 1, 2, ... are selected in turn until one passes, and the
// word keeps the last sense selected. A word whose first sense cannot be
// selected (it has no dictionary position) is tested on the entry it holds.
//
// *repeatable (when given) is set when the same test tried again on the word
// as this one leaves it would find the same and change nothing: it looked at
// the list, and the list's first entry tells what the word's own entry told.
// *summary (when given) is made valid when the trial looked at the list and
// failed.
bool word_test(WordNode* word, int kind, int arg, bool once, bool* repeatable = nullptr,
               TrialSummary* summary = nullptr) {
    if (word == nullptr) return false;
    if (once) return word_holds(word, kind, arg);
    Sense* target = nullptr;
    SenseList* list = sense_choices(word, &target);
    if (list == nullptr) return word_test_by_selection(word, kind, arg);
    // The senses are tested on the entries selecting would show, and only
    // the one the word keeps (the one that passes, else the last) is
    // selected: the same state as selecting each in turn. The test reads
    // what has_pos and has_code read: the entry of the sense being selected,
    // and beside it the split-off ending's entry, which no selection changes;
    // the part of speech of a word in an expression that has its own sense is
    // the expression's, the same for every sense.
    const bool own = target == word->sense;
    bool fixed = false;  // holds whatever sense is selected
    bool varies = true;  // the selected sense's entry is read
    if (kind == test_pos && own && word->expression != nullptr) {
        const DictEntry* entry =
            word->expression->sense != nullptr ? word->expression->sense->entry : nullptr;
        fixed = entry != nullptr && entry->pos == arg;
        varies = false;
    } else if (own && word->suffix != nullptr) {
        fixed = entry_holds(word->suffix->entry, kind, arg);
    }
    int passed = fixed ? 0 : -1;
    const bool from_first = list->current == 0;
    if (!fixed && varies) passed = first_sense_holding(list, target->entry, kind, arg);
    if (repeatable != nullptr) {
        // A trial from the first sense tested the word's own entry where the
        // list's first one stands; tried again from another sense it would
        // test the list's.
        *repeatable = fixed || !varies || passed == 0 || !from_first || list->count == 1 ||
                      !entry_holds(&list->entries[0], kind, arg);
    }
    select_listed_sense(target, list, passed >= 0 ? passed : list->count - 1);
    if (summary != nullptr && passed < 0) summarize(summary, word, target, list);
    return passed >= 0;
}

// The entry a word's attribute test reads: its expression's when it belongs
// to one, else its own sense's.
const DictEntry* selected_entry(const WordNode* word) {
    if (word->expression != nullptr && word->expression->sense != nullptr)
        return word->expression->sense->entry;
    return word->sense != nullptr ? word->sense->entry : nullptr;
}

// Keeps at most one sub-phrase per attempt: a phrase already held is freed.
void keep_sub_phrase(PhraseNode** slot, PhraseNode* found) {
    if (*slot != nullptr && *slot != found) free_sub_phrase(*slot);
    *slot = found;
}

bool sub_phrase_test(const RuleElement& e, const WordRange* range, PhraseNode** sub_phrase) {
    if (e.negate) diagnostic(diagnostic_negated_phrase);
    CategoryRequest request;
    request.mode = e.arg >= first_trigger_argument ? request_by_trigger : request_phrase;
    request.category = e.arg;
    WordNode* saved = syntax.rule_start;
    syntax.rule_start = syntax.cursor;
    WordRange nested_range{syntax.cursor, range->stop};
    ClauseFlags fresh{};
    PhraseNode* found = match_category(&nested_range, request, &fresh);
    syntax.rule_start = saved;
    keep_sub_phrase(sub_phrase, found);
    return found != nullptr;
}

bool clause_test(const RuleElement& e, const RuleAttempt* attempt, const WordRange* range,
                 PhraseNode** sub_phrase) {
    if (e.negate) diagnostic(diagnostic_negated_phrase);
    ClauseFlags fresh{};
    ClauseMode mode = static_cast<ClauseMode>(0);
    switch (e.arg) {
        case -1:
            mode = subject_expected;
            break;
        case 0:
            // A reduced passive relative clause: its verb is a past participle.
            if (syntax.rule_table[attempt->rule].key == category_participle_phrase) {
                fresh.verb_flags |= ClauseFlags::passive;
                fresh.clause_flags |= ClauseFlags::past;
            }
            break;
        case 1:
            mode = object_expected;
            break;
        case 2:
            mode = subject_expected | object_expected;
            break;
        default:
            diagnostic(diagnostic_clause_mode);
            break;
    }
    mode |= nested;
    WordNode* saved = syntax.rule_start;
    ClauseRange clause_range{syntax.cursor, range->stop, syntax.cursor};
    VerbGroup group{};
    PhraseNode* found = analyse_clause(&clause_range, mode, &group, &fresh);
    syntax.rule_start = saved;
    keep_sub_phrase(sub_phrase, found);
    return found != nullptr;
}

}  // namespace

int first_rule_of(CategoryRequest request) {
    // The built-in tables answer from their index.
    if (syntax.rule_table == rule_headers.data() && indexed_key(request.category)) {
        if (request.mode == request_by_code) return first_group_rule_of[request.category];
        if (request.mode == request_by_trigger) return first_code_rule_of[request.category];
    }
    switch (request.mode) {
        case request_by_code:
            return find_first_rule(request.category, first_verb_group_rule, last_verb_group_rule);
        case request_phrase:
            return first_phrase_rule;
        case request_by_trigger:
            return find_first_rule(request.category, first_code_rule, last_rule);
        default:
            return -1;
    }
}

int find_first_rule(int key, int low, int high) {
    if (low < 0) low = 0;
    if (high > last_rule) high = last_rule;
    const int bottom = low;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int middle_key = syntax.rule_table[middle].key;
        if (key < middle_key) {
            high = middle - 1;
        } else if (key > middle_key) {
            low = middle + 1;
        } else {
            int first = middle;
            while (first > bottom && syntax.rule_table[first - 1].key == key) --first;
            return first;
        }
    }
    return -1;
}

bool step_cursor(const WordRange* range, int op) {
    switch (op) {
        case op_next:
            if (syntax.cursor != nullptr) syntax.cursor = expression_end(syntax.cursor, 1)->next;
            return syntax.cursor != range->stop;
        case op_previous:
        case op_previous_exact:
            if (syntax.cursor != nullptr) syntax.cursor = syntax.cursor->prev;
            memo_note_word(syntax.cursor);
            return true;
        default:
            diagnostic(diagnostic_cursor_op);
            return true;
    }
}

bool match_element(RuleAttempt* attempt, const WordRange* range, PhraseNode** sub_phrase) {
    const RuleElement& e = syntax.element_table[attempt->hi];
    // An exact element (and a same-word element) looks at the selected sense
    // only, in its skip conditions too.
    const bool once = e.op == op_previous_exact || e.op == op_same;

    if (syntax.cursor == nullptr && e.kind != test_no_word) return e.negate != 0;

    // Pass over words that satisfy any pending skip condition. The loop also
    // ends when a step leaves the cursor where it was, so a misplaced skip
    // condition cannot hold the matcher on one word.
    for (;;) {
        bool hit = false;
        for (int k = attempt->lo; k < attempt->hi && !hit; ++k) {
            const RuleElement& skip = syntax.element_table[k];
            if (skip.kind != test_pos && skip.kind != test_code) {
                diagnostic(diagnostic_skip_test);
                continue;
            }
            hit = word_test(syntax.cursor, skip.kind, skip.arg, once);
            if (skip.negate) hit = !hit;
        }
        WordNode* before = syntax.cursor;
        if (hit) hit = step_cursor(range, e.op);
        if (syntax.cursor == nullptr && e.kind != test_no_word) return e.negate != 0;
        if (!hit || syntax.cursor == before) break;
    }

    bool result = false;
    switch (e.kind) {
        case test_pos:
        case test_code:
            result = word_test(syntax.cursor, e.kind, e.arg, once);
            break;
        case test_sub_phrase:
            return sub_phrase_test(e, range, sub_phrase);
        case test_clause:
            return clause_test(e, attempt, range, sub_phrase);
        case test_attribute: {
            const DictEntry* entry = selected_entry(syntax.cursor);
            const unsigned mask =
                e.arg >= 0 && e.arg < attribute_mask_count ? attribute_masks[e.arg] : 0u;
            result = entry != nullptr && (entry->attr & mask) != 0;
            break;
        }
        case test_no_word:
            result = syntax.cursor == nullptr;
            break;
        default:
            diagnostic(diagnostic_test_kind);
            return false;
    }
    return e.negate ? !result : result;
}

void set_rule_index_enabled(bool enabled) {
    index_enabled = enabled;
}

PhraseNode* match_category(const WordRange* range, CategoryRequest request, ClauseFlags* flags) {
    if (memo_wanted(request)) return remembered_match(range, request, flags);
    return try_category_rules(range, request, flags);
}

namespace {

// The first tests of the rules in use: the built-in index, or one derived
// again for every request from a copy of the tables a test put in their
// place (its rows may be rewritten between requests).
const FirstTest* first_tests_now() {
    if (syntax.rule_table == rule_headers.data() && syntax.element_table == rule_elements.data())
        return rule_first_tests.data();
    static std::array<FirstTest, rule_count> derived{};
    for (int i = 0; i < rule_count; ++i)
        derived[i] = first_test_of(syntax.rule_table[i], syntax.element_table);
    return derived.data();
}

// match_element for the element at attempt->hi. A part-of-speech or code
// element with no skip condition pending (most elements: every rule's first)
// is the word test alone: a missing word fails the test, so the element
// holds exactly when it is negated, as match_element has it.
bool element_holds(RuleAttempt* attempt, const WordRange* range) {
    const RuleElement& e = syntax.element_table[attempt->hi];
    if (attempt->lo == attempt->hi && (e.kind == test_pos || e.kind == test_code)) {
        const bool once = e.op == op_previous_exact || e.op == op_same;
        return word_test(syntax.cursor, e.kind, e.arg, once) != (e.negate != 0);
    }
    return match_element(attempt, range, &attempt->sub_phrase);
}

}  // namespace

PhraseNode* try_category_rules(const WordRange* range, CategoryRequest request,
                               ClauseFlags* flags) {
    memo_note_word(syntax.rule_start);
    int i = first_rule_of(request);
    if (i < 0) return nullptr;

    // The first element of the rule tried last, when that rule failed on it
    // and the same test at the start word would fail alike and change
    // nothing: a rule that starts with the same test fails without trying it.
    const RuleElement* failed_first = nullptr;
    // What the trials at the start word find since a rule failed on its
    // first trial there: a rule whose first trial would fail is passed over.
    TrialSummary summary;
    const std::uint64_t* tests = every_test.data();  // the summary's bits while it holds
    const FirstTest* first_tests = first_tests_now();
    // One past the last rule whose key is at most the category.
    int end = i;
    if (syntax.rule_table == rule_headers.data() && indexed_key(request.category)) {
        end = std::max(i, static_cast<int>(first_rule_above[request.category]));
    } else {
        while (end <= last_rule && syntax.rule_table[end].key <= request.category) ++end;
    }
    for (; i < end; ++i) {
        const RuleHeader& rule = syntax.rule_table[i];
        const FirstTest first_test = first_tests[i];
        syntax.cursor = syntax.rule_start;
        if (!tried(tests, first_test)) continue;
        if (failed_first != nullptr && rule.count > 0) {
            const RuleElement& first = syntax.element_table[rule.first];
            if (first.op == op_back_to_start && first.kind == failed_first->kind &&
                first.arg == failed_first->arg && first.negate == failed_first->negate)
                continue;
        }
        failed_first = nullptr;
        // A rule that fails on its leading looks at the words before the
        // start word leaves the start word as it was.
        const bool summarized = summary.valid;
        summary.valid = false;
        const int quiet_end = rule.first + first_test.at;
        int failed_at = -1;
        RuleAttempt attempt;
        attempt.rule = static_cast<std::int16_t>(i);
        attempt.lo = attempt.hi = rule.first;
        bool ok = true;
        for (int j = rule.first; ok && j < rule.first + rule.count; ++j) {
            const RuleElement& e = syntax.element_table[j];
            const auto next = static_cast<std::int16_t>(j + 1);
            switch (e.op) {
                case op_back_to_start:
                    syntax.cursor = syntax.rule_start;
                    if (e.kind == test_none) break;
                    if (j == quiet_end && first_test.kind != test_none) {
                        // The indexed trial: a failure summarizes the word.
                        bool repeatable = false;
                        ok = word_test(syntax.cursor, e.kind, e.arg, false, &repeatable,
                                       index_enabled ? &summary : nullptr);
                        if (!ok && repeatable && j == rule.first) failed_first = &e;
                    } else if (j == rule.first && (e.kind == test_pos || e.kind == test_code)) {
                        // A negated trial that fails lets the rule go on.
                        bool repeatable = false;
                        ok = word_test(syntax.cursor, e.kind, e.arg, false, &repeatable) !=
                             (e.negate != 0);
                        if (!ok && repeatable) failed_first = &e;
                    } else {
                        ok = element_holds(&attempt, range);
                    }
                    break;
                case op_next:
                    ok = step_cursor(range, op_next) && element_holds(&attempt, range);
                    break;
                case op_same:
                    ok = element_holds(&attempt, range);
                    break;
                case op_skip:
                    attempt.hi = next;
                    continue;
                case op_previous:
                case op_previous_exact:
                    step_cursor(range, op_previous);
                    ok = element_holds(&attempt, range);
                    break;
                default:
                    diagnostic(diagnostic_rule_op);
                    ok = false;
                    break;
            }
            if (ok) {
                attempt.lo = attempt.hi = next;
            } else {
                failed_at = j;
            }
        }
        if (ok) return apply_rule_action(i, rule.key, attempt.sub_phrase, flags);
        free_sub_phrase(attempt.sub_phrase);
        if (summarized && failed_at < quiet_end && index_enabled) summary.valid = true;
        tests = summary.valid ? summary.bits.data() : every_test.data();
    }
    return nullptr;
}

}  // namespace ej
