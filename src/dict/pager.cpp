// The expanded-memory pager: one named region per dictionary, one block of one
// dictionary resident in the 64 KB window at a time.
#include <cstring>

#include "dict/dict.h"
#include "platform/ems.h"

namespace ej {

PagerState pager;

namespace {

constexpr char device_name[8] = {'E', 'M', 'M', 'X', 'X', 'X', 'X', '0'};
// Pages a selection asks for should a dictionary's memory be missing.
constexpr std::uint16_t selection_pages = 48;

// The handle named as the pager's handle name. The handle found last for the
// name's dictionary digit is checked first (names are unique among the
// handles in use, so it is the one a search would find); only when it no
// longer carries the name are the handles searched.
bool find_named_handle(std::int16_t* found) {
    const int digit = pager.handle_name[6] - '0';
    const bool known = digit >= 0 && digit < max_dicts;
    if (known) {
        const std::int16_t h = pager.named[digit];
        if (h > 0 && h <= ems_max_handles && ems.handles[h].in_use &&
            std::memcmp(ems.handles[h].name, pager.handle_name, 8) == 0) {
            *found = h;
            return true;
        }
    }
    if (ems_search_handle_name(pager.handle_name, found) != ems_ok) return false;
    if (known) pager.named[digit] = *found;
    return true;
}

// True when the four physical pages already show block b of the current
// handle, so that mapping it again would change nothing.
bool block_shown(std::int16_t b) {
    if (b < 0 || pager.handle <= 0 || pager.handle > ems_max_handles) return false;
    const EmsHandle& h = ems.handles[pager.handle];
    if (!h.in_use || b + ems_physical_pages > h.pages) return false;
    if (b % ems_physical_pages == 0) {
        // The pages of a group are contiguous.
        std::uint8_t* const base = ems_page_address(h, static_cast<unsigned>(b));
        for (int p = 0; p < ems_physical_pages; ++p) {
            if (ems.physical[p] != base + p * ems_page_bytes) return false;
        }
        return true;
    }
    for (int p = 0; p < ems_physical_pages; ++p) {
        if (ems.physical[p] != ems_page_address(h, static_cast<unsigned>(b + p))) return false;
    }
    return true;
}

}  // namespace

int set_up_memory(std::uint16_t pages) {
    const std::uint8_t* handler = ems_handler_segment();
    if (std::memcmp(handler + 10, device_name, 8) != 0 || ems_get_status() != ems_ok) return -1;
    std::uint8_t version = 0;
    if (ems_get_version(&version) != ems_ok || version < 0x40) return -1;
    std::uint16_t frame = 0;
    if (ems_get_page_frame(&frame) != ems_ok) return -1;

    std::int16_t found = -1;
    if (find_named_handle(&found)) {
        pager.handle = found;  // memory left by an earlier set-up: reused, size unchecked
    } else {
        std::uint16_t mappable = 0;
        if (ems_get_mappable_pages(&mappable) != ems_ok || mappable < 4) return -1;
        std::uint16_t free_pages = 0, total_pages = 0;
        if (ems_get_unallocated_pages(&free_pages, &total_pages) != ems_ok || free_pages < pages)
            return -1;
        std::int16_t handle = -1;
        if (ems_allocate_pages(pages, &handle) != ems_ok) {
            pager.handle = -1;
            return -1;
        }
        pager.handle = handle;
        if (ems_set_handle_name(handle, pager.handle_name) != ems_ok) {
            ems_deallocate_pages(handle);
            pager.handle = -1;
            return -1;
        }
    }
    pager.window = ems_physical_page(0);
    return 0;
}

void select_dictionary(int d) {
    if (d < 0 || d >= max_dicts) return;  // no dictionary (-4): nothing to select
    dict_state.current = static_cast<std::int16_t>(d);
    pager.handle_name[6] = static_cast<char>('0' + d);
    set_up_memory(selection_pages);
}

void map_block(std::int16_t b) {
    if (pager.pending) {
        // A mapping shows all four pages of b: the block put off would be
        // replaced at once. Without memory nothing is mapped, and the block
        // put off is shown as it would have been.
        if (pager.handle == -1) {
            show_pending_block();
            return;
        }
        pager.pending = false;
    }
    if (pager.handle == -1) return;
    if (block_shown(b)) {
        pager.window = ems_physical_page(0);
        return;
    }
    // The list (b, 0), (b + 1, 1), (b + 2, 2), (b + 3, 3).
    if (ems_map_four_pages(pager.handle, static_cast<std::uint16_t>(b)) != ems_ok)
        pager.window = nullptr;
    else
        pager.window = ems_physical_page(0);
}

void make_resident(std::int16_t b) {
    map_block(b);
    if (!pager.window) fatal_error("\nEMS メモリ異常です.", 1);
}

void show_block_later(std::int16_t b) {
    pager.pending = true;
    pager.pending_handle = pager.handle;
    pager.pending_block = b;
}

void show_pending_block() {
    if (!pager.pending) return;
    pager.pending = false;
    const std::int16_t current = pager.handle;
    pager.handle = pager.pending_handle;
    make_resident(pager.pending_block);
    pager.handle = current;
}

std::int16_t new_block() {
    DictHeader& header = dict_state.header[dict_state.current];
    header.last_block = static_cast<std::int16_t>(header.last_block + 4);
    map_block(header.last_block);
    if (!pager.window) fatal_error("\nEMS メモリ不足です.", 1);
    return header.last_block;
}

void release_memory() {
    show_pending_block();  // it may show the memory freed here
    std::int16_t handle = -1;
    if (ems_search_handle_name(pager.handle_name, &handle) == ems_ok) {
        ems_deallocate_pages(handle);
        if (handle == pager.handle) pager.handle = -1;
        // The window may have shown the freed pages; it shows the frame again.
        if (pager.window) pager.window = ems_physical_page(0);
    }
}

void release_dictionaries(int count) {
    note_index_change();
    for (int i = 0; i < count; ++i) {
        pager.handle_name[6] = static_cast<char>('0' + i);
        release_memory();
    }
}

}  // namespace ej
