// Multi-word expression lookup over a looked-up sentence.
#pragma once

#include "english/english.h"

namespace ej {

struct DictPosition;  // dict/dict.h

// Finds the registered contiguous and separated expressions of the sentence
// and links each run of words to a shared ExpressionSpan. Every word must
// have its sense linked and its entry loaded. Changes the words' expression
// pointers and their own_sense, inserted and whole_sentence flags; the
// selected dictionary and the resident block afterwards are not defined.
void find_expressions(Sentence* sentence);
// Tries separated expressions ("p1+p2~q1+") whose first part ends at
// `current`; `split_text` (64 bytes, the first part's words ending in "~") is
// worked on in place. Returns `first` when one was linked, else null.
WordNode* find_split_expression(WordNode* first, WordNode* current, DictPosition* cursor,
                                char* split_text);
// Links the words from `first` to `last` (except those flagged inserted) to
// one new ExpressionSpan for the key at `match`, whose entry is read at once.
void link_expression(WordNode* first, WordNode* last, const DictPosition* match,
                     int whole_sentence_wanted);

}  // namespace ej
