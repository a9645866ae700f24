// The emulated expanded-memory manager.
#include "platform/ems.h"

#include <cstdlib>
#include <cstring>

namespace ej {

EmsState ems;

namespace {

constexpr std::uint16_t frame_segment = 0xE000;
constexpr char no_name[8] = {};

bool valid_handle(std::int16_t handle) {
    return handle > 0 && handle <= ems_max_handles && ems.handles[handle].in_use;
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
    for (EmsHandle& h : ems.handles) std::free(h.memory);
    ems = EmsState{};
    ems.options = options;
    ems.free_pages = options.total_pages;
    if (!options.installed) std::memset(ems.handler_segment + 10, 0, 8);
}

void ems_reset() {
    ems_install(EmsOptions{});
}

const std::uint8_t* ems_handler_segment() {
    return ems.handler_segment;
}

std::uint8_t ems_get_status() {
    return ems.options.working ? ems_ok : ems_hardware_fault;
}

std::uint8_t ems_get_page_frame(std::uint16_t* segment) {
    if (!ems.options.frame_available) return ems_software_fault;
    *segment = frame_segment;
    return ems_ok;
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
    auto* memory = static_cast<std::uint8_t*>(std::calloc(pages, std::size_t{ems_page_bytes}));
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
    std::free(h.memory);
    ems.free_pages = static_cast<std::uint16_t>(ems.free_pages + h.pages);
    h = EmsHandle{};
    return ems_ok;
}

std::uint8_t ems_get_version(std::uint8_t* version) {
    *version = ems.options.version;
    return ems_ok;
}

std::uint8_t ems_map_pages(std::int16_t handle, const EmsMapping* list, int count) {
    ++ems.map_calls;
    if (!valid_handle(handle)) return ems_invalid_handle;
    const EmsHandle& h = ems.handles[handle];
    // Check the whole list first: a refused call changes no mapping.
    for (int i = 0; i < count; ++i) {
        if (list[i].physical_page >= ems.options.mappable_pages ||
            list[i].physical_page >= ems_physical_pages)
            return ems_physical_page_out_of_range;
        if (list[i].logical_page != ems_unmap_page && list[i].logical_page >= h.pages)
            return ems_logical_page_out_of_range;
    }
    for (int i = 0; i < count; ++i) {
        int p = list[i].physical_page;
        if (list[i].logical_page == ems_unmap_page)
            ems.physical[p] = nullptr;
        else
            ems.physical[p] = h.memory + std::size_t{list[i].logical_page} * ems_page_bytes;
    }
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

std::uint8_t* ems_physical_page(int p) {
    return ems.physical[p] ? ems.physical[p] : ems.frame + std::size_t(p) * ems_page_bytes;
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
