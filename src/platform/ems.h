// The emulated expanded-memory manager: the functions of the memory manager
// interface (interrupt 67h) that the dictionary pager uses, with their status
// results, run in-process. Pages are 16 KB; a handle's pages are contiguous,
// so mapping its logical pages b to b + 3 onto physical pages 0 to 3 makes
// the 64 KB window (ems_physical_page(0)) point straight at them. The
// window's address changes with every mapping: take it again after mapping.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ej {

constexpr std::uint32_t ems_page_bytes = 16384;
constexpr int ems_physical_pages = 4;  // the page frame: 64 KB
constexpr int ems_max_handles = 255;   // handle 0 belongs to the system
constexpr std::uint16_t ems_unmap_page = 0xFFFF;

// Status results (0 is success, anything else a failure).
enum EmsStatus : std::uint8_t {
    ems_ok = 0x00,
    ems_software_fault = 0x80,
    ems_hardware_fault = 0x81,
    ems_invalid_handle = 0x83,
    ems_no_more_handles = 0x85,
    ems_more_than_total = 0x87,
    ems_more_than_free = 0x88,
    ems_zero_pages = 0x89,
    ems_logical_page_out_of_range = 0x8A,
    ems_physical_page_out_of_range = 0x8B,
    ems_name_not_found = 0xA0,
    ems_name_exists = 0xA1,
};

// How the emulated manager is built. The default is a working version 4.0
// manager with 2,048 pages (32 MB) and four mappable physical pages; tests
// build others so that every failure of the pager can be reached.
struct EmsOptions {
    bool installed = true;             // "EMMXXXX0" at offset 10 of the handler segment
    bool working = true;               // function 40h reports success
    std::uint8_t version = 0x40;       // function 46h, BCD
    bool frame_available = true;       // function 41h succeeds
    std::uint16_t mappable_pages = 4;  // function 5801h
    std::uint16_t total_pages = 2048;
    bool fail_allocation = false;   // function 43h refuses every request
    bool fail_naming = false;       // function 5301h refuses every request
    bool fail_file_images = false;  // ems_show_file refuses as a system that cannot map files
};

struct EmsHandle {
    bool in_use = false;
    std::uint16_t pages = 0;
    std::uint8_t* memory = nullptr;  // pages × 16 KB, contiguous
    char name[8] = {};
    // A file shown in place of the first image_blocks groups of four pages
    // (ems_show_file): group k is the image_stride bytes of the file from
    // image_start + k × image_stride. The region is image_region bytes.
    std::uint8_t* image = nullptr;
    std::size_t image_region = 0;
    std::uint32_t image_start = 0;
    std::uint32_t image_stride = 0;
    std::uint16_t image_blocks = 0;
};

// Where logical page l of a handle lives.
inline std::uint8_t* ems_page_address(const EmsHandle& h, unsigned l) {
    const unsigned group = l / ems_physical_pages;
    if (group < h.image_blocks)
        return h.image + h.image_start + std::size_t{group} * h.image_stride +
               std::size_t{l % ems_physical_pages} * ems_page_bytes;
    return h.memory + std::size_t{l} * ems_page_bytes;
}

struct EmsMapping {
    std::uint16_t logical_page;
    std::uint16_t physical_page;
};

// The manager's state, one instance. Tests may read it (handles in use, free
// pages); they change it only through the functions below.
// It starts as the default manager; ems_reset returns it there.
struct EmsState {
    EmsOptions options;
    std::uint16_t free_pages = 2048;
    EmsHandle handles[ems_max_handles + 1] = {{true, 0, nullptr, {}}};  // 0: the system's
    // The segment of the interrupt handler: the device name at offset 10.
    std::uint8_t handler_segment[18] = {0, 0,   0,   0,   0,   0,   0,   0,   0,
                                        0, 'E', 'M', 'M', 'X', 'X', 'X', 'X', '0'};
    // What each physical page shows: a logical page of a handle, or (null)
    // the frame's own memory.
    std::uint8_t* physical[ems_physical_pages] = {};
    unsigned long map_calls = 0;  // calls of function 5000h, for tests and benchmarks
    alignas(16) std::uint8_t frame[ems_physical_pages * ems_page_bytes] = {};
};
extern EmsState ems;

// Rebuilds the manager with the options: every handle is freed.
void ems_install(const EmsOptions& options);
// Rebuilds the default manager.
void ems_reset();

// The segment of the page frame.
constexpr std::uint16_t ems_frame_segment = 0xE000;

// The operating system's get-interrupt-vector service for vector 67h: the
// segment that holds the handler (the device name is at offset 10).
inline const std::uint8_t* ems_handler_segment() {
    return ems.handler_segment;
}

