// Menus and dictionary maintenance: the menu engine, the main and dictionary
// menus, the registration screen and entry editor, change, deletion and
// reordering of the entries under a key.
#pragma once

#include <cstdint>

#include "base/base.h"
#include "dict/dict.h"

namespace ej {

struct Translator;  // ej.h

// ---- Menu engine ------------------------------------------------------------

// One menu screen: a vertical list of numbered items at `column`, starting at
// `first_row`, `row_step` rows apart. Each label begins with its digit.
struct Menu {
    std::int16_t column;
    std::int16_t first_row;
    char items[6][12];
    std::int16_t item_count;
    std::int16_t row_step;
    std::int16_t normal_attr;
    std::int16_t select_attr;
};

// Draws the items, lets the user move the highlight with the cursor keys or
// an item's digit, and returns the index of the item confirmed with Return
// (0 for the first) or -1 for Escape. The caller draws the rest of the screen.
int run_menu(Menu menu);

// Draws what stands around a menu or the settings form: the program name at
// the top right and the help line on row 21.
void draw_frame(const char* help);

// The main menu, working on its own copy of the configuration; its runs use
// the translator (whose dictionaries are those of `config`). Returns when the
// user quits.
void main_menu(Translator* translator, Config config);

// ---- Dictionary menu ------------------------------------------------------------

// Changes made to one dictionary while the dictionary menu is open: entries
// added (positive) and entries removed (negative). Both are 0 when the menu
// opens; a dictionary whose pair is not 0/0 has its index written on leaving.
struct ChangeCount {
    std::int32_t added;
    std::int32_t removed;
};

// The dictionary menu over a copy of the configuration the dictionaries were
// loaded with; returns after every changed index has been written.
void dictionary_menu(Config config);

// ---- Entry editor -----------------------------------------------------------------

// Editor modes.
enum EditorMode : int { register_one = 0, register_bulk = 1, change_one = 2 };

// Mode 0 registers one word (1, or 0 when cancelled); mode 1 fills in the
// template of a bulk registration and returns the number of lines registered
// (0 when cancelled); mode 2 changes the entry at `position` of the current
// dictionary, whose block the caller has made resident (1 when saved, 0 when
// cancelled or refused). On return the current dictionary is the one the
// entry went to.
int entry_editor(int mode, IndexPosition position);

// ---- Change, delete, reorder ------------------------------------------------------

// Operation numbers of change_entries (the dictionary menu's item numbers).
enum ChangeOperation : int { change_entry = 2, delete_entry = 3, reorder_entry = 4 };

// The key screen for change, deletion or reordering; counts deletions in
// `counters` (three dictionaries). Returns when Escape is pressed in the key
// field.
void change_entries(int operation, ChangeCount* counters);

}  // namespace ej
