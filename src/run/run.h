// The translation run: the per-sentence loop with its screen and output file,
// and the display of English sentences with the unregistered-word report.
#pragma once

#include <cstdint>
#include <cstdio>

#include "english/english.h"

namespace ej {

// Program-wide state of a run.
struct RunState {
    std::int16_t output_open = 0;       // 1 while an output file is open
    std::int16_t any_unregistered = 0;  // a spell check reported a sentence
};
extern RunState run_state;
void reset_run_state();

// One run over an English file in the current RunMode; either name may be
// null. Failures to open a file are shown on row 25 and end the run.
void translate_file(const char* input_name, const char* output_name);

// The Japanese of one looked-up sentence (analysis, tree text and fix-ups,
// or the word-by-word fallback), with "か" for an analysed question but
// without the closing "。". Returns a new owned string.
char* sentence_japanese(Sentence* sentence, const char* end_mark);

// Shows the words of a sentence from `first` on, coloured by what the lookup
// found, wrapping after 50 bytes. Display mode 0: plain, and in spell_check
// mode with an output file open the unregistered-word report is written to
// `output`. Display mode 1: every word marked more_senses offers the entry
// list; the chosen entry is swapped to the first position in the data file.
// end_mark is a one-byte string (or empty).
void show_sentence(WordNode* first, std::FILE* output, int mode, const char* end_mark);

}  // namespace ej
