// Index search and the cursor: key order, search in one dictionary and
// across the dictionaries, stepping forward and back in key order.
#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "base/base.h"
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

// The padded form of a text whose strnlen(text, key_bytes) is `length`.
PaddedText padded(const char* text, std::size_t length) {
    PaddedText p{};
    std::memcpy(p.bytes, text, length);
    return p;
}

PaddedText padded(const char* text) {
    return padded(text, strnlen(text, key_bytes));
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
int first_slot_not_before(const IndexBlock* block, const PaddedText& key_text) {
    int low = 0, high = block->count;
    while (low < high) {
        int middle = low + (high - low) / 2;
        // The key compared next is one of two: both are fetched while this
        // one is compared, so that a search in a block not in cache waits
        // for one of its keys at a time at most, not for each in turn.
        const char* keys = block->keys[0];
        __builtin_prefetch(keys + key_bytes * (low + (middle - low) / 2));
        __builtin_prefetch(keys + key_bytes * (middle + 1 + (high - middle - 1) / 2));
        if (compare_slot(block->keys[middle], key_text) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// find_in_index, also telling the last block it made resident (no_block when
// the index is empty).
int search_index(const char* text, IndexPosition* position, std::int16_t* last) {
    std::int16_t b = dict_state.header[dict_state.current].root_block;
    *last = no_block;
    const PaddedText key_text = padded(text);
    while (b != no_block) {
        make_resident(b);
        *last = b;
        const IndexBlock* block = resident_block();
        int i = first_slot_not_before(block, key_text);
        if (i < block->count && compare_keys(block->keys[i], text) == 0) {
            position->block = b;
            position->slot = static_cast<std::int16_t>(i);
            return 1;
        }
        b = block->children[i];
    }
    return 0;
}

// The outcome of one search across the dictionaries, kept to answer the same
// text again: the position found (dict -1: none), the dictionaries the search
// selected (0 to last_dict) and the block it made resident last, in
// dictionary mapped_dict (-1: none).
struct Lookup {
    DictPosition found;
    std::int16_t last_dict;
    std::int16_t mapped_dict;
    std::int16_t mapped_block;
};

// A text searched before and what its search found and left.
struct KnownText {
    PaddedText text;
    std::uint64_t hash = 0;
    bool used = false;
    Lookup lookup{};
};

// Memory for the table of earlier searches. A table of 2 MB or more lies on
// 2 MB boundaries and is offered large pages: its cells are reached in no
// order, and with small pages nearly every probe would also miss the
// processor's cache of address translations.
template <typename T>
struct TableMemory {
    using value_type = T;
    static constexpr std::size_t large = std::size_t{2} << 20;
    TableMemory() = default;
    template <typename U>
    TableMemory(const TableMemory<U>&) {}
    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < large) return std::allocator<T>().allocate(n);
        void* got = std::aligned_alloc(large, (bytes + large - 1) / large * large);
        if (got == nullptr) throw std::bad_alloc();
        madvise(got, bytes, MADV_HUGEPAGE);
        return static_cast<T*>(got);
    }
    void deallocate(T* p, std::size_t n) {
        if (n * sizeof(T) < large)
            std::allocator<T>().deallocate(p, n);
        else
            std::free(p);
    }
    template <typename U>
    bool operator==(const TableMemory<U>&) const {
        return true;
    }
};
typedef std::vector<KnownText, TableMemory<KnownText>> KnownTexts;

// What the searches remembered depend on: the dictionaries open (their data
// files, headers and count), the translator's memory names and the changes
// made to any index since. A batch or spell-check run changes no index, so
// its words are looked up once each however often they are asked for; other
// modes search every time. The texts are kept in an open-addressed table.
struct LookupMemo {
    std::uint64_t changes = ~0ull;
    std::int16_t dict_count = -1;
    DictHeader header[max_dicts]{};
    std::FILE* data_file[max_dicts]{};
    char translator_name = 0;
    KnownTexts cells;
    std::size_t count = 0;
};
LookupMemo lookup_memo;
std::uint64_t index_changes = 0;

constexpr std::size_t first_known_cells = 1u << 12;
constexpr std::size_t max_known_cells = 1u << 18;

void forget_lookups() {
    lookup_memo.cells.assign(first_known_cells, KnownText{});
    lookup_memo.count = 0;
}

bool lookup_memo_usable() {
    if (program.run_mode != batch && program.run_mode != spell_check) return false;
    LookupMemo& m = lookup_memo;
    if (m.changes != index_changes || m.dict_count != program.dict_count ||
        std::memcmp(m.header, dict_state.header, sizeof m.header) != 0 ||
        std::memcmp(m.data_file, dict_state.data_file, sizeof m.data_file) != 0 ||
        m.translator_name != pager.handle_name[5] || m.cells.empty()) {
        forget_lookups();
        m.changes = index_changes;
        m.dict_count = program.dict_count;
        std::memcpy(m.header, dict_state.header, sizeof m.header);
        std::memcpy(m.data_file, dict_state.data_file, sizeof m.data_file);
        m.translator_name = pager.handle_name[5];
    }
    return true;
}

std::uint64_t text_hash(const PaddedText& text) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < key_bytes; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.bytes + i, 8);
        h = (h ^ word) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
    }
    return h;
}

