// Speed with a real dictionary, measured against a floor in the same run.
//
// The texts are WordNet's example sentences (bench/make_corpus.py) and the
// GPL-3 text; the dictionaries are those of build/dict/CONFIG.EJ (the general
// dictionary when it was built), or those of $EJ_BENCH_CONFIG (a CONFIG.EJ
// whose names are relative to its folder). $EJ_BENCH_LINES cuts each text to
// that many lines (the ctest smoke run uses it); $EJ_BENCH_PROGRAM names
// another ej to run (a reference build).
//
// BM_Floor: the least any spell check can do: with the keys of the same
//   dictionaries in a hash set, read the text, cut it into words and look
//   each up.
// BM_LoadedFloor: the floor as a whole run of a process would pay it: the keys
//   are read from the index files into a new hash set first, as ej must load
//   its dictionaries before its first word.
// BM_SpellCheck: the program `ej /S` on the text (screen to a file, as when
//   standard output is not a terminal); x_floor is its time over the floor's,
//   x_loaded_floor over the loaded floor's.
// BM_Batch: the program `ej /A` on the text; words/s and the peak memory.
// BM_Sentences: every sentence of both texts through translate_sentence; the
//   ten slowest are printed once; max_ms is the slowest.
// BM_LongSentences: the cost per word of sentences of 70 to 90 words over
//   that of sentences of 8 to 12 words (long_over_short).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "ej.h"

namespace {

// Seconds on the monotonic clock.
double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double seconds_since(double start) {
    return now() - start;
}

std::string build_folder() {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return ".";
    self[n] = '\0';
    std::string path(self);
    path = path.substr(0, path.rfind('/'));  // .../build/bench
    return path.substr(0, path.rfind('/'));
}

// One dictionary of the set: its path without extension and its units.
struct Dictionary {
    std::string base;
    int units;
};

// The set-up of the run: a scratch folder holding the texts, links to the
// dictionaries under short names and a CONFIG.EJ naming them.
struct Setup {
    std::string folder;
    std::vector<Dictionary> dictionaries;
    std::vector<std::string> texts{"WORDNET.TXT", "GPL3.TXT"};
    bool ready = false;
    Setup() = default;
    Setup(Setup&& other) noexcept { *this = std::move(other); }
    Setup& operator=(Setup&& other) noexcept {
        folder.swap(other.folder);
        dictionaries.swap(other.dictionaries);
        texts.swap(other.texts);
        ready = other.ready;
        return *this;
    }
    ~Setup() {
        if (!folder.empty()) ej::bench::remove_scratch_folder(folder);
    }
};

std::string trimmed(const std::string& line) {
    std::string text = line;
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::vector<Dictionary> configured_dictionaries() {
    const char* given = std::getenv("EJ_BENCH_CONFIG");
    std::string config = given ? given : build_folder() + "/dict/CONFIG.EJ";
    std::string folder = config.substr(0, config.rfind('/'));
    std::vector<Dictionary> found;
    std::FILE* file = std::fopen(config.c_str(), "r");
    if (file == nullptr) return found;
    char line[256];
    int count = 0;
    if (std::fgets(line, sizeof line, file)) count = std::atoi(line);
    for (int i = 0; i < count && i < 3; ++i) {
        char name[256], units[256];
        if (!std::fgets(name, sizeof name, file) || !std::fgets(units, sizeof units, file)) break;
        found.push_back(Dictionary{folder + "/" + trimmed(name), std::atoi(units)});
    }
    std::fclose(file);
    return found;
}

std::string cut_lines(const std::string& text, long lines) {
    if (lines <= 0) return text;
    std::size_t at = 0;
    for (long i = 0; i < lines && at != std::string::npos; ++i) {
        at = text.find('\n', at);
        if (at != std::string::npos) ++at;
    }
    return at == std::string::npos ? text : text.substr(0, at);
}

Setup& setup() {
    static Setup s = [] {
        Setup made;
        made.folder = ej::bench::make_scratch_folder();
        made.dictionaries = configured_dictionaries();
        if (made.folder.empty() || made.dictionaries.empty()) return made;
        std::string command = "/usr/bin/python3 " EJ_SOURCE_DIR "/bench/make_corpus.py " +
                              made.folder + " >/dev/null";
        if (std::system(command.c_str()) != 0) return made;
        const char* lines = std::getenv("EJ_BENCH_LINES");
        for (const std::string& text : made.texts) {
            std::string path = made.folder + "/" + text;
            ej::bench::write_file(
                path, cut_lines(ej::bench::read_file(path), lines ? std::atol(lines) : 0));
        }
        std::string config = std::to_string(made.dictionaries.size()) + "\r\n";
        for (std::size_t i = 0; i < made.dictionaries.size(); ++i) {
            std::string name = "D" + std::to_string(i);
            for (const char* ext : {".DBA", ".DBB"}) {
                if (symlink((made.dictionaries[i].base + ext).c_str(),
                            (made.folder + "/" + name + ext).c_str()) != 0)
                    return made;
            }
            config += name + "\r\n" + std::to_string(made.dictionaries[i].units) + "\r\n";
        }
        config += "IN.TXT\r\nOUT.JPN\r\n";
        ej::bench::write_file(made.folder + "/CONFIG.EJ", config);
        made.ready = true;
        return made;
    }();
    return s;
}

// ---- The floor ----------------------------------------------------------------

// Every key of an index file, read block by block from the file.
void read_keys(const std::string& index, std::unordered_set<std::string>* keys) {
    std::string bytes = ej::bench::read_file(index);
    for (std::size_t at = ej::header_bytes; at + ej::block_bytes <= bytes.size();
         at += ej::block_bytes) {
        ej::IndexBlock block;
        std::memcpy(&block, bytes.data() + at, sizeof block);
        for (int i = 0; i < block.count && i < ej::max_slots; ++i) {
            char key[ej::key_bytes + 1] = {};
            std::memcpy(key, block.keys[i], ej::key_bytes);
            keys->insert(key);
        }
    }
}

bool word_byte(unsigned char c) {
    return std::isalnum(c) || c == '\'' || c == '-' || c >= 0x80;
}

// The keys of the dictionaries in a hash set, made once (not part of the
// floor's time: the program's own load is a few milliseconds).
const std::unordered_set<std::string>& floor_keys() {
    static const std::unordered_set<std::string> keys = [] {
        std::unordered_set<std::string> made;
        for (const Dictionary& d : setup().dictionaries) read_keys(d.base + ".DBA", &made);
        return made;
    }();
    return keys;
}

// The floor run on a text: reads it, cuts the words and looks each up (as
// written, then with its first letter lowered). Returns the words seen.
long floor_run_with(const std::unordered_set<std::string>& keys, const std::string& text_path,
                    long* found) {
    std::string text = ej::bench::read_file(text_path);
    long words = 0;
    *found = 0;
    std::string word;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        unsigned char c = i < text.size() ? text[i] : ' ';
        if (word_byte(c)) {
            word += static_cast<char>(c);
            continue;
        }
        if (word.empty()) continue;
        ++words;
        if (keys.count(word) != 0) {
            ++*found;
        } else {
            word[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(word[0])));
            if (keys.count(word) != 0) ++*found;
        }
        word.clear();
    }
    return words;
}

