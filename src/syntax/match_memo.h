// The match memo: the results of category requests remembered within one
// sentence, so that a request tried again at the same start word with the
// sentence in the same state is answered by replaying what it did instead of
// matching again.
//
// A remembered request holds everything the matcher changed while it tried:
// the phrase it built (a private copy), the senses and flags of the words it
// reached, the slot particles, the cursor, the flag bits of the rule's action,
// the current dictionary, the trace events it told, the units of work it spent
// and the cancel checks it asked. It is replayed only when the words from the
// first one it reached to the end of the sentence and the slot particles are
// as they were when it began, when the remaining work budget and clause depth
// allow everything it did, and when the observer is the same. A request that
// printed a table diagnostic, ran out of budget, was refused a nested clause
// for depth or was cancelled is not remembered.
//
// Only requests whose rules hold a sub-phrase or clause element are
// remembered: the others only test words and cost less than the comparison.
// The memo exists only while a top-level clause analysis runs outside
// interactive mode (an interactive run selects senses by walking the index).
#pragma once

#include "syntax/rule_matcher.h"

namespace ej {

// Opens the memo for the sentence of `first` (any word of it) on
// construction and drops it, with everything it remembered, on destruction.
// A scope opened while one is open for the same sentence does nothing; one
// opened for the words of another reading, while no request is being tried,
// sets the open memo aside and gives it back on destruction.
struct MemoScope {
    explicit MemoScope(WordNode* first);
    ~MemoScope();
    MemoScope(const MemoScope&) = delete;
    MemoScope& operator=(const MemoScope&) = delete;
    bool opened = false;
    bool set_aside = false;  // an outer memo waits for this one to close
};

// Forgets every request the open memo remembered, keeping it open: called
// where the sentence changes in a way the words' states do not show (more
// senses of its keys made visible).
void memo_forget();

// Answers the request from the memo, or tries the rules (try_category_rules)
// and remembers what that did.
PhraseNode* remembered_match(const WordRange* range, CategoryRequest request, ClauseFlags* flags);

// What the matcher reports to the memo while it works.
void memo_note_word(const WordNode* word);  // the word is read or moved to
void memo_note_depth();                     // a nested clause analysis opened
void memo_note_refused();                   // a nested clause was refused for depth
void memo_note_diagnostic();                // a table diagnostic was printed

// Called where the analysis asks the cancel check: 0 or 1 when the answer is
// already known (a replay asked that question: 0 go on, 1 cancel), -1 when
// the check must be asked.
int memo_forced_answer();

// Whether the request is one the memo answers.
bool memo_wanted(CategoryRequest request);

// The matcher's own rule loop (rule_matcher.cpp), which remembered_match
// calls for a request it cannot answer.
PhraseNode* try_category_rules(const WordRange* range, CategoryRequest request, ClauseFlags* flags);

// Counts of the current or last sentence's memo, for tests and benchmarks.
struct MemoCounts {
    long remembered = 0;  // requests stored
    long replayed = 0;    // requests answered from the memo
};
MemoCounts memo_counts();
// Switches the memo off (false) or on (true, the default) for later
// sentences; a test compares the two.
void set_memo_enabled(bool enabled);
// The particle changes a sentence's memo keeps over all its scans of the slot
// table before it stops answering and storing (a bound on its memory); a test
// lowers it. 0 restores the built-in bound.
void set_memo_particle_limit(std::size_t changes);

}  // namespace ej
