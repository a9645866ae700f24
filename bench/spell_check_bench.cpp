// The spell-check run over more than 1 MB of English with a dictionary of
// more than 20,000 keys: words per second. The run reads only the indexes;
// the benchmark checks that the data file is never read.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <stdlib.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "dict/dict.h"
#include "english/english.h"
#include "platform/ems.h"
#include "platform/platform.h"
#include "run/run.h"
#include "shell/shell.h"

namespace {

using namespace ej;

constexpr std::size_t text_bytes = 1u << 20;
constexpr int dictionary_keys = 20000;

std::string read_file(const std::string& name) {
    std::string bytes;
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr) return bytes;
    char buffer[8192];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    std::fclose(file);
    return bytes;
}

// English prose: the license texts of the system when present, else
// generated sentences; repeated to at least 1 MB.
std::string english_text() {
    std::string source;
    const char* folder = "/usr/share/common-licenses";
    if (DIR* dir = opendir(folder)) {
        std::vector<std::string> names;
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] != '.') names.push_back(entry->d_name);
        }
        closedir(dir);
        for (const std::string& name : names) source += read_file(std::string(folder) + "/" + name);
    }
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
    std::FILE* file = std::fopen(input.c_str(), "r");
    Sentence sentence{nullptr, nullptr};
    char end_mark = 0;
    int count = 0;
    while (read_sentence(file, &sentence, &end_mark) == 1) {
        for (WordNode* w = sentence.first; w != nullptr; w = w->next) count++;
        free_words(sentence.first);
    }
    std::fclose(file);
    return count;
}

struct Fixture {
    std::string folder;
    std::string input;
    std::string output;
    int words = 0;
    int keys = 0;

    Fixture() {
        char name[] = "/tmp/ejbXXXXXX";
        folder = mkdtemp(name);
        std::string text = english_text();
        input = folder + "/in.txt";
        output = folder + "/out.txt";
        std::FILE* file = std::fopen(input.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);

        std::string base = folder + "/D0";
        file = std::fopen((base + ".DBA").c_str(), "wb");
        const char header[8] = {0, 0, 0, 0, -4, -1, -4, -1};
        std::fwrite(header, 1, 8, file);
        std::fclose(file);
        std::fclose(std::fopen((base + ".DBB").c_str(), "wb"));
        Config config;
        std::memset(&config, 0, sizeof config);
        config.dict_count = 1;
        config.ems_units[0] = 64;
        char index_names[3][32] = {};
        char data_names[3][32] = {};
        std::snprintf(index_names[0], 32, "%s.DBA", base.c_str());
        std::snprintf(data_names[0], 32, "%s.DBB", base.c_str());
        program.dict_count = 1;
        load_dictionaries(index_names, data_names, &config);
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
        close_data_files();
        pager.handle_name[6] = '0';
        release_memory();
        std::string command = "rm -rf '" + folder + "'";
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "could not remove %s\n", folder.c_str());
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
