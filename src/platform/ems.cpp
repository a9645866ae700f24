// The emulated expanded-memory manager.
#include "platform/ems.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace ej {

EmsState ems;

namespace {

constexpr char no_name[8] = {};

bool valid_handle(std::int16_t handle) {
    return handle > 0 && handle <= ems_max_handles && ems.handles[handle].in_use;
}

// A handle's memory, zero-filled. Regions of 2 MB and more are taken from the
// system on a 2 MB boundary and marked for large pages, so that filling a
// dictionary's index costs a few page faults rather than one per 4 KB.
constexpr std::size_t large_page_bytes = std::size_t{2} << 20;

std::size_t region_bytes(std::uint16_t pages) {
    return std::size_t{pages} * ems_page_bytes;
}

std::uint8_t* take_memory(std::uint16_t pages) {
    const std::size_t bytes = region_bytes(pages);
    if (bytes < large_page_bytes)
        return static_cast<std::uint8_t*>(std::calloc(pages, std::size_t{ems_page_bytes}));
    const std::size_t reserved = bytes + large_page_bytes;
    void* got = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (got == MAP_FAILED) return nullptr;
    auto* start = static_cast<std::uint8_t*>(got);
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(start);
    auto* aligned = start + ((large_page_bytes - at % large_page_bytes) % large_page_bytes);
    // The parts before and after the aligned region go back at once.
    if (aligned > start) munmap(start, static_cast<std::size_t>(aligned - start));
    const std::size_t tail = reserved - static_cast<std::size_t>(aligned - start) - bytes;
    if (tail > 0) munmap(aligned + bytes, tail);
    madvise(aligned, bytes, MADV_HUGEPAGE);
    return aligned;
}

void give_back_memory(std::uint8_t* memory, std::uint16_t pages) {
    if (!memory) return;
    if (region_bytes(pages) < large_page_bytes)
        std::free(memory);
    else
        munmap(memory, region_bytes(pages));
}

// Physical pages that show the handle's memory go back to the frame's own.
void unmap_handle(const EmsHandle& h) {
    for (auto& page : ems.physical) {
        if (page && page >= h.memory && page < h.memory + std::size_t{h.pages} * ems_page_bytes)
            page = nullptr;
    }
}

}  // namespace

void ems_install(const EmsOptions& options) {
    for (EmsHandle& h : ems.handles) give_back_memory(h.memory, h.pages);
    ems = EmsState{};
    ems.options = options;
    ems.free_pages = options.total_pages;
    if (!options.installed) std::memset(ems.handler_segment + 10, 0, 8);
}

void ems_reset() {
    ems_install(EmsOptions{});
}

std::uint8_t ems_get_unallocated_pages(std::uint16_t* free_pages, std::uint16_t* total_pages) {
    *free_pages = ems.free_pages;
    *total_pages = ems.options.total_pages;
    return ems_ok;
}

std::uint8_t ems_allocate_pages(std::uint16_t pages, std::int16_t* handle) {
    if (ems.options.fail_allocation) return ems_software_fault;
    if (pages == 0) return ems_zero_pages;
    if (pages > ems.options.total_pages) return ems_more_than_total;
    if (pages > ems.free_pages) return ems_more_than_free;
    int h = 1;
    while (h <= ems_max_handles && ems.handles[h].in_use) ++h;
    if (h > ems_max_handles) return ems_no_more_handles;
    std::uint8_t* memory = take_memory(pages);
    if (!memory) return ems_software_fault;
    ems.handles[h] = EmsHandle{true, pages, memory, {}};
    ems.free_pages = static_cast<std::uint16_t>(ems.free_pages - pages);
    *handle = static_cast<std::int16_t>(h);
    return ems_ok;
}

std::uint8_t ems_deallocate_pages(std::int16_t handle) {
    if (handle == 0) return ems_ok;  // the system handle keeps existing
    if (!valid_handle(handle)) return ems_invalid_handle;
    EmsHandle& h = ems.handles[handle];
    unmap_handle(h);
    give_back_memory(h.memory, h.pages);
    ems.free_pages = static_cast<std::uint16_t>(ems.free_pages + h.pages);
    h = EmsHandle{};
    return ems_ok;
}

std::uint8_t ems_set_handle_name(std::int16_t handle, const char name[8]) {
    if (!valid_handle(handle)) return ems_invalid_handle;
    if (ems.options.fail_naming) return ems_software_fault;
    if (std::memcmp(name, no_name, 8) != 0) {
        for (int h = 0; h <= ems_max_handles; ++h)
            if (h != handle && ems.handles[h].in_use &&
                std::memcmp(ems.handles[h].name, name, 8) == 0)
                return ems_name_exists;
    }
    std::memcpy(ems.handles[handle].name, name, 8);
    return ems_ok;
}

std::uint8_t ems_search_handle_name(const char name[8], std::int16_t* handle) {
    if (std::memcmp(name, no_name, 8) == 0) return ems_name_exists;
    for (int h = 1; h <= ems_max_handles; ++h) {
        if (ems.handles[h].in_use && std::memcmp(ems.handles[h].name, name, 8) == 0) {
            *handle = static_cast<std::int16_t>(h);
            return ems_ok;
        }
    }
    return ems_name_not_found;
}

std::uint8_t ems_get_mappable_pages(std::uint16_t* pages) {
    *pages = ems.options.mappable_pages;
    return ems_ok;
}

std::int16_t ems_leave_named_handle(const char name[8], std::uint16_t pages) {
    std::int16_t handle = -1;
    if (ems_allocate_pages(pages, &handle) != ems_ok) return -1;
    if (ems_set_handle_name(handle, name) != ems_ok) {
        ems_deallocate_pages(handle);
        return -1;
    }
    return handle;
}

}  // namespace ej
