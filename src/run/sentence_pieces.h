// A sentence that the clause analysis gave up, read piece by piece: cut at
// its commas, semicolons and colons, each piece is analysed on its own (as a
// clause, else as a noun phrase, else word by word) and the pieces' Japanese
// is joined in English order.
#pragma once

#include "japanese/phrase_tree.h"

namespace ej {

struct Sentence;

// Word by word, each content word outside the verb group at its first sense
// of a fitting part of speech (see translate_driver.cpp).
void first_senses_outside(const WordRange& words, const VerbGroup& group);

// The Japanese of the sentence read in pieces, or null when no piece of two
// or more words finds a structure (the whole word-by-word reading then
// stays). A sentence without a cut is read only when it is a subordinate
// clause standing alone (If you convey a work.). Leaves the words on the
// senses the pieces chose.
char* piecewise_japanese(Sentence* sentence);

// True when the word, on its current sense, may open the subject of a
// clause: a pronoun, an article, a possessive or a determiner.
bool opens_subject(const WordNode* w);

}  // namespace ej
