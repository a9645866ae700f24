/*
 * Exercises an expanded memory manager that keeps its pages in host memory. Handles own logical
 * pages, and mapping makes the physical pages of a window point at them, without copying. The
 * manager is one global object, ems, which the fixture resets around each test; a test that needs
 * a different manager passes EmsOptions to ems_install. Calls return a status and hand results
 * back through pointers. The usual order is to allocate, map, use the memory through
 * ems_physical_page and deallocate, and the tests look into ems.handles to compare the window with
 * the pages behind it.
 */
#include "platform/ems.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace ej {
namespace {

// Handle names are eight raw bytes, not C strings, so the closing zero is part of the name. These
// two differ in the seventh byte alone, so a search has to compare that far.
constexpr char name_a[8] = {'E', 'J', 'D', 'I', 'C', '#', '0', 0};
constexpr char name_b[8] = {'E', 'J', 'D', 'I', 'C', '#', '1', 0};

class EmsTest : public ::testing::Test {
  protected:
    // The reset runs on both sides of a test, so options such as fail_allocation, or handles still
    // held after a failed ASSERT, do not reach the next one. The tests count on the default
    // manager with its 2048 free pages.
    void SetUp() override { ems_reset(); }
    void TearDown() override { ems_reset(); }
};

TEST_F(EmsTest, DefaultManagerIsVersionFourWithTwoThousandPagesAndFourPhysical) {
    // Programs detect an expanded memory manager by these eight bytes at offset 10 of its
    // handler's segment, where a DOS device driver keeps its name.
    EXPECT_EQ(std::memcmp(ems_handler_segment() + 10, "EMMXXXX0", 8), 0);
    EXPECT_EQ(ems_get_status(), ems_ok);
    std::uint8_t version = 0;
    EXPECT_EQ(ems_get_version(&version), ems_ok);
    // The version is in BCD with the major digit in the high half, so 0x40 means 4.0.
    EXPECT_EQ(version, 0x40);
    std::uint16_t segment = 0, mappable = 0, free_pages = 0, total = 0;
    EXPECT_EQ(ems_get_page_frame(&segment), ems_ok);
    EXPECT_NE(segment, 0);
    EXPECT_EQ(ems_get_mappable_pages(&mappable), ems_ok);
    EXPECT_EQ(mappable, 4);
    EXPECT_EQ(ems_get_unallocated_pages(&free_pages, &total), ems_ok);
    EXPECT_EQ(free_pages, 2048);
    EXPECT_EQ(total, 2048);
}

TEST_F(EmsTest, AllocationTakesPagesAndDeallocationGivesThemBack) {
    std::int16_t a = -1, b = -1;
    ASSERT_EQ(ems_allocate_pages(8, &a), ems_ok);
    // 8 + 2040 is the full 2048, so the request for a single page further down must fail for want
    // of free pages.
    ASSERT_EQ(ems_allocate_pages(2040, &b), ems_ok);
    EXPECT_NE(a, b);
    EXPECT_GT(a, 0);  // handle 0 is the system's
    std::uint16_t free_pages = 0, total = 0;
    ems_get_unallocated_pages(&free_pages, &total);
    EXPECT_EQ(free_pages, 0);
    std::int16_t c = -1;
    EXPECT_EQ(ems_allocate_pages(1, &c), ems_more_than_free);
    EXPECT_EQ(ems_deallocate_pages(a), ems_ok);
    ems_get_unallocated_pages(&free_pages, &total);
    EXPECT_EQ(free_pages, 8);
    // A second release of the same handle is refused, so its eight pages cannot be counted as free
    // twice.
    EXPECT_EQ(ems_deallocate_pages(a), ems_invalid_handle);
}

TEST_F(EmsTest, AllocationRefusalsReportTheirStatus) {
    std::int16_t h = 77;
    EXPECT_EQ(ems_allocate_pages(0, &h), ems_zero_pages);
    // 2049 is one page more than the manager has in total, which has its own status, apart from a
    // request that only exceeds what is free at the moment.
    EXPECT_EQ(ems_allocate_pages(2049, &h), ems_more_than_total);
    EXPECT_EQ(h, 77);  // no handle was handed out
    EmsOptions options;
    options.fail_allocation = true;
    ems_install(options);
    // Four pages would fit, so the refusal comes from the option alone.
    EXPECT_NE(ems_allocate_pages(4, &h), ems_ok);
    EXPECT_EQ(h, 77);
}

TEST_F(EmsTest, MappingFourConsecutivePagesMakesOneContiguousWindow) {
    std::int16_t h = -1;
    ASSERT_EQ(ems_allocate_pages(12, &h), ems_ok);
    // Logical pages 4..7 hold a pattern; the window must show it as one run.
    std::uint8_t* memory = ems.handles[h].memory;
    // Each byte depends on its offset, with the cast keeping the low eight bits: offset 1 gives
    // 10, and offset 37 gives 262 - 256 = 6.
    for (std::uint32_t i = 0; i < 4 * ems_page_bytes; ++i)
        memory[4 * ems_page_bytes + i] = static_cast<std::uint8_t>(i * 7 + 3);
    // Each entry names a logical page of the handle and then the physical page that is to show it.
    EmsMapping list[4] = {{4, 0}, {5, 1}, {6, 2}, {7, 3}};
    ASSERT_EQ(ems_map_pages(h, list, 4), ems_ok);
    std::uint8_t* window = ems_physical_page(0);
    for (std::uint32_t i = 0; i < 4 * ems_page_bytes; ++i)
        ASSERT_EQ(window[i], static_cast<std::uint8_t>(i * 7 + 3)) << i;
    // The physical pages must adjoin, or a caller could not run through all four with a single
    // pointer.
    EXPECT_EQ(ems_physical_page(3), window + 3 * ems_page_bytes);
    // Writes through the window reach the handle's pages: no copy.
    window[ems_page_bytes] = 0xEE;
    EXPECT_EQ(memory[5 * ems_page_bytes], 0xEE);
}

// Small handles and those of 2 MB and more are taken differently; both must
// come zero-filled, hold a write at every page, and come zero-filled again
// when the same size is allocated after a release.
TEST_F(EmsTest, HandlesOfEverySizeAreZeroFilledAndWritableThroughout) {
    // With pages of 16 KB, 128 pages are exactly 2 MB, so 127, 128 and 129 lie just below the
    // limit, on it and just above it.
    for (std::uint16_t pages : {std::uint16_t{1}, std::uint16_t{127}, std::uint16_t{128},
                                std::uint16_t{129}, std::uint16_t{400}}) {
        // The first round leaves 0xA5 and 0x5A in the memory; the second must find zeros again,
        // even if it is handed the same memory.
        for (int round = 0; round < 2; ++round) {
            std::int16_t h = -1;
            ASSERT_EQ(ems_allocate_pages(pages, &h), ems_ok) << pages;
            std::uint8_t* memory = ems.handles[h].memory;
            ASSERT_NE(memory, nullptr);
            const std::size_t bytes = std::size_t{pages} * ems_page_bytes;
            // One byte in every 4096 touches each 16 KB page four times. The last byte of the
            // block is not on this grid, so it is still zero when it is checked separately below.
            for (std::size_t at = 0; at < bytes; at += 4096) {
                ASSERT_EQ(memory[at], 0) << pages << " byte " << at;
                memory[at] = 0xA5;
            }
            ASSERT_EQ(memory[bytes - 1], 0) << pages;
            memory[bytes - 1] = 0x5A;
            // The last page is reachable through the window like any other.
            EmsMapping list[1] = {{static_cast<std::uint16_t>(pages - 1), 0}};
            ASSERT_EQ(ems_map_pages(h, list, 1), ems_ok);
            // The last logical page is shown at physical page 0, so the end of that page is the
            // byte at memory[bytes - 1].
            EXPECT_EQ(ems_physical_page(0)[ems_page_bytes - 1], 0x5A) << pages;
            ASSERT_EQ(ems_deallocate_pages(h), ems_ok);
        }
    }
    std::uint16_t free_pages = 0, total = 0;
    ems_get_unallocated_pages(&free_pages, &total);
    // Five sizes in two rounds make ten allocations, each released again, so no page may be
    // missing from the count.
    EXPECT_EQ(free_pages, total);
}

TEST_F(EmsTest, RefusedMappingChangesNoPage) {
    std::int16_t h = -1;
    ASSERT_EQ(ems_allocate_pages(8, &h), ems_ok);
    EmsMapping first[4] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    ASSERT_EQ(ems_map_pages(h, first, 4), ems_ok);
    std::uint8_t* before = ems_physical_page(0);
    // In the first and third rows only the fourth entry is bad. A mapping applied entry by entry
    // would have moved physical page 0 to logical page 4 before reaching it, so the whole list has
    // to be checked before anything changes. With eight pages the last logical page is 7, and
    // numbers up to 0xFFFF must be refused as large, not taken as negative.
    struct Case {
        std::int16_t handle;
        EmsMapping list[4];
        std::uint8_t status;
    } cases[] = {
        {h, {{4, 0}, {5, 1}, {6, 2}, {8, 3}}, ems_logical_page_out_of_range},
        {h, {{0xFFFC, 0}, {0xFFFD, 1}, {0xFFFE, 2}, {0xFFFF, 3}}, ems_logical_page_out_of_range},
        {h, {{4, 0}, {5, 1}, {6, 2}, {7, 4}}, ems_physical_page_out_of_range},
        {static_cast<std::int16_t>(h + 1), {{4, 0}, {5, 1}, {6, 2}, {7, 3}}, ems_invalid_handle},
        {-1, {{4, 0}, {5, 1}, {6, 2}, {7, 3}}, ems_invalid_handle},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ems_map_pages(c.handle, c.list, 4), c.status);
        EXPECT_EQ(ems_physical_page(0), before);
    }
}

