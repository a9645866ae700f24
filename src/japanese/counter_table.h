// Counters chosen by the counted noun's Japanese: things that Japanese counts
// with a counter of their own (3冊の本, 2台の車, 5枚の紙). A noun not listed
// here is counted by its attributes: 人 for people, 匹 for animals, nothing for
// a unit, 個 for anything else.
#pragma once

#include <cstddef>

namespace ej {

struct CounterPair {
    const char* noun;     // the noun's Japanese, as the dictionary gives it
    const char* counter;  // its counter, followed by の before the noun
};

// clang-format off
inline constexpr CounterPair counter_table[] = {
    // bound volumes
    {"本",         "冊"},
    {"雑誌",       "冊"},
    {"辞書",       "冊"},
    {"ノート",     "冊"},
    {"小説",       "冊"},
    // machines and vehicles
    {"車",         "台"},
    {"自動車",     "台"},
    {"自転車",     "台"},
    {"バス",       "台"},
    {"トラック",   "台"},
    {"コンピュータ", "台"},
    {"コンピューター", "台"},
    {"テレビ",     "台"},
    {"ピアノ",     "台"},
    // flat things
    {"紙",         "枚"},
    {"切手",       "枚"},
    {"写真",       "枚"},
    {"切符",       "枚"},
    {"シャツ",     "枚"},
    {"皿",         "枚"},
    // long things
    {"鉛筆",       "本"},
    {"ペン",       "本"},
    {"木",         "本"},
    {"傘",         "本"},
    {"瓶",         "本"},
    // birds, houses, letters
    {"鳥",         "羽"},
    {"家",         "軒"},
    {"手紙",       "通"},
};
// clang-format on

inline constexpr std::size_t counter_count = sizeof counter_table / sizeof counter_table[0];

}  // namespace ej
