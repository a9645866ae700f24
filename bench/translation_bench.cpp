// Whole-sentence translation with the default dictionary (data/lexicon,
// built into build/dict/EJDIC.DBA/.DBB): a large English text made of
// everyday sentences of every kind the grammar covers, plus long sentences
// that give the part segmenter much to backtrack over.
//
// BM_TranslateFile: the batch run to an output file, sentences per second.
// BM_AnalyseSentences: the same sentences one by one (lookup, analysis and
// the Japanese text), with the share of sentences that got a phrase tree
// rather than the word-by-word fallback, how many ran out of the analysis
// budget, and the worst single sentence's time.
//
// The dictionary is found beside the benchmark's build tree
// (../dict/EJDIC from the executable), or at $EJ_DICTIONARY (a base name).
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/base.h"
#include "bench_support.h"
#include "dict/dict.h"
#include "english/english.h"
#include "japanese/japanese.h"
#include "platform/ems.h"
#include "platform/platform.h"
#include "run/run.h"
#include "syntax/analysis.h"
#include "syntax/rule_matcher.h"

namespace {

// ---- The text ---------------------------------------------------------------

const char* const subjects[] = {"The dog",      "He",        "She",          "My father",
                                "The students", "John",      "The old man",  "Her mother",
                                "They",         "The child", "Mary and Tom", "The teacher"};
const char* const objects[] = {"a book",        "the letter", "three apples",  "his homework",
                               "the old house", "a new car",  "the newspaper", "two cats",
                               "the big tree",  "her friend", "English"};
const char* const places[] = {"in the park",  "at school",        "on the desk",
                              "in the river", "near the station", "in the garden"};
const char* const transitive[] = {"reads", "writes", "likes", "wants", "finds", "buys", "sees"};
const char* const past_transitive[] = {"read", "wrote", "liked", "found", "bought", "saw"};
const char* const intransitive[] = {"runs", "swims", "walks", "sleeps", "works", "comes"};

template <std::size_t n>
const char* pick(const char* const (&list)[n], unsigned i) {
    return list[i % n];
}

// Very long sentences, one in fifty: chains of coordinated and modified
// noun phrases and relative clauses that the part segmenter must cut (and
// retry) word by word.
const char* const long_sentences[] = {
    "The old man who lived in the small house near the river and the young woman who worked "
    "at the station gave the children who played in the park three books and two apples and a "
    "big cake and the dog that ran in the garden a ball because they liked the children who "
    "were kind to the old man and the young woman.",
    "He quickly zorbled the big red old heavy new small white box to the boy with the dog in "
    "the park near the river at the station in the garden on the desk by the window for the "
    "man.",
};

// A deterministic mix of short, middling and long sentences.
std::string sentence_of(unsigned i) {
    if (i % 50 == 49) return pick(long_sentences, i / 50);
    const char* s = pick(subjects, i);
    const char* o = pick(objects, i / 3 + 1);
    const char* p = pick(places, i / 5 + 2);
    std::string text;
    switch (i % 16) {
        case 0:
            text = std::string(s) + " " + pick(transitive, i / 2) + " " + o + ".";
            break;
        case 1:
            text = std::string(s) + " " + pick(intransitive, i / 2) + " " + p + ".";
            break;
        case 2:
            text = std::string(s) + " did not " + "write " + o + ".";
            break;
        case 3:
            text = std::string("Did ") + "he " + "buy " + o + "?";
            break;
        case 4:
            text = std::string(s) + " " + pick(past_transitive, i / 4) + " " + o + " " + p + ".";
            break;
        case 5:
            text = "There is " + std::string(o) + " " + p + ".";
            break;
        case 6:
            text = std::string(s) + " is a student.";
            break;
        case 7:
            text = std::string(o) + " was written by John.";
            break;
        case 8:
            text = "Tom gave Mary " + std::string(o) + ".";
            break;
        case 9:
            text = "The man who came " + std::string(p) + " is a teacher.";
            break;
        case 10:
            text = std::string(s) + " wants to swim " + p + ".";
            break;
        case 11:
            text = "I think that " + std::string("he is honest.");
            break;
        case 12:
            text = std::string(s) + " can read " + o + " quickly.";
            break;
        case 13:
            text = "Read " + std::string(o) + ".";
            break;
        case 14:
            // Long: coordinated noun phrases, two places, a relative clause.
            text = std::string(s) + " and " + pick(subjects, i + 5) + " who lived " + p + " " +
                   pick(places, i + 1) + " gave the children " + o + " and " +
                   pick(objects, i + 4) + " and " + pick(objects, i + 7) + " yesterday.";
            break;
        default:
            // Long and partly unknown: words the dictionary does not hold.
            text = std::string(s) + " quietly zorbled " + o + " " + p + " with " +
                   pick(objects, i + 2) + " while " + pick(subjects, i + 3) + " blixed " +
                   pick(objects, i + 5) + " " + pick(places, i + 4) + ".";
            break;
    }
    return text;
}

constexpr unsigned sentence_count = 3000;

// ---- Set-up -------------------------------------------------------------------

// The scratch folder with the dictionary's copy and the text goes when the
// program ends.
struct Workplace {
    bool ready = false;
    std::string folder;
    std::string failure;
    ~Workplace() { ej::bench::remove_scratch_folder(folder); }
};
Workplace workplace;

// Loads a copy of the default dictionary, as start-up does, and writes the
// English text; the console goes to a sink and delays are instant.
bool set_up(std::string* failure) {
    if (workplace.ready) return true;
    if (!workplace.failure.empty()) {
        *failure = workplace.failure;
        return false;
    }
    workplace.folder = ej::bench::make_scratch_folder();
    if (workplace.folder.empty()) {
        *failure = workplace.failure = "no work folder";
        return false;
    }
    const std::string base = ej::bench::default_dictionary();
    const std::string copy = workplace.folder + "/EJDIC";
    if (!ej::bench::copy_file(base + ".DBA", copy + ".DBA") ||
        !ej::bench::copy_file(base + ".DBB", copy + ".DBB")) {
        *failure = workplace.failure = "no dictionary at " + base + ".DBA/.DBB";
        return false;
    }
    std::FILE* text = std::fopen((workplace.folder + "/in.txt").c_str(), "w");
    for (unsigned i = 0; i < sentence_count; i++)
        std::fprintf(text, "%s\n", sentence_of(i).c_str());
    std::fclose(text);

    ej::ems_reset();
    ej::reset_dict_state();
    ej::reset_program_state();
    ej::reset_run_state();
    ej::reset_syntax_state();
    ej::reset_analysis_state();
    ej::delay_scale(0);
    ej::program.run_mode = ej::batch;
    if (!ej::bench::load_one_dictionary(copy, 4)) {
        *failure = workplace.failure = "work folder name too long";
        return false;
    }
    workplace.ready = true;
    return true;
}

double seconds_now() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// ---- Benchmarks ---------------------------------------------------------------

void BM_TranslateFile(benchmark::State& state) {
    std::string failure;
    if (!set_up(&failure)) {
        state.SkipWithError(failure.c_str());
        return;
    }
    const std::string in = workplace.folder + "/in.txt";
    const std::string out = workplace.folder + "/out.txt";
    std::string screen;
    ej::console_capture(&screen);
    for (auto _ : state) {
        screen.clear();
        ej::translate_file(in.c_str(), out.c_str());
    }
    ej::console_capture(nullptr);
    state.SetItemsProcessed(state.iterations() * sentence_count);
    state.counters["sentences_per_second"] =
        benchmark::Counter(sentence_count, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_TranslateFile)->Unit(benchmark::kMillisecond);

void BM_AnalyseSentences(benchmark::State& state) {
    std::string failure;
    if (!set_up(&failure)) {
        state.SkipWithError(failure.c_str());
        return;
    }
    const std::string in = workplace.folder + "/in.txt";
    std::string screen;
    ej::console_capture(&screen);
    unsigned sentences = 0, trees = 0, exhausted = 0;
    double worst = 0;
    std::string worst_sentence;
    for (auto _ : state) {
        sentences = trees = exhausted = 0;
        ej::bench::each_sentence(in, [&](ej::Sentence& sentence) {
            if (sentence.first == nullptr) return;
            screen.clear();
            const double start = seconds_now();
            ej::look_up_sentence(&sentence);
            ej::ClauseRange range;
            range.start = range.search_from = sentence.first;
            ej::VerbGroup group;
            ej::ClauseFlags flags;
            ej::PhraseNode* tree = ej::analyse_clause(&range, ej::sentence_mode, &group, &flags);
            char* text;
            if (tree != nullptr) {
                text = ej::final_fixups(ej::tree_text(nullptr, tree));
                trees++;
            } else {
                ej::WordRange words;
                words.start = range.start;
                words.stop = range.stop;
                text = ej::word_by_word(&words, &group);
            }
            if (ej::analysis.exhausted) exhausted++;
            const double took = seconds_now() - start;
            if (took > worst) {
                worst = took;
                worst_sentence.clear();
                for (ej::WordNode* w = sentence.first; w; w = w->next) {
                    if (!worst_sentence.empty()) worst_sentence += ' ';
                    worst_sentence += w->text;
                }
            }
            sentences++;
            benchmark::DoNotOptimize(text);
            std::free(text);
            ej::free_phrase_tree(tree);
        });
    }
    ej::console_capture(nullptr);
    state.SetItemsProcessed(state.iterations() * sentences);
    state.counters["sentences_per_second"] =
        benchmark::Counter(sentences, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["tree_share"] = sentences ? static_cast<double>(trees) / sentences : 0;
    state.counters["budget_exhausted"] = exhausted;
    state.counters["worst_sentence_ms"] = worst * 1000;
    state.SetLabel("worst: " + worst_sentence);
}
BENCHMARK(BM_AnalyseSentences)->Unit(benchmark::kMillisecond);

}  // namespace
