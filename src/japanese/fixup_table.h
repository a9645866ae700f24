// The final fix-up pairs: seams between separately generated pieces of a
// sentence and their repair, in the order they are tried. No replacement is
// longer than its pattern, so a repair never lengthens the text.
#pragma once

#include <cstddef>

namespace ej {

struct FixupPair {
    const char* pattern;
    const char* replacement;
};

inline constexpr std::size_t fixup_count = 13;

// clang-format off
inline constexpr FixupPair fixup_table[fixup_count] = {
    /*  1 */ {"なである",   "である"},
    /*  2 */ {"なであった", "であった"},
    /*  3 */ {"なでない",   "でない"},
    /*  4 */ {"のでない",   "ではない"},
    /*  5 */ {"いでない",   "くない"},
    /*  6 */ {"もを",       "も"},
    /*  7 */ {"だれもに",   "だれにも"},
    /*  8 */ {"だれもは",   "だれも"},
    /*  9 */ {"にであった", ""},  // the pattern is removed
    /* 10 */ {"ぶさせ",     "ばせ"},
    /* 11 */ {"れたした",   "れた"},
    /* 12 */ {"た、",       "て、"},
    /* 13 */ {"、、",       "、"},  // two margins that each end in 、
};
// clang-format on

}  // namespace ej
