// A dictionary held in emulated expanded memory with an anonymous data file,
// for tests that register their words instead of loading files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "base/base.h"
#include "dict/dict.h"
#include "platform/ems.h"

namespace ej::test {

// Dictionary d in memory: its named memory of the given pages, header
// {0, -4, -4}, an anonymous data file, and the program's count raised to d + 1.
// Leaves d current. Call it under ASSERT_NO_FATAL_FAILURE where a failed
// set-up must stop the test.
inline void open_memory_dictionary(int d, std::uint16_t pages = 2048) {
    pager.handle_name[6] = static_cast<char>('0' + d);
    ASSERT_EQ(set_up_memory(pages), 0);
    dict_state.header[d] = DictHeader{0, no_block, no_block};
    dict_state.data_file[d] = std::tmpfile();
    dict_state.current = static_cast<std::int16_t>(d);
    if (program.dict_count < d + 1) program.dict_count = static_cast<std::int16_t>(d + 1);
}

}  // namespace ej::test