TEST_F(EmsTest, NamesAreFoundUniqueAndGoWithTheirPages) {
    std::int16_t a = -1, b = -1, found = -1;
    ASSERT_EQ(ems_allocate_pages(4, &a), ems_ok);
    ASSERT_EQ(ems_allocate_pages(4, &b), ems_ok);
    EXPECT_EQ(ems_search_handle_name(name_a, &found), ems_name_not_found);
    ASSERT_EQ(ems_set_handle_name(a, name_a), ems_ok);
    // One name cannot belong to two handles, or a search could not tell which of them to return.
    EXPECT_EQ(ems_set_handle_name(b, name_a), ems_name_exists);
    ASSERT_EQ(ems_set_handle_name(b, name_b), ems_ok);
    EXPECT_EQ(ems_search_handle_name(name_a, &found), ems_ok);
    EXPECT_EQ(found, a);
    EXPECT_EQ(ems_search_handle_name(name_b, &found), ems_ok);
    EXPECT_EQ(found, b);
    ems_deallocate_pages(a);
    EXPECT_EQ(ems_search_handle_name(name_a, &found), ems_name_not_found);
}

TEST_F(EmsTest, DeallocatingMappedPagesLeavesTheWindowOnTheFrame) {
    // This helper allocates the pages and names them in one step, and returns the handle, or -1
    // when the naming fails.
    std::int16_t h = ems_leave_named_handle(name_b, 4);
    ASSERT_GT(h, 0);
    EmsMapping list[4] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    ASSERT_EQ(ems_map_pages(h, list, 4), ems_ok);
    EXPECT_EQ(ems_physical_page(0), ems.handles[h].memory);
    ASSERT_EQ(ems_deallocate_pages(h), ems_ok);
    // The handle's memory is given up by the release, so a window still pointing there would be a
    // dangling pointer; it falls back to the manager's own frame.
    EXPECT_EQ(ems_physical_page(0), ems.frame);
    ems_physical_page(0)[0] = 1;  // still writable memory
}

