// Soundness checks of a dictionary index.
#include "dict/index_check.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace ej {

namespace {

bool valid_block_number(std::int16_t b, std::int16_t last_block) {
    return b >= 0 && b % 4 == 0 && b <= last_block;
}

int fail(std::string* fault, const char* format, ...) __attribute__((format(printf, 2, 3)));
int fail(std::string* fault, const char* format, ...) {
    char text[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (fault) *fault = text;
    return 0;
}

// Copies what is significant in a block: its count, the slots in use, their
// children and the parent.
void copy_used_part(IndexBlock* to, const IndexBlock* from) {
    int count = from->count < 0 ? 0 : from->count > max_slots ? max_slots : from->count;
    to->count = from->count;
    std::memcpy(to->keys, from->keys, std::size_t(count) * key_bytes);
    const auto* in = reinterpret_cast<const std::uint8_t*>(from);
    auto* out = reinterpret_cast<std::uint8_t*>(to);
    std::memcpy(out + offsetof(IndexBlock, offsets), in + offsetof(IndexBlock, offsets),
                std::size_t(count) * 4);
    std::memcpy(out + offsetof(IndexBlock, children), in + offsetof(IndexBlock, children),
                std::size_t(count + 1) * 2);
    to->parent = from->parent;
}

// A zero byte anywhere in the key's 32 bytes, tested eight bytes at a time.
bool terminated(const char* key) {
    static_assert(key_bytes % 8 == 0);
    constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    for (int at = 0; at < key_bytes; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, key + at, 8);
        if ((word - ones) & ~word & highs) return true;
    }
    return false;
}

// The zero bytes of 16 bytes of a key, as bits.
#if defined(__SSE2__)
int zero_bits(const char* bytes) {
    const __m128i got = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(got, _mm_setzero_si128()));
}
#endif

// True when every slot in use has a terminated key and a whole record inside
// the data file: what check_slots tests at the structure level, in one pass
// over the keys and one over the offsets, telling nothing of where a fault
// is (check_slots finds the first one).
bool slots_sound(const IndexBlock* block, std::uint64_t data_bytes) {
    const int count = block->count;
    if (count < 0 || count > max_slots) return false;
    // A key whose last byte is zero is terminated; only the others (a key of
    // 31 bytes, or bytes left after a key's zero) are searched for a zero.
    bool terminated_all = true;
    for (int i = 0; i < count; ++i) {
        const char* key = block->keys[i];
        if (key[key_bytes - 1] == 0) continue;
#if defined(__SSE2__)
        terminated_all &= (zero_bits(key) | zero_bits(key + 16)) != 0;
#else
        terminated_all &= terminated(key);
#endif
    }
    if (!terminated_all) return false;
    const auto* offsets =
        reinterpret_cast<const std::uint8_t*>(block) + offsetof(IndexBlock, offsets);
    std::uint32_t highest = 0;
    for (int i = 0; i < count; ++i) {
        std::uint32_t offset;
        std::memcpy(&offset, offsets + 4 * i, 4);
        highest = offset > highest ? offset : highest;
    }
    return count == 0 || std::uint64_t{highest} + entry_bytes <= data_bytes;
}

// True when every child of a block with 1 to 1,724 slots is no_block, tested
// as bytes against a row of no_block values.
bool all_leaves(const IndexBlock* block) {
    static const struct NoChildren {
        std::int16_t children[max_slots + 1];
        NoChildren() {
            for (std::int16_t& c : children) c = no_block;
        }
    } none;
    const auto* children =
        reinterpret_cast<const std::uint8_t*>(block) + offsetof(IndexBlock, children);
    return std::memcmp(children, none.children, std::size_t(block->count + 1) * 2) == 0;
}

// What a check needs of one block besides its own slots: the root's
// separators around it, when it is a child.
struct Bounds {
    const char* low;   // every key at or after this one, or null
    const char* high;  // every key at or before this one, or null
};

