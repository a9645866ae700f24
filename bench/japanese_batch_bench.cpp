// Batch translation of a large English text into an output file with the
// default dictionary: sentences per second. The screen output of the run goes
// to a file, as when a batch run is logged.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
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

constexpr std::size_t text_bytes = 256u << 10;

// English prose: simple sentences in the words of the core lexicon, mixed
// with the system's license texts when present; repeated to the size wanted.
std::string english_text() {
    std::string source =
        "The boy reads a book. She did not go to school yesterday. Can you see the dog? "
        "My father is a teacher. They will play tennis in the park. The old man gave the "
        "girl an apple. I have lived in this town for three years. He runs fast.\n";
    source += bench::license_texts(16384);
    std::string text;
    while (text.size() < text_bytes) text += source + "\n";
    return text;
}

int count_sentences(const std::string& input) {
    int count = 0;
    bench::each_sentence(input, [&](Sentence& sentence) {
        if (sentence.first != nullptr) count++;
    });
    return count;
}

struct Fixture {
    std::string folder;
    std::string input;
    std::string output;
    std::string screen;
    int sentences = 0;
    bool ready = false;

    Fixture() {
        folder = bench::make_scratch_folder();
        input = folder + "/in.txt";
        output = folder + "/out.txt";
        screen = folder + "/screen.txt";
        bench::write_file(input, english_text());

        std::string source = bench::default_dictionary();
        std::string base = folder + "/EJDIC";
        if (!bench::copy_file(source + ".DBA", base + ".DBA") ||
            !bench::copy_file(source + ".DBB", base + ".DBB")) {
            return;
        }
        reset_program_state();
        reset_dict_state();
        if (!bench::load_one_dictionary(base, 64)) return;
        sentences = count_sentences(input);
        ready = true;
    }
    ~Fixture() {
        if (ready) bench::release_one_dictionary();
        bench::remove_scratch_folder(folder);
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
    std::string written = bench::read_file(fixture.output);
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