// Each ems_install replaces the manager before it, so settings do not add up: the last one has
// 2048 pages again after the one with 8.
TEST_F(EmsTest, TestOptionsReachEveryFailure) {
    EmsOptions absent;
    absent.installed = false;
    ems_install(absent);
    EXPECT_NE(std::memcmp(ems_handler_segment() + 10, "EMMXXXX0", 8), 0);

    EmsOptions broken;
    broken.working = false;
    ems_install(broken);
    EXPECT_NE(ems_get_status(), ems_ok);

    EmsOptions old;
    // In BCD this is version 3.2.
    old.version = 0x32;
    ems_install(old);
    std::uint8_t version = 0;
    ems_get_version(&version);
    EXPECT_EQ(version, 0x32);

    EmsOptions small;
    small.total_pages = 8;
    small.mappable_pages = 3;
    small.frame_available = false;
    ems_install(small);
    std::uint16_t free_pages = 0, total = 0, mappable = 0, segment = 0;
    ems_get_unallocated_pages(&free_pages, &total);
    ems_get_mappable_pages(&mappable);
    EXPECT_EQ(free_pages, 8);
    EXPECT_EQ(mappable, 3);
    EXPECT_NE(ems_get_page_frame(&segment), ems_ok);

    EmsOptions unnamed;
    unnamed.fail_naming = true;
    ems_install(unnamed);
    EXPECT_EQ(ems_leave_named_handle(name_a, 4), -1);
    std::uint16_t after = 0;
    ems_get_unallocated_pages(&after, &total);
    EXPECT_EQ(after, 2048);  // the refused name took no pages with it
}

