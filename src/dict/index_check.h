// Soundness checks of a dictionary index, shared by the loader (which refuses
// an index that would make the program read or write outside its blocks) and
// the dictionary tool's verify command (which checks every tree invariant).
#pragma once

#include <cstdint>
#include <string>

#include "dict/dict.h"

namespace ej {

// Gives the 65,518 bytes of block b (b is a block number the check has found
// within 0 to last_block). The pointer is valid until the next call.
typedef const IndexBlock* (*BlockFetch)(std::int16_t b, void* context);

enum CheckLevel {
    // What the program relies on not to go astray: header values, slot counts,
    // terminated keys, child and parent numbers, two levels of equal depth,
    // offsets of whole records inside the data file.
    check_structure,
    // All of that and the order of keys within and across blocks, at least
    // 862 slots in every non-root block, offsets at multiples of 78.
    check_everything,
};

// 1 when the index is sound at the level; otherwise 0 with a Japanese
// description (Shift-JIS, no line feed) of the first fault found.
int check_index(const DictHeader& header, BlockFetch fetch, void* context, std::uint64_t data_bytes,
                CheckLevel level, std::string* fault);

// The number of slots in the tree, for a sound index.
long count_slots(const DictHeader& header, BlockFetch fetch, void* context);

}  // namespace ej
