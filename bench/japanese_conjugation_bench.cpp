// verb_form calls per second over every combination of the flags it reads,
// for a verb of each conjugation class.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "japanese/japanese.h"

namespace {

// The bits verb_form reads: eight in verb_flags, two in clause_flags.
constexpr std::uint16_t verb_bits[] = {
    ej::ClauseFlags::causative,   ej::ClauseFlags::passive,    ej::ClauseFlags::negative,
    ej::ClauseFlags::potential,   ej::ClauseFlags::permission, ej::ClauseFlags::obligation,
    ej::ClauseFlags::possibility, ej::ClauseFlags::certainty,
};
constexpr std::uint16_t clause_bits[] = {ej::ClauseFlags::past, ej::ClauseFlags::imperative};
// One bit for each of the eight verb_bits and two clause_bits, so 1024 values; a flag added to
// either array needs this shift and the loop bounds in flags_of raised with it.
constexpr unsigned combinations = 1u << 10;

// Bits 0 to 7 of the number pick from verb_bits and bits 8 and 9 from clause_bits: 258 (256 + 2)
// gives passive and past.
ej::ClauseFlags flags_of(unsigned combination) {
    ej::ClauseFlags flags;
    for (unsigned i = 0; i < 8; ++i) {
        if (combination & (1u << i)) flags.verb_flags |= verb_bits[i];
    }
    for (unsigned i = 0; i < 2; ++i) {
        if (combination & (1u << (8 + i))) flags.clause_flags |= clause_bits[i];
    }
    return flags;
}

void BM_VerbFormEveryFlagCombination(benchmark::State& state) {
    const char* verbs[] = {"0である", "1書く", "1泳ぐ", "2食べる", "3来る", "4勉強する"};
    ej::ClauseFlags all[combinations];
    // Built ahead of the timed loop, so that flags_of adds nothing to the measurement.
    for (unsigned c = 0; c < combinations; ++c) all[c] = flags_of(c);
    ej::ConjugationArea area;
    std::int64_t calls = 0;
    for (auto _ : state) {
        for (const char* verb : verbs) {
            for (const ej::ClauseFlags& flags : all) {
                // Setting the input is inside the timed loop, so its cost counts in each call.
                ej::set_conjugation_input(&area, verb);
                ej::verb_form(&area, &flags);
                benchmark::DoNotOptimize(area.result[0]);
                ++calls;
            }
        }
    }
    // The total over all iterations, 6 verbs times 1024 combinations or 6144 calls in each.
    state.SetItemsProcessed(calls);
}
BENCHMARK(BM_VerbFormEveryFlagCombination);

void BM_AdverbialForm(benchmark::State& state) {
    const char* words[] = {"速い", "静かな", "静かだ", "偶然の", "とても"};
    ej::ConjugationArea area;
    std::int64_t calls = 0;
    for (auto _ : state) {
        // No flags here, so one iteration is just five calls.
        for (const char* word : words) {
            ej::set_conjugation_input(&area, word);
            ej::adverbial_form(&area);
            // Keeps the compiler from discarding a result nobody reads.
            benchmark::DoNotOptimize(area.result[0]);
            ++calls;
        }
    }
    state.SetItemsProcessed(calls);
}
BENCHMARK(BM_AdverbialForm);

}  // namespace
