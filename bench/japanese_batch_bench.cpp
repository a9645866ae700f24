// Batch translation of a large English text into an output file with the
// default dictionary: sentences per second. The screen output of the run goes
// to a file, as when a batch run is logged.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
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

constexpr std::size_t text_bytes = 256u << 10;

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

bool copy_file(const std::string& from, const std::string& to) {
    std::string bytes = read_file(from);
    if (bytes.empty()) return false;
    std::FILE* file = std::fopen(to.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

// English prose: simple sentences in the words of the core lexicon, mixed
// with the system's license texts when present; repeated to the size wanted.
std::string english_text() {
    std::string source =
        "The boy reads a book. She did not go to school yesterday. Can you see the dog? "
        "My father is a teacher. They will play tennis in the park. The old man gave the "
        "girl an apple. I have lived in this town for three years. He runs fast.\n";
    const char* folder = "/usr/share/common-licenses";
    if (DIR* dir = opendir(folder)) {
        std::vector<std::string> names;
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] != '.') names.push_back(entry->d_name);
        }
        closedir(dir);
        for (const std::string& name : names) {
            source += read_file(std::string(folder) + "/" + name).substr(0, 16384);
        }
    }
    std::string text;
    while (text.size() < text_bytes) text += source + "\n";
    return text;
}

int count_sentences(const std::string& input) {
    std::FILE* file = std::fopen(input.c_str(), "r");
    Sentence sentence{nullptr, nullptr};
    char end_mark = 0;
    int count = 0;
    while (read_sentence(file, &sentence, &end_mark) == 1) {
        if (sentence.first != nullptr) count++;
        free_words(sentence.first);
        sentence = Sentence{nullptr, nullptr};
    }
    std::fclose(file);
    return count;
}

// The folder of the default dictionary: dict/ beside bench/ in the build tree.
std::string default_dictionary() {
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "";
    exe[n] = '\0';
    std::string path = exe;
    path = path.substr(0, path.rfind('/'));  // build/bench
    path = path.substr(0, path.rfind('/'));  // build
    return path + "/dict/EJDIC";
}

struct Fixture {
    std::string folder;
    std::string input;
    std::string output;
    std::string screen;
    int sentences = 0;
    bool ready = false;

    Fixture() {
        char name[] = "/tmp/ejjXXXXXX";
        folder = mkdtemp(name);
        input = folder + "/in.txt";
        output = folder + "/out.txt";
        screen = folder + "/screen.txt";
        std::string text = english_text();
        std::FILE* file = std::fopen(input.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);

        std::string source = default_dictionary();
        std::string base = folder + "/EJDIC";
        if (!copy_file(source + ".DBA", base + ".DBA") ||
            !copy_file(source + ".DBB", base + ".DBB")) {
            return;
        }
        reset_program_state();
        reset_dict_state();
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
        sentences = count_sentences(input);
        ready = true;
    }
    ~Fixture() {
        if (ready) {
            close_data_files();
            pager.handle_name[6] = '0';
            release_memory();
        }
        std::string command = "rm -rf '" + folder + "'";
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "could not remove %s\n", folder.c_str());
    }
};

void BM_BatchTranslation(benchmark::State& state) {
    Fixture fixture;
    if (!fixture.ready) {
        state.SkipWithError("the default dictionary (build/dict/EJDIC) is missing");
        return;
    }
    program.run_mode = batch;
    // The run's screen output goes to a file for the whole measurement.
    std::fflush(stdout);
    int saved_stdout = dup(STDOUT_FILENO);
    int screen = open(fixture.screen.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(screen, STDOUT_FILENO);
    for (auto _ : state) {
        translate_file(fixture.input.c_str(), fixture.output.c_str());
        con_flush();
        state.PauseTiming();
        ftruncate(STDOUT_FILENO, 0);
        lseek(STDOUT_FILENO, 0, SEEK_SET);
        state.ResumeTiming();
    }
    dup2(saved_stdout, STDOUT_FILENO);
    close(saved_stdout);
    close(screen);

    // Every sentence gave one line of output.
    std::string written = read_file(fixture.output);
    int lines = 0;
    for (char c : written) lines += c == '\n';
    if (lines != fixture.sentences) state.SkipWithError("the output lacks lines");
    state.counters["sentences_per_second"] = benchmark::Counter(
        static_cast<double>(fixture.sentences) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
    state.counters["sentences"] = fixture.sentences;
    state.counters["text_bytes"] = static_cast<double>(text_bytes);
}
BENCHMARK(BM_BatchTranslation)->Unit(benchmark::kMillisecond);

}  // namespace
