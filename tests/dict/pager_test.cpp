/*
 * Checks how dictionary blocks are brought into view through expanded memory. Memory is found or
 * allocated under a name ending in the dictionary's digit, select_dictionary switches between such
 * handles, and make_resident or map_block points pager.window at a block's four pages. The tests
 * read the emulated manager's own state in ems, comparing window addresses, free page counts and
 * map_calls. pager, ems and dict_state are global, so cases within one test reset them or depend
 * on the steps before.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dict/dict.h"
#include "dict/dict_test_support.h"
#include "platform/ems.h"

namespace ej {
namespace {

class PagerTest : public test::DictTest {};

std::uint16_t free_pages() {
    std::uint16_t free_count = 0, total = 0;
    ems_get_unallocated_pages(&free_count, &total);
    return free_count;
}

TEST_F(PagerTest, SetUpAllocatesNamedPagesAndSetsTheWindow) {
    // Index 6 is the digit in EJDIC#1. It has to be set before set_up_memory, which searches for
    // and allocates under the current name.
    pager.handle_name[6] = '1';
    ASSERT_EQ(set_up_memory(12), 0);
    EXPECT_NE(pager.handle, -1);
    EXPECT_NE(pager.window, nullptr);
    EXPECT_EQ(free_pages(), 2048 - 12);
    std::int16_t found = -1;
    ASSERT_EQ(ems_search_handle_name("EJDIC#1", &found), ems_ok);
    EXPECT_EQ(found, pager.handle);
    EXPECT_EQ(ems.handles[found].pages, 12);
}

TEST_F(PagerTest, SetUpRefusesEveryUnfitManagerAndTakesNoPages) {
    // Each case changes one option and leaves the others at their defaults, so a refusal can be
    // traced to that option.
    struct Case {
        const char* what;
        EmsOptions options;
        std::uint16_t pages;
    } cases[] = {
        {"no manager", {.installed = false}, 4},
        {"manager not working", {.working = false}, 4},
        {"version 3.2", {.version = 0x32}, 4},
        {"no page frame", {.frame_available = false}, 4},
        {"three mappable pages", {.mappable_pages = 3}, 4},
        {"fewer free pages than asked", {.total_pages = 8}, 12},
        {"allocation refused", {.fail_allocation = true}, 4},
        {"naming refused", {.fail_naming = true}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ems_install(c.options);
        reset_dict_state();
        EXPECT_EQ(set_up_memory(c.pages), -1);
        EXPECT_EQ(pager.handle, -1);
        // With naming refused the pages have already been allocated, so set_up_memory must give
        // them back before returning -1. The same count shows that the earlier refusals took
        // nothing.
        EXPECT_EQ(free_pages(), c.options.total_pages);
    }
}

TEST_F(PagerTest, NewerManagerVersionsAndExactlyEnoughPagesAreAccepted) {
    ems_install({.version = 0x41, .total_pages = 12});
    EXPECT_EQ(set_up_memory(12), 0);
}

TEST_F(PagerTest, MemoryLeftUnderTheNameIsReusedWithoutAllocating) {
    std::int16_t left = ems_leave_named_handle("EJDIC#1", 8);
    ASSERT_GT(left, 0);
    const std::uint16_t before = free_pages();
    pager.handle_name[6] = '1';
    // Memory under the name wins over the requested size: the 8 pages found are used although 400
    // were asked for, and the free count does not move.
    ASSERT_EQ(set_up_memory(400), 0);  // its size is not checked
    EXPECT_EQ(pager.handle, left);
    EXPECT_EQ(free_pages(), before);
}

TEST_F(PagerTest, SelectingMakesTheDictionaryCurrentAndFindsItsMemory) {
    test::open_memory_dictionary(0, 8);
    test::open_memory_dictionary(1, 8);
    std::int16_t handle0 = -1;
    ASSERT_EQ(ems_search_handle_name("EJDIC#0", &handle0), ems_ok);
    // Taken after both dictionaries have their memory, so the count shows that selecting
    // dictionary 0 again allocates nothing.
    const std::uint16_t before = free_pages();
    select_dictionary(0);
    EXPECT_EQ(dict_state.current, 0);
    EXPECT_EQ(pager.handle_name[6], '0');
    EXPECT_EQ(pager.handle, handle0);
    EXPECT_EQ(free_pages(), before);
    // A dictionary without memory gets the selection's 48 pages.
    select_dictionary(2);
    EXPECT_EQ(dict_state.current, 2);
    EXPECT_EQ(free_pages(), before - 48);
}

TEST_F(PagerTest, MappingABlockPointsTheWindowAtItsFourPages) {
    test::open_memory_dictionary(0, 12);
    const std::uint8_t* memory = ems.handles[pager.handle].memory;
    // A block's number is the number of its first page, so block 4 starts four pages into the
    // memory and block 8 covers pages 8 to 11, the last of the 12.
    for (std::int16_t b : {0, 4, 8}) {
        map_block(b);
        EXPECT_EQ(pager.window, memory + b * ems_page_bytes);
    }
    // Block 12 is past the 12 pages: the window becomes null.
    map_block(12);
    EXPECT_EQ(pager.window, nullptr);
}

// A block the window already shows is not mapped again; one that another
// handle's mapping has replaced in the frame is.
TEST_F(PagerTest, OnlyABlockTheWindowDoesNotShowIsMapped) {
    test::open_memory_dictionary(0, 12);
    const std::uint8_t* first = ems.handles[pager.handle].memory;
    test::open_memory_dictionary(1, 8);
    const std::uint8_t* second = ems.handles[pager.handle].memory;
    struct Step {
        int dictionary;
        std::int16_t block;
        bool maps;
        const std::uint8_t* window;
    } steps[] = {
        {0, 4, true, first + 4 * ems_page_bytes},
        {0, 4, false, first + 4 * ems_page_bytes},
        {0, 8, true, first + 8 * ems_page_bytes},
        {0, 8, false, first + 8 * ems_page_bytes},
        {1, 4, true, second + 4 * ems_page_bytes},
        {0, 8, true, first + 8 * ems_page_bytes},
        {1, 0, true, second},
        {1, 0, false, second},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.dictionary) + ":" + std::to_string(step.block));
        select_dictionary(step.dictionary);
        // Counted after the selection, so that just the mapping made by make_resident is measured.
        const unsigned long before = ems.map_calls;
        make_resident(step.block);
        EXPECT_EQ(ems.map_calls - before, step.maps ? 1u : 0u);
        EXPECT_EQ(pager.window, step.window);
    }
    // After a failed mapping the window is null; the block still shown makes
    // it point there again without a mapping.
    select_dictionary(0);
    map_block(12);
    EXPECT_EQ(pager.window, nullptr);
    const unsigned long before = ems.map_calls;
    make_resident(0);
    EXPECT_EQ(ems.map_calls - before, 1u);
    make_resident(0);
    EXPECT_EQ(ems.map_calls - before, 1u);
    EXPECT_EQ(pager.window, first);
}

// Selecting checks the handle found before; memory freed and taken again
// under the name (another handle) is found by searching again.
TEST_F(PagerTest, SelectingFindsMemoryThatChangedHandleUnderTheName) {
    test::open_memory_dictionary(0, 8);
    const std::int16_t old_handle = pager.handle;
    select_dictionary(0);
    EXPECT_EQ(pager.handle, old_handle);
    release_memory();
    std::int16_t spare = -1;
    // The number pager remembers now belongs to memory without the name, so trusting the number
    // alone would select the wrong pages.
    ASSERT_EQ(ems_allocate_pages(4, &spare), ems_ok);  // takes the freed handle number
    EXPECT_EQ(spare, old_handle);
    const std::int16_t named = ems_leave_named_handle("EJDIC#0", 8);
    ASSERT_GT(named, 0);
    EXPECT_NE(named, old_handle);
    select_dictionary(0);
    EXPECT_EQ(pager.handle, named);
    // A handle that lost the name is not taken for it.
    ASSERT_EQ(ems_set_handle_name(named, "OTHER00"), ems_ok);
    const std::uint16_t before = free_pages();
    select_dictionary(0);
    EXPECT_NE(pager.handle, named);
    EXPECT_EQ(free_pages(), before - 48) << "no memory under the name: a selection takes some";
    ems_deallocate_pages(spare);
}

// Relies on the fixture starting without a handle; map_block must then return before it calls the
// manager.
TEST_F(PagerTest, MappingWithoutAHandleDoesNothing) {
    const unsigned long before = ems.map_calls;
    map_block(0);
    EXPECT_EQ(ems.map_calls, before);
}

TEST_F(PagerTest, AnUnmappableBlockEndsTheProgramWithTheMemoryFault) {
    test::open_memory_dictionary(0, 8);
    // Eight pages hold blocks 0 and 4, so block 8 cannot be mapped. map_block alone would leave a
    // null window, whereas make_resident ends the program with status 1, so its callers need not
    // check the window.
    EXPECT_FATAL(make_resident(8), 1, "\nEMS メモリ異常です.");
}

TEST_F(PagerTest, NewBlocksComeInOrderUntilTheReservedMemoryIsUsedUp) {
    test::open_memory_dictionary(0, 2 * 4);
    EXPECT_EQ(new_block(), 0);
    EXPECT_EQ(new_block(), 4);
    EXPECT_EQ(dict_state.header[0].last_block, 4);
    // new_block also maps the block it hands out, so the window already shows block 4 and a caller
    // can fill it at once.
    EXPECT_EQ(pager.window, ems.handles[pager.handle].memory + 4 * ems_page_bytes);
    // The third block would be number 8 and need pages 8 to 11, beyond the eight reserved.
    EXPECT_FATAL(new_block(), 1, "\nEMS メモリ不足です.");
}

TEST_F(PagerTest, ReleaseFreesTheNamedMemoryAndIgnoresAMissingName) {
    test::open_memory_dictionary(0, 8);
    test::open_memory_dictionary(1, 8);
    // Release goes by the name and not by pager.handle, which still refers to dictionary 1. With
    // no memory under EJDIC#2 both allocations stay, 16 pages in all.
    pager.handle_name[6] = '2';
    release_memory();  // nothing under EJDIC#2
    EXPECT_EQ(free_pages(), 2048 - 16);
    pager.handle_name[6] = '0';
    release_memory();
    std::int16_t found = -1;
    EXPECT_EQ(ems_search_handle_name("EJDIC#0", &found), ems_name_not_found);
    EXPECT_EQ(ems_search_handle_name("EJDIC#1", &found), ems_ok);
    EXPECT_EQ(free_pages(), 2048 - 8);
}

// A block put off by show_block_later leaves the pager and the frame as
// make_resident would have, whatever comes next: a read of the window, a
// mapping of another block or of the same one, a release of the memory it
// shows, a mapping without memory, another dictionary's block.
TEST_F(PagerTest, ABlockPutOffIsShownAsMakeResidentWouldHaveShownIt) {
    // Each step is a lambda without captures, so it converts to a plain function pointer and can
    // work on the global state alone.
    struct After {
        const char* what;
        void (*step)();
    } afters[] = {
        {"the window read", [] { (void)resident_block(); }},
        {"another block mapped", [] { make_resident(0); }},
        {"the same block mapped",
         [] {
             // The run leaves dictionary 1 current, and its 8 pages have no block 8, so dictionary
             // 0 must be selected first.
             select_dictionary(0);
             make_resident(8);
         }},
        {"its memory released",
         [] {
             // Selecting sets the name that release_memory goes by, so the memory freed is that of
             // the block put off.
             select_dictionary(0);
             release_memory();
         }},
        {"a mapping without memory",
         [] {
             // Without a handle map_block maps nothing itself, yet the block put off earlier still
             // has to appear in the frame.
             pager.handle = -1;
             map_block(4);
         }},
        {"the other dictionary's block read",
         [] {
             select_dictionary(1);
             make_resident(4);
             (void)resident_block();
         }},
        {"nothing", [] {}},
    };
    // A place in the manager's memory: a handle and an offset into it (-1:
    // the frame's own memory, -2: none), the same in each run.
    struct Place {
        int handle;
        std::ptrdiff_t offset;
        bool operator==(const Place&) const = default;
    };
    // Turns an address into a handle and an offset, because each run allocates afresh and raw
    // pointers from two runs cannot be compared.
    auto place = [](const std::uint8_t* at) {
        if (at == nullptr) return Place{-2, 0};
        for (int h = 0; h <= ems_max_handles; ++h) {
            const EmsHandle& handle = ems.handles[h];
            // The end of the range is excluded, so an address just past one handle's memory is not
            // counted as part of it.
            if (handle.in_use && handle.memory != nullptr && at >= handle.memory &&
                at < handle.memory + std::size_t{handle.pages} * ems_page_bytes)
                return Place{h, at - handle.memory};
        }
        return Place{-1, at - ems.frame};
    };
    struct Seen {
        std::int16_t handle;
        Place window;
        Place physical[ems_physical_pages];
        std::int16_t current;
    };
    // Plays the same sequence with block 8 of dictionary 0 shown at once or put off, and returns
    // what can be seen afterwards. Mapping dictionary 1's block 4 beforehand gives the frame other
    // contents, so block 8 really has to be mapped.
    auto run = [&](bool later, void (*step)()) {
        ems_reset();
        reset_dict_state();
        test::open_memory_dictionary(0, 12);
        test::open_memory_dictionary(1, 8);
        select_dictionary(1);
        make_resident(4);
        select_dictionary(0);
        if (later)
            show_block_later(8);
        else
            make_resident(8);
        // Dictionary 1 becomes current while the block may still be waiting, so the block has to
        // be shown from dictionary 0's memory and not from that of the current handle.
        select_dictionary(1);
        step();
        (void)resident_block();
        // Recorded after resident_block has been called, which settles a block still put off;
        // otherwise the case where nothing follows would differ merely because the work was still
        // due.
        Seen seen{pager.handle, place(pager.window), {}, dict_state.current};
        for (int p = 0; p < ems_physical_pages; ++p) seen.physical[p] = place(ems.physical[p]);
        return seen;
    };
    for (const After& after : afters) {
        SCOPED_TRACE(after.what);
        // The run with make_resident supplies the expected state, so no addresses or handles need
        // to be written out for each case.
        const Seen now = run(false, after.step);
        const Seen later = run(true, after.step);
        EXPECT_EQ(later.handle, now.handle);
        EXPECT_TRUE(later.window == now.window);
        EXPECT_EQ(later.current, now.current);
        for (int p = 0; p < ems_physical_pages; ++p)
            EXPECT_TRUE(later.physical[p] == now.physical[p]) << "physical page " << p;
    }
}

}  // namespace
}  // namespace ej