// 40h
inline std::uint8_t ems_get_status() {
    return ems.options.working ? ems_ok : ems_hardware_fault;
}
// 41h
inline std::uint8_t ems_get_page_frame(std::uint16_t* segment) {
    if (!ems.options.frame_available) return ems_software_fault;
    *segment = ems_frame_segment;
    return ems_ok;
}
std::uint8_t ems_get_unallocated_pages(std::uint16_t* free_pages,
                                       std::uint16_t* total_pages);          // 42h
std::uint8_t ems_allocate_pages(std::uint16_t pages, std::int16_t* handle);  // 43h
std::uint8_t ems_deallocate_pages(std::int16_t handle);                      // 45h
// 46h
inline std::uint8_t ems_get_version(std::uint8_t* version) {
    *version = ems.options.version;
    return ems_ok;
}
// 5000h. Inline: the pager maps four pages on every block it shows, and the
// checks of a list known where it is made fold away.
inline std::uint8_t ems_map_pages(std::int16_t handle, const EmsMapping* list, int count) {
    ++ems.map_calls;
    if (handle <= 0 || handle > ems_max_handles || !ems.handles[handle].in_use)
        return ems_invalid_handle;
    const EmsHandle& h = ems.handles[handle];
    // Check the whole list first: a refused call changes no mapping.
    const unsigned mappable = ems.options.mappable_pages < unsigned{ems_physical_pages}
                                  ? ems.options.mappable_pages
                                  : unsigned{ems_physical_pages};
    const unsigned pages = h.pages;
    for (int i = 0; i < count; ++i) {
        const EmsMapping m = list[i];
        if (m.physical_page >= mappable) return ems_physical_page_out_of_range;
        if (m.logical_page != ems_unmap_page && m.logical_page >= pages)
            return ems_logical_page_out_of_range;
    }
    for (int i = 0; i < count; ++i) {
        const EmsMapping m = list[i];
        ems.physical[m.physical_page] =
            m.logical_page == ems_unmap_page ? nullptr : ems_page_address(h, m.logical_page);
    }
    return ems_ok;
}
// 5000h with the list (l, 0), (l + 1, 1), (l + 2, 2), (l + 3, 3), as the
// pager maps a block: the same result and the same mapping, with the list
// checked and the four pages placed at once where l starts a group of four.
inline std::uint8_t ems_map_four_pages(std::int16_t handle, std::uint16_t l) {
    if (l % ems_physical_pages != 0 || l > ems_unmap_page - ems_physical_pages ||
        ems.options.mappable_pages < ems_physical_pages || handle <= 0 ||
        handle > ems_max_handles) {
        const EmsMapping list[ems_physical_pages] = {{l, 0},
                                                     {static_cast<std::uint16_t>(l + 1), 1},
                                                     {static_cast<std::uint16_t>(l + 2), 2},
                                                     {static_cast<std::uint16_t>(l + 3), 3}};
        return ems_map_pages(handle, list, ems_physical_pages);
    }
    ++ems.map_calls;
    const EmsHandle& h = ems.handles[handle];
    if (!h.in_use) return ems_invalid_handle;
    if (l + ems_physical_pages > h.pages) return ems_logical_page_out_of_range;
    std::uint8_t* const base = ems_page_address(h, l);  // a group's pages are contiguous
    for (int p = 0; p < ems_physical_pages; ++p) ems.physical[p] = base + p * ems_page_bytes;
    return ems_ok;
}
std::uint8_t ems_set_handle_name(std::int16_t handle, const char name[8]);      // 5301h
std::uint8_t ems_search_handle_name(const char name[8], std::int16_t* handle);  // 5401h
std::uint8_t ems_get_mappable_pages(std::uint16_t* pages);                      // 5801h

// The address of physical page p of the frame (segment:0 for page 0, the
// window). Valid until the next mapping or deallocation.
inline std::uint8_t* ems_physical_page(int p) {
    return ems.physical[p] ? ems.physical[p] : ems.frame + std::size_t(p) * ems_page_bytes;
}

// Shows a file in place of a handle's pages, copy-on-write: the handle's
// logical pages 4k to 4k + 3 show the file's bytes from start + k × stride on
// (k below blocks; stride at most 64 KB, so a group's first stride bytes are
// the file's), as if they had been read into them. Writes through the window
// change the pages and never the file. Pages past those groups are the
// handle's own. A later call replaces the image. The file may be closed
// afterwards. Refused (ems_logical_page_out_of_range) when the groups are
// more than the handle's pages, ems_software_fault when the system cannot map
// the file; the handle is then unchanged.
std::uint8_t ems_show_file(std::int16_t handle, int fd, std::uint32_t start, std::uint32_t stride,
                           std::uint16_t blocks);

// Test hook: allocates pages under a name, as an earlier run that ended
// without releasing its memory would have left them. Returns the handle, or
// -1 when the manager refused.
std::int16_t ems_leave_named_handle(const char name[8], std::uint16_t pages);

}  // namespace ej