long floor_run(const std::string& text_path, long* found) {
    return floor_run_with(floor_keys(), text_path, found);
}

// The floor with its keys loaded first from the index files.
long loaded_floor_run(const std::string& text_path, long* found) {
    std::unordered_set<std::string> keys;
    for (const Dictionary& d : setup().dictionaries) read_keys(d.base + ".DBA", &keys);
    return floor_run_with(keys, text_path, found);
}

struct FloorFigure {
    double seconds = 0;
    long words = 0;
};

// The floor of each text, measured once per run (the best of three); with
// `loaded`, the loaded floor.
FloorFigure floor_of(const std::string& text, bool loaded = false) {
    static std::vector<std::pair<std::string, FloorFigure>> known[2];
    for (auto& [name, figure] : known[loaded])
        if (name == text) return figure;
    FloorFigure figure;
    figure.seconds = 1e9;
    for (int i = 0; i < 3; ++i) {
        long found = 0;
        const std::string path = setup().folder + "/" + text;
        double start = now();
        figure.words = loaded ? loaded_floor_run(path, &found) : floor_run(path, &found);
        figure.seconds = std::min(figure.seconds, seconds_since(start));
        // The loaded keys go back to the system: the program's peak memory is
        // measured in a child of this process.
        if (loaded) malloc_trim(0);
    }
    known[loaded].emplace_back(text, figure);
    return figure;
}

// ---- The program ----------------------------------------------------------------

struct ProgramRun {
    double seconds = 0;
    long peak_kb = 0;
    int status = -1;
};

