// One dictionary entry described by the fields a test or benchmark cares
// about, and the record made from it (every other field zero). Free of the
// test framework, so that benchmarks use it too.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "dict/dict.h"

namespace ej::test {

// Part of speech, codes (at most four), Japanese text (for a verb the class
// digit first) and attribute word (or verb type).
struct EntrySpec {
    int pos;
    std::vector<int> codes;
    const char* japanese = "";
    std::uint16_t attr = 0;
};

inline DictEntry entry_of(const EntrySpec& wanted) {
    DictEntry entry;
    std::memset(&entry, 0, sizeof entry);
    entry.pos = static_cast<std::int16_t>(wanted.pos);
    entry.attr = wanted.attr;
    for (std::size_t i = 0; i < wanted.codes.size() && i < 4; ++i)
        entry.codes[i] = static_cast<std::uint8_t>(wanted.codes[i]);
    std::strncpy(entry.japanese, wanted.japanese, sizeof entry.japanese - 1);
    return entry;
}

}  // namespace ej::test
