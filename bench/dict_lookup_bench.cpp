// Dictionary store speed: key lookups across three dictionaries, bulk
// registration of a generated word-data file, loading a 60-block index.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "dict/dict.h"
#include "platform/ems.h"
#include "platform/platform.h"
#include "support/random.h"

namespace ej {
namespace {

using test::Random;

// Word-like keys: "w" and a scrambled number, so that random order is easy.
std::string word(std::uint32_t n) {
    char key[16];
    std::snprintf(key, sizeof key, "w%07u", (n * 2654435761u) % 10000000u);
    return key;
}

void start_clean() {
    reset_dict_state();
    ems_reset();
    reset_program_state();
}

// Dictionary d in memory with its named pages and an anonymous data file.
void open_dictionary(int d, std::uint16_t units) {
    bench::open_memory_dictionary(d, static_cast<std::uint16_t>(units * 4));
}

// 1,000,000 lookups over three dictionaries of 20,000, 10,000 and 5,000 keys:
// each hit in the dictionary that holds it, and one lookup in eight a miss
// that searches all three.
void BM_FindKeyOverThreeDictionaries(benchmark::State& state) {
    start_clean();
    const int sizes[3] = {20000, 10000, 5000};
    std::vector<std::string> keys;
    std::uint32_t n = 0;
    for (int d = 0; d < 3; ++d) {
        open_dictionary(d, 40);
        for (int i = 0; i < sizes[d]; ++i, ++n) {
            keys.push_back(word(n));
            insert_key(keys.back().c_str(), n * 78u);
        }
        dict_state.header[d].word_count = sizes[d];
    }
    Random random{42};
    std::vector<std::string> probes;
    for (int i = 0; i < 4096; ++i)
        probes.push_back(i % 8 == 7 ? word(1000000 + i) : keys[random.next() % keys.size()]);
    const unsigned long maps_before = ems.map_calls;
    long found = 0, lookups = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000000; ++i) {
            DictPosition position;
            found += find_key(probes[i & 4095].c_str(), &position);
        }
        lookups += 1000000;
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(lookups);
    state.counters["mappings_per_lookup"] =
        static_cast<double>(ems.map_calls - maps_before) / static_cast<double>(lookups);
    start_clean();
}
BENCHMARK(BM_FindKeyOverThreeDictionaries)->Unit(benchmark::kMillisecond);

// register_file over 50,000 generated lines in random order into one
// dictionary of 99 units.
void BM_BulkRegistration(benchmark::State& state) {
    char folder[] = "/tmp/ejbenchXXXXXX";
    if (!mkdtemp(folder)) std::abort();
    const std::string words = std::string(folder) + "/WORDS.TXT";
    {
        std::FILE* file = std::fopen(words.c_str(), "w");
        for (std::uint32_t i = 0; i < 50000; ++i)
            std::fprintf(file, "%s;;x%u;\n", word(i).c_str(), i);
        std::fclose(file);
    }
    DictEntry noun = {};
    noun.pos = pos_noun;
    noun.attr = attr_inanimate;
    std::string console;
    long entries = 0;
    int blocks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        start_clean();
        open_dictionary(0, 99);
        console.clear();
        console_capture(&console);
        state.ResumeTiming();
        entries += register_file(words.c_str(), &noun);
        state.PauseTiming();
        console_capture(nullptr);
        blocks = dict_state.header[0].last_block / 4 + 1;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(entries);
    state.counters["blocks"] = blocks;
    start_clean();
    std::remove(words.c_str());
    rmdir(folder);
}
BENCHMARK(BM_BulkRegistration)->Unit(benchmark::kMillisecond)->Iterations(5);

// load_dictionaries over one index of 60 blocks (a root over 59 leaves).
void BM_LoadSixtyBlocks(benchmark::State& state) {
    char folder[] = "/tmp/ejbenchXXXXXX";
    if (!mkdtemp(folder)) std::abort();
    const std::string base = std::string(folder) + "/B";
    start_clean();
    open_dictionary(0, 60);
    // Fill leaves in order: each split leaves 862 keys behind, so keep
    // inserting until 60 blocks are in use.
    std::uint32_t n = 0;
    char key[16];
    while (dict_state.header[0].last_block < 59 * 4) {
        std::snprintf(key, sizeof key, "k%07u", n);
        insert_key(key, 0);
        ++n;
    }
    dict_state.header[0].word_count = static_cast<std::int32_t>(n);
    if (!write_index_file(0, (base + ".DBA").c_str())) std::abort();
    {
        std::FILE* data = std::fopen((base + ".DBB").c_str(), "wb");
        DictEntry empty = {};
        std::fwrite(&empty, entry_bytes, 1, data);
        std::fclose(data);
    }
    Config config{};
    config.dict_count = 1;
    config.ems_units[0] = 60;
    char index_names[3][32] = {}, data_names[3][32] = {};
    std::snprintf(index_names[0], 32, "%s.DBA", base.c_str());
    std::snprintf(data_names[0], 32, "%s.DBB", base.c_str());
    for (auto _ : state) {
        state.PauseTiming();
        start_clean();
        program.dict_count = 1;
        state.ResumeTiming();
        load_dictionaries(index_names, data_names, &config);
    }
    state.SetItemsProcessed(state.iterations() * 60);
    state.counters["blocks"] = dict_state.header[0].last_block / 4 + 1;
    start_clean();
    std::remove((base + ".DBA").c_str());
    std::remove((base + ".DBB").c_str());
    rmdir(folder);
}
BENCHMARK(BM_LoadSixtyBlocks)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ej