// Runs ej with the switch on the text in the scratch folder, standard output
// to a file (not a terminal). A timed run is spawned: a fork would first copy
// this process's page tables (the floor's keys among them), which is no part
// of the run. The peak memory comes from a forked run, whose child starts
// from a copy of this process's memory map rather than sharing it (a spawned
// child is charged this process's memory until it starts the program).
ProgramRun run_program(const char* mode, const std::string& text, bool timed) {
    ProgramRun run;
    const std::string folder = setup().folder;
    if (ej::bench::copy_file(folder + "/" + text, folder + "/IN.TXT") == false) return run;
    const char* given = std::getenv("EJ_BENCH_PROGRAM");
    const std::string program = given ? given : build_folder() + "/ej";
    double start = now();
    pid_t child = -1;
    if (timed) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "screen.out", O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::string args[] = {"ej", mode, "IN.TXT", "OUT.JPN"};
        char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), nullptr};
        start = now();
        const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) return run;
    } else {
        child = fork();
        if (child == 0) {
            if (chdir(folder.c_str()) != 0) _exit(127);
            int screen = open("screen.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int nothing = open("/dev/null", O_RDONLY);
            if (screen < 0 || nothing < 0) _exit(127);
            dup2(nothing, 0);
            dup2(screen, 1);
            dup2(screen, 2);
            execl(program.c_str(), "ej", mode, "IN.TXT", "OUT.JPN", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) return run;
    run.seconds = seconds_since(start);
    run.peak_kb = usage.ru_maxrss;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

void BM_Floor(benchmark::State& state) {
    if (!setup().ready) return state.SkipWithError("no dictionaries or texts");
    const std::string text = setup().texts[state.range(0)];
    state.counters["keys"] = static_cast<double>(floor_keys().size());
    long words = 0, found = 0;
    for (auto _ : state) words = floor_run(setup().folder + "/" + text, &found);
    state.SetLabel(text);
    state.counters["words"] = static_cast<double>(words);
    state.counters["found"] = static_cast<double>(found);
    state.counters["words/s"] = benchmark::Counter(static_cast<double>(words),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Floor)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_LoadedFloor(benchmark::State& state) {
    if (!setup().ready) return state.SkipWithError("no dictionaries or texts");
    const std::string text = setup().texts[state.range(0)];
    long words = 0, found = 0;
    for (auto _ : state) words = loaded_floor_run(setup().folder + "/" + text, &found);
    malloc_trim(0);
    state.SetLabel(text);
    state.counters["words"] = static_cast<double>(words);
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_LoadedFloor)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void program_benchmark(benchmark::State& state, const char* mode) {
    if (!setup().ready) return state.SkipWithError("no dictionaries or texts");
    const std::string text = setup().texts[state.range(0)];
    const FloorFigure floor = floor_of(text);
    const FloorFigure loaded = floor_of(text, true);
    double total = 0;
    long peak = 0;
    for (auto _ : state) {
        ProgramRun run = run_program(mode, text, true);
        if (run.status != 0) return state.SkipWithError("ej failed");
        total += run.seconds;
        state.SetIterationTime(run.seconds);
    }
    const ProgramRun measured = run_program(mode, text, false);
    if (measured.status != 0) return state.SkipWithError("ej failed");
    peak = measured.peak_kb;
    const double each = total / static_cast<double>(state.iterations());
    state.SetLabel(text);
    state.counters["x_floor"] = each / floor.seconds;
    state.counters["x_loaded_floor"] = each / loaded.seconds;
    state.counters["words/s"] = static_cast<double>(floor.words) / each;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
}

void BM_SpellCheck(benchmark::State& state) {
    program_benchmark(state, "/S");
}
BENCHMARK(BM_SpellCheck)->DenseRange(0, 1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Batch(benchmark::State& state) {
    program_benchmark(state, "/A");
}
BENCHMARK(BM_Batch)->DenseRange(0, 1)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- Sentence by sentence -------------------------------------------------------------

// The sentences of a text as the reader ends them (at ". ! ? : ;"), with
// their number of words.
std::vector<std::pair<std::string, int>> sentences_of(const std::string& text) {
    std::vector<std::pair<std::string, int>> found;
    std::string sentence;
    int words = 0;
    bool in_word = false;
    for (char c : text) {
        sentence += c == '\n' || c == '\r' ? ' ' : c;
        bool is_word = word_byte(static_cast<unsigned char>(c));
        if (is_word && !in_word) ++words;
        in_word = is_word;
        if (std::strchr(".!?:;", c) != nullptr) {
            if (words > 0) found.emplace_back(sentence, words);
            sentence.clear();
            words = 0;
        }
    }
    return found;
}

ej::Translator* open_translator() {
    ej::Config config;
    std::memset(&config, 0, sizeof config);
    const auto& dictionaries = setup().dictionaries;
    config.dict_count = static_cast<std::int16_t>(dictionaries.size());
    for (std::size_t i = 0; i < dictionaries.size(); ++i) {
        std::snprintf(config.dict_name[i], sizeof config.dict_name[i], "D%zu", i);
        config.ems_units[i] = static_cast<std::int16_t>(dictionaries[i].units);
    }
    if (chdir(setup().folder.c_str()) != 0) return nullptr;
    ej::Translator* t = ej::new_translator(ej::batch);
    if (ej::open_dictionaries(t, &config) != 0) {
        ej::free_translator(t);
        return nullptr;
    }
    return t;
}

// The sentences of every text, each with its number of words.
std::vector<std::pair<std::string, int>> all_sentences() {
    std::vector<std::pair<std::string, int>> all;
    for (const std::string& text : setup().texts) {
        auto part = sentences_of(ej::bench::read_file(setup().folder + "/" + text));
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Milliseconds the translator takes over one sentence.
double translation_ms(ej::Translator* t, const std::string& sentence) {
    double start = now();
    std::string japanese = ej::translate_sentence(t, sentence.c_str());
    benchmark::DoNotOptimize(japanese.data());
    return seconds_since(start) * 1000.0;
}

struct Timed {
    double ms;
    int words;
    std::string text;
};

void BM_Sentences(benchmark::State& state) {
    if (!setup().ready) return state.SkipWithError("no dictionaries or texts");
    ej::Translator* t = open_translator();
    if (t == nullptr) return state.SkipWithError("the dictionaries did not open");
    const std::vector<std::pair<std::string, int>> all = all_sentences();
    std::vector<Timed> timed;
    for (auto _ : state) {
        timed.clear();
        for (const auto& [sentence, words] : all) {
            timed.push_back(Timed{translation_ms(t, sentence), words, sentence});
        }
    }
    ej::free_translator(t);
    std::sort(timed.begin(), timed.end(),
              [](const Timed& a, const Timed& b) { return a.ms > b.ms; });
    static bool shown = false;
    if (!shown) {
        shown = true;
        std::fprintf(stderr, "the ten slowest sentences:\n");
        for (std::size_t i = 0; i < timed.size() && i < 10; ++i)
            std::fprintf(stderr, "%8.3f ms %3d words  %.70s\n", timed[i].ms, timed[i].words,
                         timed[i].text.c_str());
    }
    state.counters["sentences"] = static_cast<double>(all.size());
    state.counters["max_ms"] = timed.empty() ? 0.0 : timed.front().ms;
}
BENCHMARK(BM_Sentences)->Iterations(1)->Unit(benchmark::kMillisecond);

// Mean milliseconds per word of the sentences with first to last words.
double cost_per_word(ej::Translator* t, const std::vector<std::pair<std::string, int>>& all,
                     int first, int last, int* count) {
    double ms = 0;
    long words = 0;
    *count = 0;
    for (const auto& [sentence, n] : all) {
        if (n < first || n > last) continue;
        ms += translation_ms(t, sentence);
        words += n;
        ++*count;
    }
    return words == 0 ? 0.0 : ms / static_cast<double>(words);
}

void BM_LongSentences(benchmark::State& state) {
    if (!setup().ready) return state.SkipWithError("no dictionaries or texts");
    ej::Translator* t = open_translator();
    if (t == nullptr) return state.SkipWithError("the dictionaries did not open");
    const std::vector<std::pair<std::string, int>> all = all_sentences();
    double short_cost = 0, long_cost = 0;
    int short_count = 0, long_count = 0;
    for (auto _ : state) {
        short_cost = cost_per_word(t, all, 8, 12, &short_count);
        long_cost = cost_per_word(t, all, 70, 90, &long_count);
    }
    ej::free_translator(t);
    state.counters["short_sentences"] = short_count;
    state.counters["long_sentences"] = long_count;
    state.counters["short_us_per_word"] = short_cost * 1000.0;
    state.counters["long_us_per_word"] = long_cost * 1000.0;
    state.counters["long_over_short"] = short_cost > 0 ? long_cost / short_cost : 0.0;
}
BENCHMARK(BM_LongSentences)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