// A file shown in place of a handle's pages: group k (logical pages 4k to
// 4k + 3) shows the file's bytes from start + k × stride, copy-on-write;
// groups past the image are the handle's own pages.
TEST_F(EmsTest, AFileShownInPlaceOfPagesIsReadFromItsPlaceAndNeverWritten) {
    // A window holds 65536 bytes and the stride is 18 less, so the last 18 bytes of a window are
    // the first 18 of the next group: window 0 ends at file byte 8 + 65535 = 65543, which is byte
    // 17 of group 1. The file's bytes are computed from their position, so that a window read from
    // a wrong place does not match.
    constexpr std::uint32_t start = 8, stride = 65518;
    std::string bytes(start + 3 * stride, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 2654435761u) >> 11);
    char path[] = "/tmp/ems_file_XXXXXX";
    // mkstemp writes the chosen name over the XXXXXX, so the path must be a writable array, and it
    // returns the file already open.
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));

    std::int16_t h = -1;
    ASSERT_EQ(ems_allocate_pages(16, &h), ems_ok);
    // Sixteen pages make four groups; an image of five would need logical pages 16 to 19, which
    // the handle does not have.
    EXPECT_EQ(ems_show_file(h, fd, start, stride, 5), ems_logical_page_out_of_range);
    EXPECT_EQ(ems.handles[h].image, nullptr);           // refused: nothing shown
    ems.handles[h].memory[12 * ems_page_bytes] = 0x77;  // group 3, the handle's own
    ASSERT_EQ(ems_show_file(h, fd, start, stride, 3), ems_ok);
    close(fd);  // the image outlives the descriptor
    for (std::uint16_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const auto b = static_cast<std::uint16_t>(4 * k);
        EmsMapping list[4] = {{b, 0},
                              {static_cast<std::uint16_t>(b + 1), 1},
                              {static_cast<std::uint16_t>(b + 2), 2},
                              {static_cast<std::uint16_t>(b + 3), 3}};
        ASSERT_EQ(ems_map_pages(h, list, 4), ems_ok);
        std::uint8_t* window = ems_physical_page(0);
        for (int p = 1; p < 4; ++p) EXPECT_EQ(ems_physical_page(p), window + p * ems_page_bytes);
        if (k == 3) {
            EXPECT_EQ(window, ems.handles[h].memory + 12 * ems_page_bytes);
            EXPECT_EQ(window[0], 0x77);
            continue;
        }
        ASSERT_EQ(std::memcmp(window, bytes.data() + start + k * stride, stride), 0);
        // The last page of a group can be read to its end (zero after the
        // last group).
        const std::size_t after = start + (k + 1) * stride + 17;
        // For k = 2 the position is 8 + 3 × 65518 + 17 = 196579, past the file's 196562 bytes, so
        // zero is expected; k = 0 and k = 1 stay inside the file.
        const auto next = after < bytes.size() ? static_cast<std::uint8_t>(bytes[after]) : 0;
        EXPECT_EQ(window[4 * ems_page_bytes - 1], next);
        // Inverting the byte makes sure that it differs from the file's, so a write that got
        // through to the file would be found when it is read back below.
        window[100] = static_cast<std::uint8_t>(~window[100]);
        EXPECT_NE(window[100], static_cast<std::uint8_t>(bytes[start + k * stride + 100]));
    }
    // The writes changed the pages only.
    std::FILE* file = std::fopen(path, "rb");
    ASSERT_NE(file, nullptr);
    std::string after(bytes.size(), '\0');
    EXPECT_EQ(std::fread(after.data(), 1, after.size(), file), after.size());
    std::fclose(file);
    EXPECT_EQ(after, bytes);
    // Releasing the handle returns the window to the frame and the image to the system.
    ASSERT_EQ(ems_deallocate_pages(h), ems_ok);
    EXPECT_EQ(ems_physical_page(0), ems.frame);
    unlink(path);
}

