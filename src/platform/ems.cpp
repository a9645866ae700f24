// The emulated expanded-memory manager.
#include "platform/ems.h"

#include <sys/mman.h>
#include <unistd.h>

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

bool shows_image(const EmsHandle& h, const std::uint8_t* page) {
    return h.image != nullptr && page >= h.image && page < h.image + h.image_region;
}

// Physical pages that show the handle's memory go back to the frame's own.
void unmap_handle(const EmsHandle& h) {
    for (auto& page : ems.physical) {
        if (page &&
            ((page >= h.memory && page < h.memory + region_bytes(h.pages)) || shows_image(h, page)))
            page = nullptr;
    }
}

// Physical pages that show the handle's image go back to the frame's own, and
// the image's mapping goes back to the system.
void drop_image(EmsHandle& h) {
    if (h.image == nullptr) return;
    for (auto& page : ems.physical) {
        if (page && shows_image(h, page)) page = nullptr;
    }
    munmap(h.image, h.image_region);
    h.image = nullptr;
    h.image_region = 0;
    h.image_blocks = 0;
}

}  // namespace

void ems_install(const EmsOptions& options) {
    for (EmsHandle& h : ems.handles) {
        drop_image(h);
        give_back_memory(h.memory, h.pages);
    }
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
    drop_image(h);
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

std::uint8_t ems_show_file(std::int16_t handle, int fd, std::uint32_t start, std::uint32_t stride,
                           std::uint16_t blocks) {
    if (!valid_handle(handle) || handle == 0) return ems_invalid_handle;
    EmsHandle& h = ems.handles[handle];
    if (std::uint32_t{blocks} * ems_physical_pages > h.pages) return ems_logical_page_out_of_range;
    if (stride == 0 || stride > ems_physical_pages * ems_page_bytes || ems.options.fail_file_images)
        return ems_software_fault;
    if (blocks == 0) {
        drop_image(h);
        return ems_ok;
    }
    // The file's bytes, followed by zero pages up to a whole window after the
    // last group, so that every page of every group can be read.
    const std::size_t file_part = std::size_t{start} + std::size_t{blocks} * stride;
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t region =
        (file_part + ems_physical_pages * ems_page_bytes + page - 1) / page * page;
    void* got = mmap(nullptr, region, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (got == MAP_FAILED) return ems_software_fault;
    if (mmap(got, file_part, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, fd, 0) ==
        MAP_FAILED) {
        munmap(got, region);
        return ems_software_fault;
    }
    drop_image(h);
    unmap_handle(h);  // the pages shown so far are no longer what the groups hold
    h.image = static_cast<std::uint8_t*>(got);
    h.image_region = region;
    h.image_start = start;
    h.image_stride = stride;
    h.image_blocks = blocks;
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
