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
    std::int16_t failed = 0;            // the last run could not do its job
};
extern RunState run_state;
void reset_run_state();

// The one reset of the whole working state of a translation: the program
// values (run mode, dictionary count, the allocation test hook), the run's
// counters, the matcher and the slot particles, the analysis budget, the
// cancel check, the trace observer, and the dictionaries (their open data
// files are closed, the pager forgotten). The host's state (console,
// keyboard, the expanded-memory manager) is not touched.
void reset_translation_state();

// What a run shows while it works, sentence by sentence; counter is the
// sentence's number from 1, end_mark its one-byte end mark (or empty), and
// output the run's output file (null when none). Every member may be null.
struct RunScreen {
    void* context = nullptr;
    // The files are open and the first sentence is about to be read.
    void (*begin)(void* context) = nullptr;
    // Spell-check mode: the looked-up sentence (the unregistered-word report
    // goes to output through show_sentence).
    void (*checked)(void* context, int counter, WordNode* first, std::FILE* output,
                    const char* end_mark) = nullptr;
    // Before the sentence is translated (interactive mode shows it and offers
    // the choice of entries here).
    void (*translating)(void* context, int counter, WordNode* first, std::FILE* output,
                        const char* end_mark) = nullptr;
    // The sentence and its Japanese ("。" included).
    void (*translated)(void* context, int counter, WordNode* first, std::FILE* output,
                       const char* end_mark, const char* japanese) = nullptr;
};
// The run's screen on the terminal: the bands, the sentence, the Japanese.
extern const RunScreen terminal_screen;

// The sentence loop of a run in the current RunMode: reads the input
// sentence by sentence, looks each up, translates it (outside spell_check
// mode) and writes the Japanese, one line per sentence, to output (may be
// null), telling the screen writer (may be null) about each step. What one
// sentence writes (its line, or its spell-check report) is collected and
// reaches output in one write.
void run_sentences(std::FILE* input, std::FILE* output, const RunScreen* screen);

// One run over an English file in the current RunMode on the terminal
// screen; either name may be null, "-" stands for standard input or output.
// The input may be UTF-8 (see open_text_reader); the output file is
// Shift-JIS, or UTF-8 when program.output_utf8 is set, and standard output
// is in the locale's character set. Failures to open or write a file are
// shown on row 25 (on standard error when the console is no terminal), end
// the run and set run_state.failed.
void translate_file(const char* input_name, const char* output_name);

// The program's cancel check (CancelCheck, syntax/analysis.h): when Escape was
// pressed it asks on row 25 whether to quit and ends the program on "y";
// any other key is dropped. Never reports a cancel.
bool ask_to_quit(void* context, char* answer);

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