// Checks one block's own slots; children are looked at by the caller.
int check_slots(const IndexBlock* block, std::int16_t b, std::uint64_t data_bytes, CheckLevel level,
                Bounds bounds, std::string* fault) {
    if (level == check_structure && slots_sound(block, data_bytes)) return 1;
    for (int i = 0; i < block->count; ++i) {
        if (!terminated(block->keys[i]))
            return fail(fault, "ブロック %d のスロット %d のキーが終わっていません", b, i);
        std::uint32_t offset = block->offsets[i];
        if (std::uint64_t{offset} + entry_bytes > data_bytes)
            return fail(fault, "ブロック %d のスロット %d の位置 %u がデータ・ファイルの外です", b,
                        i, offset);
        if (level == check_everything) {
            if (offset % entry_bytes != 0)
                return fail(fault, "ブロック %d のスロット %d の位置 %u が78の倍数ではありません",
                            b, i, offset);
            if (i > 0 && compare_keys(block->keys[i - 1], block->keys[i]) > 0)
                return fail(fault, "ブロック %d のスロット %d のキーが順序どおりではありません", b,
                            i);
        }
    }
    if (level == check_everything && block->count > 0) {
        if (bounds.low && compare_keys(block->keys[0], bounds.low) < 0)
            return fail(fault, "ブロック %d の先頭のキーが親のキーより前です", b);
        if (bounds.high && compare_keys(block->keys[block->count - 1], bounds.high) > 0)
            return fail(fault, "ブロック %d の末尾のキーが親のキーより後です", b);
    }
    return 1;
}

int check_count(const IndexBlock* block, std::int16_t b, bool root, CheckLevel level,
                std::string* fault) {
    if (block->count < 1 || block->count > max_slots)
        return fail(fault, "ブロック %d のスロット数 %d が範囲外です", b, block->count);
    if (!root && level == check_everything && block->count < min_slots)
        return fail(fault, "ブロック %d のスロット数 %d が862未満です", b, block->count);
    return 1;
}

}  // namespace

int check_index(const DictHeader& header, BlockFetch fetch, void* context, std::uint64_t data_bytes,
                CheckLevel level, std::string* fault) {
    const std::int16_t root = header.root_block, last = header.last_block;
    if (last != no_block && !valid_block_number(last, last))
        return fail(fault, "見出しの最終ブロック番号 %d が正しくありません", last);
    if (root != no_block && !valid_block_number(root, last))
        return fail(fault, "見出しの根ブロック番号 %d が正しくありません", root);
    if (root == no_block) return 1;

    // The root's children and separators are kept in a copy, since only one
    // block can be looked at at a time.
    auto* top = static_cast<IndexBlock*>(checked_alloc(sizeof(IndexBlock)));
    copy_used_part(top, fetch(root, context));
    struct Release {
        IndexBlock* block;
        ~Release() { std::free(block); }
    } release{top};

    if (top->parent != no_block)
        return fail(fault, "根ブロック %d の親番号 %d が正しくありません", root, top->parent);
    if (!check_count(top, root, true, level, fault)) return 0;
    if (!check_slots(top, root, data_bytes, level, Bounds{nullptr, nullptr}, fault)) return 0;

    const int count = top->count;
    if (top->children[0] == no_block) {
        for (int i = 1; i <= count; ++i)
            if (top->children[i] != no_block)
                return fail(fault, "ブロック %d の子 %d が葉の深さを揃えていません", root, i);
        return 1;
    }
    std::vector<bool> seen(static_cast<std::size_t>(last / 4 + 1), false);
    seen[static_cast<std::size_t>(root / 4)] = true;
    for (int i = 0; i <= count; ++i) {
        std::int16_t c = top->children[i];
        if (!valid_block_number(c, last))
            return fail(fault, "ブロック %d の子 %d の番号 %d が範囲外です", root, i, c);
        if (seen[static_cast<std::size_t>(c / 4)])
            return fail(fault, "ブロック %d が二度使われています", c);
        seen[static_cast<std::size_t>(c / 4)] = true;
    }
    for (int i = 0; i <= count; ++i) {
        std::int16_t c = top->children[i];
        const IndexBlock* child = fetch(c, context);
        if (child->parent != root)
            return fail(fault, "ブロック %d の親番号 %d が正しくありません", c, child->parent);
        if (!check_count(child, c, false, level, fault)) return 0;
        if (!all_leaves(child)) return fail(fault, "ブロック %d に三段目の子があります", c);
        Bounds bounds{i > 0 ? top->keys[i - 1] : nullptr, i < count ? top->keys[i] : nullptr};
        if (!check_slots(child, c, data_bytes, level, bounds, fault)) return 0;
    }
    return 1;
}

long count_slots(const DictHeader& header, BlockFetch fetch, void* context) {
    if (header.root_block == no_block) return 0;
    const IndexBlock* top = fetch(header.root_block, context);
    long total = top->count;
    int count = top->count;
    if (top->children[0] == no_block) return total;
    std::vector<std::int16_t> children;
    for (int i = 0; i <= count; ++i) children.push_back(top->children[i]);
    for (std::int16_t c : children) total += fetch(c, context)->count;
    return total;
}

}  // namespace ej
