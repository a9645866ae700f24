// The translator as a library: open the dictionaries of a configuration,
// translate a sentence or a stream from English to Japanese, look up a word,
// and observe the analysis through its trace.
//
// All text is Shift-JIS. A Translator holds the whole state of one
// translation: the run mode and the run's counters, the rule matcher's
// positions and the live slot table (whose particles carry over from one
// sentence to the next), the analysis budget, its cancel check and trace
// observer, and its dictionaries (headers, open data files, the pager's
// handle). The library still works on one working copy of that state;
// every call below installs the translator's state as the working one for
// its duration (TranslatorScope) and takes it back afterwards. So several
// translators may live in one process and each gives the output a separate
// run would, but they must not run in threads: use them from one thread, one
// call at a time. Each translator keeps its dictionaries in expanded memory
// of its own (handle names "EJDICx0" to "EJDICx2", x a letter per
// translator; the program's own are "EJDIC#0" to "EJDIC#2").
//
// Fatal errors (a dictionary that cannot be opened, exhausted memory) end
// the program through the hook registered with set_fatal_hook (base/base.h).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "base/base.h"
#include "dict/dict.h"
#include "japanese/trace.h"
#include "run/run.h"
#include "syntax/analysis.h"

namespace ej {

struct Translator;

// A new translator in the given run mode, without dictionaries (every word
// is then unregistered). Free it with free_translator.
Translator* new_translator(RunMode mode);
// Closes the translator's dictionary files, releases their expanded memory
// and frees it. Null is allowed.
void free_translator(Translator* translator);
// The run mode of later runs and lookups.
void set_run_mode(Translator* translator, RunMode mode);

// Opens the dictionaries of the configuration: both files of each, their
// expanded memory and index. 0 when they are open; otherwise the number of
// the first dictionary (1 to 3) whose base name is too long for its derived
// file names. A file that cannot be opened or a damaged index ends the
// program through the fatal hook, as at start-up.
int open_dictionaries(Translator* translator, const Config* config);

// The Japanese of one English sentence (its end mark included, as in a
// file): what a batch run writes for it, "。" included. Empty when the text
// holds no sentence. Only the first sentence of the text is translated.
std::string translate_sentence(Translator* translator, const char* english);

// One run over an English stream in the translator's mode, writing the
// Japanese (or the spell-check report) to output (may be null) and showing
// each sentence through the screen writer (null: nothing shown).
void translate_stream(Translator* translator, std::FILE* input, std::FILE* output,
                      const RunScreen* screen);

// The entries of a word as the sentence reader would look it up (endings
// split off): sense 0, 1, ... under its key. Empty when the word is not in
// the dictionaries. In interactive mode only the first sense is given.
std::vector<DictEntry> look_up(Translator* translator, const char* word);

// The cancel check asked between the words of every clause analysis
// (syntax/analysis.h); the program's asks whether to quit on Escape.
void set_cancel_check(Translator* translator, CancelCheck check);
// The observer of the analysis trace (japanese/trace.h); none by default.
void set_trace(Translator* translator, TraceHook hook);

// Installs the translator's state as the working state of the library for
// the scope's lifetime (nested scopes of one translator are allowed). The
// program holds one over its whole run, so that the menus' dictionary work
// uses the translator's dictionaries.
class TranslatorScope {
  public:
    explicit TranslatorScope(Translator* translator);
    ~TranslatorScope();
    TranslatorScope(const TranslatorScope&) = delete;
    TranslatorScope& operator=(const TranslatorScope&) = delete;

  private:
    Translator* translator_;
    Translator* previous_;
};

// The translator whose state is the working state now: the one of the
// innermost open scope, else one that stands for the library's working state
// itself (never freed; code that sets the working state up by hand, as tests
// do, passes it where a translator is asked for).
Translator* current_translator();

}  // namespace ej
