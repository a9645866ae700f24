// The translator object: the state of one translation gathered in one
// record, installed as the library's working state while it works.
#include <cstdlib>
#include <cstring>
#include <utility>

#include "ej.h"
#include "english/english.h"
#include "japanese/trace.h"
#include "syntax/rule_matcher.h"

namespace ej {

struct Translator {
    // The run: its mode, the number of configured dictionaries, its counters.
    RunMode run_mode = none;
    std::int16_t dict_count = 0;
    RunState run{};
    // The matcher's positions and the live slot table, the analysis budget,
    // the cancel check and the trace observer.
    SyntaxState syntax{};
    AnalysisState analysis{};
    CancelCheck cancel{};
    TraceHook trace{};
    // The dictionaries it reads.
    DictState dict{};
    PagerState pager{};
    int scopes = 0;  // open TranslatorScopes
};

namespace {

// Exchanges the translator's state with the library's working state.
void exchange(Translator* t) {
    std::swap(t->run_mode, program.run_mode);
    std::swap(t->dict_count, program.dict_count);
    std::swap(t->run, run_state);
    std::swap(t->syntax, syntax);
    std::swap(t->analysis, analysis);
    std::swap(t->cancel, cancel_check);
    std::swap(t->trace, trace_hook);
    std::swap(t->dict, dict_state);
    std::swap(t->pager, pager);
}

// The translator that stands for the working state while no scope is open:
// its scope never closes, so it is never exchanged.
Translator working_state_translator = [] {
    Translator t;
    t.scopes = 1;
    return t;
}();
Translator* active_translator = &working_state_translator;

}  // namespace

TranslatorScope::TranslatorScope(Translator* translator)
    : translator_(translator), previous_(active_translator) {
    if (translator_->scopes++ == 0) exchange(translator_);
    active_translator = translator_;
}

TranslatorScope::~TranslatorScope() {
    if (--translator_->scopes == 0) exchange(translator_);
    active_translator = previous_;
}

Translator* current_translator() {
    return active_translator;
}

Translator* new_translator(RunMode mode) {
    Translator* t = new Translator;
    TranslatorScope scope(t);
    // Start values of every part (nothing is open yet, so nothing is closed).
    reset_dict_state();
    reset_syntax_state();
    reset_analysis_state();
    reset_run_state();
    // Its own expanded memory: the sixth byte of the handle names ("#" in the
    // program's names) tells translators apart.
    static int serial = 0;
    pager.handle_name[5] = static_cast<char>('A' + serial++ % 26);
    program.run_mode = mode;
    program.dict_count = 0;
    cancel_check = CancelCheck{};
    trace_hook = TraceHook{};
    return t;
}

void free_translator(Translator* translator) {
    if (translator == nullptr) return;
    {
        TranslatorScope scope(translator);
        close_data_files();
        release_dictionaries(program.dict_count);
    }
    delete translator;
}

int open_dictionaries(Translator* translator, const Config* config) {
    char index_names[config_dicts][config_name_bytes] = {};
    char data_names[config_dicts][config_name_bytes] = {};
    int too_long = derive_file_names(config, index_names, data_names);
    if (too_long >= 0) return too_long + 1;
    TranslatorScope scope(translator);
    program.dict_count = config->dict_count;
    load_dictionaries(index_names, data_names, config);
    return 0;
}

std::string translate_sentence(Translator* translator, const char* english) {
    TranslatorScope scope(translator);
    std::string japanese;
    std::FILE* input = fmemopen(const_cast<char*>(english), std::strlen(english), "r");
    if (input == nullptr) return japanese;
    Sentence sentence{nullptr, nullptr};
    char end_mark[2] = {0, 0};
    while (read_sentence(input, &sentence, &end_mark[0]) == 1) {
        if (sentence.first == nullptr) continue;  // a lone end mark
        look_up_sentence(&sentence);
        char* text = append_text(sentence_japanese(&sentence, end_mark), "。");
        japanese = text;
        std::free(text);
        break;
    }
    free_words(sentence.first);
    std::fclose(input);
    return japanese;
}

void translate_stream(Translator* translator, std::FILE* input, std::FILE* output,
                      const RunScreen* screen) {
    TranslatorScope scope(translator);
    run_state.output_open = output != nullptr ? 1 : 0;
    run_state.any_unregistered = 0;
    run_sentences(input, output, screen);
    run_state.output_open = 0;
}

std::vector<DictEntry> look_up(Translator* translator, const char* word) {
    TranslatorScope scope(translator);
    std::vector<DictEntry> senses;
    Sentence sentence{nullptr, nullptr};
    append_word(word, static_cast<int>(std::strlen(word)), &sentence);
    WordNode* w = sentence.first;
    look_up_word(&sentence, w);
    if (!(w->flags & unregistered)) {
        load_entries(w);
        for (int n = 0; select_sense(w, n); ++n) {
            if (w->sense->entry != nullptr) senses.push_back(*w->sense->entry);
        }
    }
    free_words(sentence.first);
    return senses;
}

void set_run_mode(Translator* translator, RunMode mode) {
    TranslatorScope scope(translator);
    program.run_mode = mode;
}

// While a scope is open the working copy is the translator's.
void set_cancel_check(Translator* translator, CancelCheck check) {
    if (translator->scopes > 0) {
        cancel_check = check;
    } else {
        translator->cancel = check;
    }
}

void set_trace(Translator* translator, TraceHook hook) {
    if (translator->scopes > 0) {
        trace_hook = hook;
    } else {
        translator->trace = hook;
    }
}

}  // namespace ej
