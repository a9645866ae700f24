// Changes to a dictionary: registering an entry, inserting a key with block
// splits, deleting a slot with rotations and merges, exchanging two records.
// Only one block is resident at a time, so everything that moves between
// blocks goes through the local Slot buffer, one slot or child at a time.
#include <cstring>

#include "dict/dict.h"

namespace ej {

namespace {

struct Slot {
    char key[key_bytes];
    std::uint32_t offset;
};

// Offsets of the block's arrays, for moving runs of slots inside one block.
constexpr std::size_t keys_at = offsetof(IndexBlock, keys);
constexpr std::size_t offsets_at = offsetof(IndexBlock, offsets);
constexpr std::size_t children_at = offsetof(IndexBlock, children);

std::uint8_t* bytes_of(IndexBlock* block) {
    return reinterpret_cast<std::uint8_t*>(block);
}

// Moves n slots (keys and offsets) of the block from index from to index to.
void move_slots(IndexBlock* block, int from, int to, int n) {
    if (n <= 0) return;
    std::uint8_t* bytes = bytes_of(block);
    std::memmove(bytes + keys_at + to * key_bytes, bytes + keys_at + from * key_bytes,
                 std::size_t(n) * key_bytes);
    std::memmove(bytes + offsets_at + to * 4, bytes + offsets_at + from * 4, std::size_t(n) * 4);
}

void move_children(IndexBlock* block, int from, int to, int n) {
    if (n <= 0) return;
    std::uint8_t* bytes = bytes_of(block);
    std::memmove(bytes + children_at + to * 2, bytes + children_at + from * 2, std::size_t(n) * 2);
}

DictHeader& current_header() {
    return dict_state.header[dict_state.current];
}

Slot get_slot(std::int16_t b, int i) {
    make_resident(b);
    Slot slot;
    std::memcpy(slot.key, resident_block()->keys[i], key_bytes);
    slot.offset = resident_block()->offsets[i];
    return slot;
}

void put_slot(std::int16_t b, int i, const Slot& slot) {
    make_resident(b);
    std::memcpy(resident_block()->keys[i], slot.key, key_bytes);
    resident_block()->offsets[i] = slot.offset;
}

std::int16_t get_child(std::int16_t b, int i) {
    make_resident(b);
    return resident_block()->children[i];
}

void put_child(std::int16_t b, int i, std::int16_t child) {
    make_resident(b);
    resident_block()->children[i] = child;
}

int get_count(std::int16_t b) {
    make_resident(b);
    return resident_block()->count;
}

void set_count(std::int16_t b, int count) {
    make_resident(b);
    resident_block()->count = static_cast<std::int16_t>(count);
}

void set_parent(std::int16_t child, std::int16_t parent) {
    if (child == no_block) return;
    make_resident(child);
    resident_block()->parent = parent;
}

// Removes slot s and the child right of it from the resident block.
void remove_slot(IndexBlock* block, int s) {
    int count = block->count;
    move_slots(block, s + 1, s, count - s - 1);
    move_children(block, s + 2, s + 1, count - s - 1);
    block->count = static_cast<std::int16_t>(count - 1);
}

// ---- Insertion ----------------------------------------------------------------

// The slot on its way into the tree, the block to go right of it, and whether
// it has found room.
struct Insertion {
    Slot slot;
    std::int16_t pending_right;
    bool finished;
};

// Puts the slot at i of the resident block, its right child after it.
void place_slot(IndexBlock* block, int i, const Insertion& insertion) {
    int count = block->count;
    move_slots(block, i, i + 1, count - i);
    move_children(block, i + 1, i + 2, count - i);
    std::memcpy(block->keys[i], insertion.slot.key, key_bytes);
    block->offsets[i] = insertion.slot.offset;
    block->children[i + 1] = insertion.pending_right;
    block->count = static_cast<std::int16_t>(count + 1);
}

// Splits the full block b (parent p) for a slot that belongs at i: both halves
// keep 862 slots and the middle slot goes up in the insertion.
void split_block(Insertion* insertion, std::int16_t b, int i, std::int16_t p) {
    const int d = i <= min_slots ? min_slots : min_slots + 1;
    const std::int16_t n = new_block();
    for (int j = d; j < max_slots; ++j) {
        Slot slot = get_slot(b, j);
        std::int16_t child = resident_block()->children[j + 1];
        put_slot(n, j - d, slot);
        resident_block()->children[j - d + 1] = child;
    }
    set_count(n, max_slots - d);
    set_count(b, d);
    if (i <= min_slots) {
        make_resident(b);
        place_slot(resident_block(), i, *insertion);
    } else {
        make_resident(n);
        place_slot(resident_block(), i - d, *insertion);
    }
    insertion->slot = get_slot(b, min_slots);
    std::int16_t middle_right = resident_block()->children[min_slots + 1];
    resident_block()->count = min_slots;
    make_resident(n);
    IndexBlock* right = resident_block();
    right->children[0] = middle_right;
    right->parent = p;
    std::int16_t children[max_slots + 1];
    const int count = right->count;
    for (int k = 0; k <= count; ++k) children[k] = right->children[k];
    for (int k = 0; k <= count; ++k) set_parent(children[k], n);
    insertion->pending_right = n;
}

void insert_step(Insertion* insertion, std::int16_t b, std::int16_t p) {
    if (b == no_block) {
        insertion->pending_right = no_block;
        insertion->finished = false;
        return;
    }
    make_resident(b);
    const IndexBlock* block = resident_block();
    int i = 0;
    while (i < block->count && compare_keys(block->keys[i], insertion->slot.key) < 0) ++i;
    insert_step(insertion, block->children[i], b);
    if (insertion->finished) return;
    make_resident(b);
    if (resident_block()->count < max_slots) {
        place_slot(resident_block(), i, *insertion);
        insertion->finished = true;
    } else {
        split_block(insertion, b, i, p);
    }
}

// ---- Deletion -------------------------------------------------------------------

// Moves q's separator sep and every slot and child of right to the end of
// left, then removes the separator and right from q. right stays unused.
void merge_blocks(std::int16_t q, int sep, std::int16_t left, std::int16_t right) {
    const int left_count = get_count(left);
    put_slot(left, left_count, get_slot(q, sep));
    const int right_count = get_count(right);
    for (int j = 0; j < right_count; ++j) put_slot(left, left_count + 1 + j, get_slot(right, j));
    for (int j = 0; j <= right_count; ++j) {
        std::int16_t child = get_child(right, j);
        put_child(left, left_count + 1 + j, child);
        set_parent(child, left);
    }
    set_count(left, left_count + 1 + right_count);
    make_resident(q);
    remove_slot(resident_block(), sep);
}

// The left sibling's last slot goes up to q's slot k - 1, which comes down in
// front of f.
void rotate_right(std::int16_t q, int k, std::int16_t left, std::int16_t f) {
    const int f_count = get_count(f);
    move_slots(resident_block(), 0, 1, f_count);
    move_children(resident_block(), 0, 1, f_count + 1);
    put_slot(f, 0, get_slot(q, k - 1));
    const int left_count = get_count(left);
    Slot last = get_slot(left, left_count - 1);
    std::int16_t last_child = resident_block()->children[left_count];
    resident_block()->count = static_cast<std::int16_t>(left_count - 1);
    put_slot(q, k - 1, last);
    put_child(f, 0, last_child);
    set_count(f, f_count + 1);
    set_parent(last_child, f);
}

// q's slot 0 comes down to the end of f; the right sibling's first slot goes
// up in its place.
void rotate_left(std::int16_t q, std::int16_t f, std::int16_t right) {
    const int f_count = get_count(f);
    put_slot(f, f_count, get_slot(q, 0));
    std::int16_t first_child = get_child(right, 0);
    put_child(f, f_count + 1, first_child);
    set_count(f, f_count + 1);
    set_parent(first_child, f);
    put_slot(q, 0, get_slot(right, 0));
    make_resident(right);
    IndexBlock* block = resident_block();
    const int right_count = block->count;
    move_slots(block, 1, 0, right_count - 1);
    move_children(block, 1, 0, right_count);
    block->count = static_cast<std::int16_t>(right_count - 1);
}

// Brings the non-root block f, which fell below 862 slots, back to at least 862.
void rebalance(std::int16_t f) {
    make_resident(f);
    const std::int16_t q = resident_block()->parent;
    make_resident(q);
    const IndexBlock* parent = resident_block();
    int k = 0;
    while (k <= parent->count && parent->children[k] != f) ++k;
    if (k > parent->count) return;  // not among its parent's children: nothing sound to do
    if (k >= 1) {
        std::int16_t left = parent->children[k - 1];
        if (get_count(left) > min_slots)
            rotate_right(q, k, left, f);
        else
            merge_blocks(q, k - 1, left, f);
    } else {
        std::int16_t right = parent->children[1];
        if (get_count(right) > min_slots)
            rotate_left(q, f, right);
        else
            merge_blocks(q, 0, f, right);
    }
}

}  // namespace

void insert_key(const char* text, std::uint32_t offset) {
    note_index_change();
    Insertion insertion{};
    std::memcpy(insertion.slot.key, text, strnlen(text, key_bytes - 1));
    insertion.slot.offset = offset;
    const std::int16_t old_root = current_header().root_block;
    insert_step(&insertion, old_root, no_block);
    if (insertion.finished) return;
    // The root split, or the index was empty: a new root over both.
    const std::int16_t r = new_block();
    IndexBlock* root = resident_block();
    root->count = 1;
    std::memcpy(root->keys[0], insertion.slot.key, key_bytes);
    root->offsets[0] = insertion.slot.offset;
    root->children[0] = old_root;
    root->children[1] = insertion.pending_right;
    root->parent = no_block;
    set_parent(old_root, r);
    set_parent(insertion.pending_right, r);
    current_header().root_block = r;
}

void delete_slot(IndexPosition position) {
    note_index_change();
    const std::int16_t b = position.block;
    const int s = position.slot;
    make_resident(b);
    std::int16_t f = resident_block()->children[s + 1];
    if (f != no_block) {
        // An inner slot takes the key that follows it, from the leftmost leaf
        // of its right subtree.
        make_resident(f);
        while (resident_block()->children[0] != no_block) {
            f = resident_block()->children[0];
            make_resident(f);
        }
        Slot next = get_slot(f, 0);
        remove_slot(resident_block(), 0);
        put_slot(b, s, next);
    } else {
        f = b;
        remove_slot(resident_block(), s);
    }
    const std::int16_t root = current_header().root_block;
    if (f != root && get_count(f) < min_slots) rebalance(f);
    make_resident(root);
    if (resident_block()->count == 0) {
        std::int16_t child = resident_block()->children[0];
        current_header().root_block = child;
        set_parent(child, no_block);
    }
}

void register_entry(const char* key, const DictEntry* entry) {
    const int d = dict_state.current;
    std::FILE* file = dict_state.data_file[d];
    if (!file) return;
    std::fseek(file, 0, SEEK_END);
    auto offset = static_cast<std::uint32_t>(std::ftell(file));
    insert_key(key, offset);
    rewrite_entry(d, offset, entry);
}

void swap_entries(IndexPosition a, IndexPosition b, DictEntry* buffer) {
    const int d = dict_state.current;
    const std::uint32_t offset_a = position_offset(a);
    const std::uint32_t offset_b =
        b.block == a.block ? resident_block()->offsets[b.slot] : position_offset(b);
    DictEntry record_a = {}, record_b = {};
    read_entry(d, offset_a, &record_a);
    read_entry(d, offset_b, &record_b);
    rewrite_entry(d, offset_a, &record_b);
    rewrite_entry(d, offset_b, &record_a);
    std::memcpy(buffer, &record_b, entry_bytes);
}

}  // namespace ej
