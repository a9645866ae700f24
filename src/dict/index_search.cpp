// Index search and the cursor: key order, search in one dictionary and
// across the dictionaries, stepping forward and back in key order.
#include <cstring>

#include "dict/dict.h"

namespace ej {

int compare_keys(const char* a, const char* b) {
    for (int i = 0;; ++i) {
        auto x = static_cast<signed char>(a[i]);
        auto y = static_cast<signed char>(b[i]);
        if (x != y) return x - y;
        if (x == 0) return 0;
    }
}

namespace {

// The search text as a key field: its first key_bytes bytes, zero-filled
// after its end. Only those bytes can decide an order against a key, whose
// zero comes at byte 31 at the latest.
struct PaddedText {
    alignas(8) char bytes[key_bytes];
};

PaddedText padded(const char* text) {
    PaddedText p{};
    for (int i = 0; i < key_bytes && text[i] != 0; ++i) p.bytes[i] = text[i];
    return p;
}

// compare_keys of a key slot and a padded text, eight bytes at a time: the
// first byte that differs or ends the text decides, as in the byte loop.
int compare_slot(const char* key, const PaddedText& text) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    for (int i = 0; i < key_bytes; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, key + i, 8);
        std::memcpy(&y, text.bytes + i, 8);
        // The lowest byte flagged here is the text's first zero byte (bits
        // above it may be false flags, never bits below).
        const std::uint64_t ends = (y - ones) & ~y & highs;
        const std::uint64_t stop = (x ^ y) | ends;
        if (stop == 0) continue;
        const int at = __builtin_ctzll(stop) / 8;
        auto a = static_cast<signed char>(key[i + at]);
        auto b = static_cast<signed char>(text.bytes[i + at]);
        return a - b;  // 0 when both end here
    }
    return 0;
}

// The first slot of the block whose key is not before the text (the count when
// every key is before it), found by halving: the keys of a block are in order.
int first_slot_not_before(const IndexBlock* block, const char* text) {
    const PaddedText key_text = padded(text);
    int low = 0, high = block->count;
    while (low < high) {
        int middle = low + (high - low) / 2;
        if (compare_slot(block->keys[middle], key_text) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

}  // namespace

int find_in_index(const char* text, IndexPosition* position) {
    std::int16_t b = dict_state.header[dict_state.current].root_block;
    while (b != no_block) {
        make_resident(b);
        const IndexBlock* block = resident_block();
        int i = first_slot_not_before(block, text);
        if (i < block->count && compare_keys(block->keys[i], text) == 0) {
            position->block = b;
            position->slot = static_cast<std::int16_t>(i);
            return 1;
        }
        b = block->children[i];
    }
    return 0;
}

int seek_key(const char* text, IndexPosition* position) {
    std::int16_t b = dict_state.header[dict_state.current].root_block;
    if (b == no_block) return 0;
    IndexPosition found{no_block, 0};
    IndexPosition last{no_block, 0};
    while (b != no_block) {
        make_resident(b);
        const IndexBlock* block = resident_block();
        int i = first_slot_not_before(block, text);
        // Every key left of slot i is before the text, every key from it on
        // is not: the first such key is in child i or, when that child holds
        // none, slot i itself.
        if (i < block->count) found = IndexPosition{b, static_cast<std::int16_t>(i)};
        if (block->count > 0) last = IndexPosition{b, static_cast<std::int16_t>(block->count - 1)};
        b = block->children[i];
    }
    if (found.block != no_block) {
        *position = found;
        make_resident(found.block);
        return 1;
    }
    // Every key is before the text: the last key of the index is the last
    // slot of its rightmost leaf.
    if (last.block != no_block) {
        *position = last;
        make_resident(last.block);
    }
    return 0;
}

int find_key(const char* text, DictPosition* position) {
    for (int d = 0; d < program.dict_count && d < max_dicts && dict_state.header[d].word_count != 0;
         ++d) {
        select_dictionary(d);
        IndexPosition found;
        if (find_in_index(text, &found)) {
            position->dict = static_cast<std::int16_t>(d);
            position->block = found.block;
            position->slot = found.slot;
            return 1;
        }
    }
    dict_state.current = 0;
    return 0;
}

int next_position(IndexPosition* position) {
    const std::int16_t b = position->block, s = position->slot;
    make_resident(b);
    std::int16_t r = resident_block()->children[s + 1];
    if (r != no_block) {
        make_resident(r);
        while (resident_block()->children[0] != no_block) {
            r = resident_block()->children[0];
            make_resident(r);
        }
        *position = IndexPosition{r, 0};
        return 1;
    }
    const IndexBlock* block = resident_block();
    if (s + 1 < block->count) {
        position->slot = static_cast<std::int16_t>(s + 1);
        return 1;
    }
    if (s + 1 != block->count) return 0;
    std::int16_t p = block->parent;
    if (p == no_block) return 0;
    make_resident(p);
    const IndexBlock* parent = resident_block();
    for (int j = 0; j < parent->count; ++j) {
        if (parent->children[j] == b) {
            *position = IndexPosition{p, static_cast<std::int16_t>(j)};
            return 1;
        }
    }
    return 0;  // b is the parent's last child: it holds the last keys
}

int prev_position(IndexPosition* position) {
    const std::int16_t b = position->block, s = position->slot;
    make_resident(b);
    std::int16_t l = resident_block()->children[s];
    if (l != no_block) {
        make_resident(l);
        while (resident_block()->children[resident_block()->count] != no_block) {
            l = resident_block()->children[resident_block()->count];
            make_resident(l);
        }
        *position = IndexPosition{l, static_cast<std::int16_t>(resident_block()->count - 1)};
        return 1;
    }
    if (s - 1 >= 0) {
        position->slot = static_cast<std::int16_t>(s - 1);
        return 1;
    }
    std::int16_t p = resident_block()->parent;
    if (p == no_block) return 0;
    make_resident(p);
    const IndexBlock* parent = resident_block();
    for (int j = 1; j <= parent->count; ++j) {
        if (parent->children[j] == b) {
            *position = IndexPosition{p, static_cast<std::int16_t>(j - 1)};
            return 1;
        }
    }
    return 0;  // b is the parent's first child: it holds the first keys
}

const char* position_key(IndexPosition position) {
    make_resident(position.block);
    return resident_block()->keys[position.slot];
}

std::uint32_t position_offset(IndexPosition position) {
    make_resident(position.block);
    return resident_block()->offsets[position.slot];
}

}  // namespace ej
