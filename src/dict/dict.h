// The dictionary store: entry records, index files, the expanded-memory
// pager, index search, insertion and deletion, bulk registration.
#pragma once

#include <cstdint>

#include "shell/shell.h"

namespace ej {

// Pager state: the handle of the dictionary last set up or selected (-1 when
// none), its handle name "EJDIC#0" whose seventh byte is the dictionary digit,
// and the window onto the resident block (null after a failed mapping).
struct PagerState {
    std::int16_t handle = -1;
    char handle_name[8] = {'E', 'J', 'D', 'I', 'C', '#', '0', 0};
    std::uint8_t* window = nullptr;
};
extern PagerState pager;

// Frees the memory held under the current handle name, if any.
void release_memory();

// Opens and loads every configured dictionary; ends the program on failure.
void load_dictionaries(char (*index_names)[32], char (*data_names)[32], const Config* config);

}  // namespace ej