// The cell holding the text, or the free cell where it belongs.
KnownText* known_cell(const PaddedText& text, std::uint64_t hash) {
    KnownTexts& cells = lookup_memo.cells;
    const std::size_t mask = cells.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        KnownText& cell = cells[i];
        if (!cell.used) return &cell;
        if (cell.hash == hash && std::memcmp(cell.text.bytes, text.bytes, key_bytes) == 0)
            return &cell;
    }
}

void remember_lookup(const PaddedText& text, std::uint64_t hash, const Lookup& l) {
    LookupMemo& m = lookup_memo;
    if (2 * (m.count + 1) > m.cells.size()) {
        if (m.cells.size() >= max_known_cells) {
            forget_lookups();
        } else {
            KnownTexts old(2 * m.cells.size());
            old.swap(m.cells);
            for (const KnownText& cell : old) {
                if (cell.used) *known_cell(cell.text, cell.hash) = cell;
            }
        }
    }
    KnownText* cell = known_cell(text, hash);
    cell->text = text;
    cell->hash = hash;
    cell->used = true;
    cell->lookup = l;
    ++m.count;
}

// Leaves the dictionaries and the memory window as the search left them: the
// block it showed last, under its dictionary's memory, and the last
// dictionary it selected (the selections between change nothing that these
// two do not set again). The block is shown only when the window is read
// before another mapping replaces it: in a spell check the next search
// mostly does.
void replay_lookup(const Lookup& l) {
    if (l.mapped_dict >= 0) {
        select_dictionary(l.mapped_dict);
        show_block_later(l.mapped_block);
    }
    if (l.last_dict >= 0 && l.last_dict != l.mapped_dict) select_dictionary(l.last_dict);
    dict_state.current = l.found.dict >= 0 ? l.found.dict : 0;
}

// find_key's search, told as a Lookup.
Lookup search_dictionaries(const char* text) {
    Lookup l{{-1, 0, 0}, -1, -1, no_block};
    for (int d = 0; d < program.dict_count && d < max_dicts && dict_state.header[d].word_count != 0;
         ++d) {
        select_dictionary(d);
        l.last_dict = static_cast<std::int16_t>(d);
        IndexPosition found;
        std::int16_t last = no_block;
        const int hit = search_index(text, &found, &last);
        if (last != no_block) {
            l.mapped_dict = static_cast<std::int16_t>(d);
            l.mapped_block = last;
        }
        if (hit) {
            l.found = DictPosition{static_cast<std::int16_t>(d), found.block, found.slot};
            return l;
        }
    }
    dict_state.current = 0;
    return l;
}

}  // namespace

void note_index_change() {
    ++index_changes;
}

int find_in_index(const char* text, IndexPosition* position) {
    std::int16_t last = no_block;
    return search_index(text, position, &last);
}

int seek_key(const char* text, IndexPosition* position) {
    std::int16_t b = dict_state.header[dict_state.current].root_block;
    if (b == no_block) return 0;
    IndexPosition found{no_block, 0};
    IndexPosition last{no_block, 0};
    const PaddedText key_text = padded(text);
    while (b != no_block) {
        make_resident(b);
        const IndexBlock* block = resident_block();
        int i = first_slot_not_before(block, key_text);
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

void prepare_key_search(const char* text) {
    if (program.run_mode != batch && program.run_mode != spell_check) return;
    const KnownTexts& cells = lookup_memo.cells;
    const std::size_t length = strnlen(text, key_bytes);
    if (cells.empty() || length >= key_bytes) return;
    PaddedText padded_text = padded(text, length);
    const std::size_t mask = cells.size() - 1;
    const KnownText* wanted[2] = {&cells[text_hash(padded_text) & mask], nullptr};
    // A word with a capital first letter is mostly searched again with the
    // letter lowered.
    if (padded_text.bytes[0] >= 'A' && padded_text.bytes[0] <= 'Z') {
        padded_text.bytes[0] = static_cast<char>(padded_text.bytes[0] - 'A' + 'a');
        wanted[1] = &cells[text_hash(padded_text) & mask];
    }
    // (Written here rather than in a helper: a helper made of prefetches
    // alone counts as doing nothing, and its calls are dropped.)
    for (const KnownText* cell : wanted) {
        if (cell == nullptr) continue;
        const auto* bytes = reinterpret_cast<const char*>(cell);
        __builtin_prefetch(bytes);
        __builtin_prefetch(bytes + sizeof(KnownText) - 1);  // a cell may cross a cache line
    }
}

int find_key(const char* text, DictPosition* position) {
    Lookup l;
    // Only a text shorter than a key field can be one; longer ones are not
    // kept.
    const std::size_t length = strnlen(text, key_bytes);
    if (length < key_bytes && lookup_memo_usable()) {
        const PaddedText padded_text = padded(text, length);
        const std::uint64_t hash = text_hash(padded_text);
        const KnownText* cell = known_cell(padded_text, hash);
        if (cell->used) {
            l = cell->lookup;
            replay_lookup(l);
        } else {
            l = search_dictionaries(text);
            remember_lookup(padded_text, hash, l);
        }
    } else {
        l = search_dictionaries(text);
    }
    if (l.found.dict < 0) return 0;
    *position = l.found;
    return 1;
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