// Mapping a group of four pages at once gives what function 5000h gives for
// the list (l, 0) to (l + 3, 3): the same status, the same pages shown, the
// same count of calls, for plain handles and a file image, at every kind of
// refusal.
TEST_F(EmsTest, FourPagesAtOnceMapAsTheirListDoes) {
    char path[] = "/tmp/ems_four_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string bytes(8 + 2 * 65518, 'b');
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // With three physical pages the list's last entry, physical page 3, is out of range, so the
    // second pass meets refusals even for good handles and logical pages.
    for (std::uint16_t mappable : {std::uint16_t{4}, std::uint16_t{3}}) {
        EmsOptions options;
        options.mappable_pages = mappable;
        ems_install(options);
        // One handle has 12 pages of its own, one has 16 with the file shown in the first 8, and
        // one is released again so that its number is no longer valid.
        std::int16_t plain = -1, image = -1, freed = -1;
        ASSERT_EQ(ems_allocate_pages(12, &plain), ems_ok);
        ASSERT_EQ(ems_allocate_pages(16, &image), ems_ok);
        ASSERT_EQ(ems_show_file(image, fd, 8, 65518, 2), ems_ok);
        ASSERT_EQ(ems_allocate_pages(4, &freed), ems_ok);
        ASSERT_EQ(ems_deallocate_pages(freed), ems_ok);
        for (std::int16_t handle : {plain, image, freed, std::int16_t{0}, std::int16_t{-1},
                                    std::int16_t{ems_max_handles + 1}}) {
            // 5 starts in the middle of a group, and 12 is past the end of the plain handle but
            // not of the image. From 0xFFFC the four pages just reach 0xFFFF; from 0xFFFD the
            // fourth wraps round to 0, so a check of the last page alone would let it through.
            for (std::uint16_t l : {0, 4, 5, 8, 12, 16, 0xFFF8, 0xFFFC, 0xFFFD}) {
                SCOPED_TRACE(std::to_string(mappable) + " " + std::to_string(handle) + " " +
                             std::to_string(l));
                const EmsMapping list[4] = {{l, 0},
                                            {static_cast<std::uint16_t>(l + 1), 1},
                                            {static_cast<std::uint16_t>(l + 2), 2},
                                            {static_cast<std::uint16_t>(l + 3), 3}};
                // The entries are cleared before each of the two calls, so pages left by an
                // earlier mapping cannot make the results look alike.
                for (auto& page : ems.physical) page = nullptr;
                const unsigned long calls = ems.map_calls;
                const std::uint8_t listed = ems_map_pages(handle, list, 4);
                std::uint8_t* shown[4];
                std::memcpy(shown, ems.physical, sizeof shown);
                for (auto& page : ems.physical) page = nullptr;
                EXPECT_EQ(ems_map_four_pages(handle, l), listed);
                EXPECT_EQ(std::memcmp(shown, ems.physical, sizeof shown), 0);
                // Each of the two calls counts once, refused or not.
                EXPECT_EQ(ems.map_calls, calls + 2);
            }
        }
    }
    // The descriptor stays open until here because both passes of the loop show the file again.
    close(fd);
    unlink(path);
}

TEST_F(EmsTest, AManagerThatCannotMapFilesRefusesToShowOne) {
    EmsOptions options;
    options.fail_file_images = true;
    ems_install(options);
    std::int16_t h = -1;
    ASSERT_EQ(ems_allocate_pages(4, &h), ems_ok);
    const int fd = open("/dev/zero", O_RDONLY);
    // One group fits the four pages of the handle, so the status comes from the option and not
    // from a range check.
    EXPECT_EQ(ems_show_file(h, fd, 0, 65536, 1), ems_software_fault);
    EXPECT_EQ(ems.handles[h].image, nullptr);
    close(fd);
}

TEST_F(EmsTest, ResetFreesEveryHandle) {
    // A name and 16 pages are in use when the reset comes; afterwards the name must be unknown and
    // the pages free.
    ASSERT_GT(ems_leave_named_handle(name_a, 16), 0);
    ems_reset();
    std::int16_t found = -1;
    EXPECT_EQ(ems_search_handle_name(name_a, &found), ems_name_not_found);
    std::uint16_t free_pages = 0, total = 0;
    ems_get_unallocated_pages(&free_pages, &total);
    EXPECT_EQ(free_pages, 2048);
}

}  // namespace
}  // namespace ej
