// The analysis trace: what the translation decided for one sentence, told to
// an observer as it happens (the verb chosen, the rule that built each phrase,
// the pattern fitted with its slots and particles, the conjugation flags and
// whether the word-by-word fallback was used). Nothing is traced while no
// observer is registered; an observer must not change the words or the tree.
#pragma once

#include <cstdint>

#include "dict/grammar_codes.h"
#include "japanese/phrase_tree.h"

namespace ej {

struct WordNode;
struct DictEntry;

enum class TraceKind : std::int8_t {
    sentence,        // a sentence begins: word = its first word
    verb_chosen,     // word = the verb, entry = the sense tried as the clause's verb
    rule_applied,    // rule, category: the phrase built; word = the rule's start word
    pattern_fitted,  // pattern, entry = the verb; slots first_slot to
                     // first_slot + slot_count - 1 of the live slot table, and
                     // particle_slot (-1: none) that took the verb's own particle
    conjugated,      // flags, entry = the verb, text = the verb group's Japanese
    word_by_word,    // the sentence fell back to word-by-word translation
};

struct TraceEvent {
    TraceKind kind = TraceKind::sentence;
    const WordNode* word = nullptr;
    const DictEntry* entry = nullptr;
    int rule = -1;
    int category = category_word;
    int pattern = -1;
    int first_slot = 0;
    int slot_count = 0;
    int particle_slot = -1;
    ClauseFlags flags{};
    const char* text = nullptr;  // valid during the call only
};

// An observer and its context (handed back on every event).
struct TraceHook {
    void (*observe)(void* context, const TraceEvent& event) = nullptr;
    void* context = nullptr;
};

// The observer of the working translation (see ej.h); none by default.
extern TraceHook trace_hook;

// Tells the observer, if there is one.
inline void trace(const TraceEvent& event) {
    if (trace_hook.observe != nullptr) trace_hook.observe(trace_hook.context, event);
}

}  // namespace ej
