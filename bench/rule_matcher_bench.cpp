// Rule matcher speed: every phrase rule (keys 20 to 29) tried at each word of
// a sentence whose words have several senses each, so that tests select one
// sense after another through the dictionary index.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/base.h"
#include "bench_support.h"
#include "dict/dict.h"
#include "english/english.h"
#include "platform/ems.h"
#include "support/entry_spec.h"
#include "syntax/syntax.h"

namespace ej {
namespace {

using test::entry_of;
using test::EntrySpec;

// A sentence of 24 words registered in dictionary 0, three senses for most.
struct Setting {
    Sentence sentence{};

    // The resets come before anything is registered, because the dictionary, expanded-memory,
    // program and syntax state are global and may still hold what an earlier benchmark left. The
    // words are then built in two passes: first every key is registered, then every word is looked
    // up.
    Setting() {
        reset_dict_state();
        ems_reset();
        reset_program_state();
        reset_syntax_state();
        program.run_mode = batch;
        bench::open_memory_dictionary(0, 16);

        const std::vector<std::pair<const char*, std::vector<EntrySpec>>> words = {
            {"the", {{2, {37}, "", 0}}},
            {"old", {{4, {}, "古い", 0}, {1, {}, "老人", 2}}},
            {"man", {{1, {}, "男", 2}, {6, {75, 76}, "1を配置する", 3}}},
            {"that", {{4, {50}, "あの", 0}, {3, {41}, "あれ", 0x30}, {8, {91}, "こと", 0}}},
            {"saw", {{6, {77}, "2を見る", 3}, {1, {}, "のこぎり", 0x10}}},
            {"three", {{4, {51}, "3", 0}}},
            {"hundred", {{4, {51, 57}, "100", 0}}},
            {"big", {{4, {}, "大きい", 0}}},
            {"red", {{4, {}, "赤い", 0}, {1, {}, "赤", 0x20}}},
            {"books", {{1, {}, "本", 0x10}, {6, {76}, "1を予約する", 3}}},
            {"in", {{9, {}, "で", 0}, {5, {60}, "中に", 0}}},
            {"the", {{2, {37}, "", 0}}},
            {"park", {{1, {}, "公園", 0x210}, {6, {75}, "1を駐車する", 3}}},
            {"and", {{8, {90}, "と", 0}}},
            {"very", {{5, {60}, "非常な", 0}}},
            {"quickly", {{5, {60}, "速く", 0}}},
            {"ran", {{6, {77}, "1走る", 2}}},
            {"to", {{9, {95}, "に", 0}}},
            {"his", {{3, {40, 46}, "彼の", 2}, {3, {40, 48}, "彼のもの", 0x3E}}},
            {"new", {{4, {}, "新しい", 0}}},
            {"house", {{1, {}, "家", 0x210}, {6, {75}, "1を泊める", 3}}},
            {"with", {{9, {}, "と", 0}}},
            {"John", {{1, {}, "ジョン", 2}}},
            {"'s", {{0, {46, 48}, "", 0}}},
        };
        int n = 0;
        for (const auto& [text, senses] : words) {
            char key[32];
            // The running number makes each position's key unique. "the" occurs twice and becomes
            // "the#0" and "the#11", so each occurrence has an entry list of its own.
            std::snprintf(key, sizeof key, "%s#%d", text, n++);
            // The senses go in from last to first: for "old", 老人 is registered before 古い.
            for (auto it = senses.rbegin(); it != senses.rend(); ++it) {
                DictEntry entry = entry_of(*it);
                register_entry(key, &entry);
                // This counts senses, not words, so "old" adds two.
                ++dict_state.header[0].word_count;
            }
            append_word(text, static_cast<int>(std::strlen(text)), &sentence);
            // The node keeps the plain word as its text, but its key must be the numbered one for
            // the lookup below. The new key is a heap copy because the local buffer is overwritten
            // for the next word.
            std::free(sentence.last->sense->key);
            sentence.last->sense->key = append_text(nullptr, key);
        }
        // Positions are taken only from the finished index, so no later registration can alter
        // them.
        for (WordNode* w = sentence.first; w != nullptr; w = w->next) {
            DictPosition found{-4, -4, -4};
            // A key that is not found stops the program, since timing a word without its senses
            // would give a meaningless figure.
            if (find_key(w->sense->key, &found) != 1) std::abort();
            w->sense->dict = found.dict;
            w->sense->block = found.block;
            w->sense->slot = found.slot;
            // load_entries receives nothing but the node, so the position is stored in its sense
            // first.
            load_entries(w);
        }
    }
    ~Setting() {
        free_words(sentence.first);
        reset_dict_state();
        ems_reset();
        reset_program_state();
    }
};

void BM_PhraseRequestsAtEveryWord(benchmark::State& state) {
    Setting setting;
    WordRange range{nullptr, nullptr};
    for (auto _ : state) {
        int found = 0;
        for (WordNode* w = setting.sentence.first; w != nullptr; w = w->next) {
            // The global rule start and the range start are moved together, so both name the word
            // being tried.
            syntax.rule_start = w;
            range.start = w;
            // Fresh flags for each word keep one attempt from influencing the next.
            ClauseFlags flags;
            PhraseNode* phrase =
                match_category(&range, CategoryRequest{request_phrase, 30}, &flags);
            if (phrase != nullptr) {
                ++found;
                // The caller owns the returned tree. Freeing it here keeps memory level over many
                // iterations, and its cost is part of the measured time.
                free_phrase_tree(phrase);
            }
        }
        benchmark::DoNotOptimize(found);
    }
    // An item here is one word. The 24 must follow the length of the word list in Setting.
    state.SetItemsProcessed(state.iterations() * 24);
}
BENCHMARK(BM_PhraseRequestsAtEveryWord);

void BM_VerbGroupRequestsByCode(benchmark::State& state) {
    Setting setting;
    WordRange range{nullptr, nullptr};
    for (auto _ : state) {
        int matched = 0;
        for (WordNode* w = setting.sentence.first; w != nullptr; w = w->next) {
            for (int key = 11; key <= 17; ++key) {
                syntax.rule_start = w;
                ClauseFlags flags;
                if (match_category(&range,
                                   CategoryRequest{request_by_code, static_cast<std::int16_t>(key)},
                                   &flags))
                    ++matched;
            }
        }
        benchmark::DoNotOptimize(matched);
    }
    // An item here is one request: 24 words times the seven keys 11 to 17 make 168 per iteration.
    // The rate is therefore not comparable with the per-word rate of the other benchmark, and the
    // 7 must change with the key range.
    state.SetItemsProcessed(state.iterations() * 24 * 7);
}
BENCHMARK(BM_VerbGroupRequestsByCode);

}  // namespace
}  // namespace ej
