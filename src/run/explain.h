// The explanation of each translation: the analysis trace of every sentence
// written out as readable text (the verb chosen, the rule that built each
// phrase, the pattern fitted with its slots and particles, the conjugation
// flags, and whether the word-by-word fallback was used).
#pragma once

#include <string>

#include "japanese/trace.h"

namespace ej {

// Where the explanation goes: each finished line (Shift-JIS, no line end)
// is handed to `line`.
struct Explanation {
    void (*line)(void* context, const std::string& text) = nullptr;
    void* context = nullptr;
    int sentence = 0;       // sentences begun so far
    bool open = false;      // a sentence is being explained
    bool fallback = false;  // the open sentence fell back to word by word
};

// The trace observer that writes the explanation; `explanation` must outlive
// its use.
TraceHook explanation_hook(Explanation* explanation);
// Ends the open sentence's explanation (its fallback line). Call after the
// run; a new sentence ends the one before by itself.
void finish_explanation(Explanation* explanation);

}  // namespace ej
