// The spell-check run over more than 1 MB of English with a dictionary of
// more than 20,000 keys: words per second. The run reads only the indexes;
// the benchmark checks that the data file is never read.
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/base.h"
#include "bench_support.h"
#include "dict/dict.h"
#include "english/english.h"
#include "platform/ems.h"
#include "platform/platform.h"
#include "run/run.h"

namespace {

using namespace ej;

constexpr std::size_t text_bytes = 1u << 20;
constexpr int dictionary_keys = 20000;

// English prose: the license texts of the system when present, else
// generated sentences; repeated to at least 1 MB.
std::string english_text() {
    std::string source = bench::license_texts();
    if (source.size() < 4096) {
        const char* words[] = {"the", "program", "reads", "a",     "file", "of",  "English",
                               "and", "writes",  "its",   "words", "to",   "the", "screen"};
        for (int i = 0; i < 20000; i++) {
            source += words[i % 14];
            source += (i % 9 == 8) ? ". " : " ";
        }
    }
    std::string text;
    while (text.size() < text_bytes) text += source + "\n";
    return text;
}

// The distinct words of the text as the reader cuts them, roughly.
std::set<std::string> words_of(const std::string& text) {
    std::set<std::string> words;
    std::string word;
    for (char c : text) {
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '\'' || c == '-') {
            word += c;
        } else {
            if (!word.empty() && word.size() < 31) words.insert(word);
            word.clear();
        }
    }
    return words;
}

int count_words(const std::string& input) {
    int count = 0;
    bench::each_sentence(input, [&](Sentence& sentence) {
        for (WordNode* w = sentence.first; w != nullptr; w = w->next) count++;
    });
    return count;
}

struct Fixture {
    std::string folder;
    std::string input;
    std::string output;
    int words = 0;
    int keys = 0;

    Fixture() {
        folder = bench::make_scratch_folder();
        std::string text = english_text();
        input = folder + "/in.txt";
        output = folder + "/out.txt";
        bench::write_file(input, text);

        std::string base = folder + "/D0";
        const char header[8] = {0, 0, 0, 0, -4, -1, -4, -1};
        bench::write_file(base + ".DBA", std::string(header, 8));
        bench::write_file(base + ".DBB", "");
        bench::load_one_dictionary(base, 64);
        select_dictionary(0);

        DictEntry entry;
        std::memset(&entry, 0, sizeof entry);
        entry.pos = pos_noun;
        // Every other distinct word is registered, so the report has work.
        int n = 0;
        for (const std::string& word : words_of(text)) {
            if (n++ % 2 == 0) {
                register_entry(word.c_str(), &entry);
                keys++;
            }
        }
        for (const char* key : {"$$$$$", "s", "es", "ed", "ing", "ly", "er", "est", "'s", "s'"}) {
            register_entry(key, &entry);
            keys++;
        }
        char key[32];
        for (int i = 0; keys < dictionary_keys; i++) {
            std::snprintf(key, sizeof key, "w%05d", i);
            register_entry(key, &entry);
            keys++;
        }
        dict_state.header[0].word_count = keys;
        std::fflush(dict_state.data_file[0]);
        words = count_words(input);
    }
    ~Fixture() {
        bench::release_one_dictionary();
        bench::remove_scratch_folder(folder);
    }
};

void BM_SpellCheckRun(benchmark::State& state) {
    Fixture fixture;
    program.run_mode = spell_check;
    std::string console;
    console_capture(&console);
    // A data file positioned at its end and never repositioned shows that no
    // record was read.
    std::fseek(dict_state.data_file[0], 0, SEEK_SET);
    for (auto _ : state) {
        translate_file(fixture.input.c_str(), fixture.output.c_str());
        console.clear();
    }
    console_capture(nullptr);
    if (std::ftell(dict_state.data_file[0]) != 0) state.SkipWithError("a record was read");
    state.counters["words_per_second"] = benchmark::Counter(
        static_cast<double>(fixture.words) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
    state.counters["keys"] = fixture.keys;
    state.counters["text_bytes"] = static_cast<double>(text_bytes);
}
BENCHMARK(BM_SpellCheckRun)->Unit(benchmark::kMillisecond);

}  // namespace
