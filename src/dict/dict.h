// The dictionary store: entry records, index files, the expanded-memory
// pager, index search, insertion and deletion, bulk registration.
//
// Every index operation works on the current dictionary (select_dictionary
// first). Only one index block of one dictionary is resident at a time: a
// pointer into the window (resident_block, position_key) is valid only until
// the next block is made resident, so data moving between blocks is copied
// through local buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/base.h"

namespace ej {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "dictionary files are read and written as little-endian memory images");

// ---- Sizes of the formats ---------------------------------------------------

constexpr int max_dicts = 3;             // dictionaries 0 to 2
constexpr int entry_bytes = 78;          // one DictEntry record
constexpr int header_bytes = 8;          // DictHeader at the start of a .DBA file
constexpr int block_bytes = 65518;       // one IndexBlock
constexpr int half_block_bytes = 32759;  // the unit in which a block is loaded
constexpr int save_piece_bytes = 16380;  // the unit in which a block is saved
constexpr int max_slots = 1724;          // slots of a full block
constexpr int min_slots = 862;           // slots of every non-root block after a change
constexpr int key_bytes = 32;            // an IndexSlot: key text, zero-terminated
constexpr std::int16_t no_block = -4;    // "none" as a block or dictionary number
constexpr std::int16_t no_dict = -4;

// ---- Entry record (.DBB) -------------------------------------------------------

// Part-of-speech codes of DictEntry::pos; any other value is "other".
enum PartOfSpeech : std::int16_t {
    pos_noun = 1,
    pos_article = 2,
    pos_pronoun = 3,
    pos_adjective = 4,
    pos_adverb = 5,
    pos_verb = 6,
    pos_auxiliary = 7,
    pos_conjunction = 8,
    pos_preposition = 9,
    pos_interjection = 10,
};

// Attribute bits of a noun's attr (the first five also in a verb's
// subj_attr, obj_attr and comp_attr).
constexpr std::uint16_t attr_human = 0x0002;
constexpr std::uint16_t attr_animal = 0x0004;
constexpr std::uint16_t attr_plant = 0x0008;
constexpr std::uint16_t attr_inanimate = 0x0010;
constexpr std::uint16_t attr_abstract = 0x0020;
constexpr std::uint16_t attr_unit = 0x0100;
constexpr std::uint16_t attr_place = 0x0200;
constexpr std::uint16_t attr_time = 0x0400;

// One sense of a word or expression: 78 bytes, the same image in memory and in
// the data file. Text fields are zero-terminated inside their 32 bytes; bytes
// after the zero are not significant. For a verb, japanese[0] is the
// conjugation-class digit "0" to "4" and the text starts at japanese[1].
struct DictEntry {
    char base_form[32];       // 0: English base form, may be empty
    std::int16_t pos;         // 32: PartOfSpeech code
    std::uint16_t attr;       // 34: noun attribute bits, or verb type 1 to 5
    std::uint16_t subj_attr;  // 36
    std::uint16_t obj_attr;   // 38
    std::uint16_t comp_attr;  // 40
    std::uint8_t codes[4];    // 42: grammar code bytes, 0 is empty
    char japanese[32];        // 46: Shift-JIS translation
};
static_assert(sizeof(DictEntry) == entry_bytes);
static_assert(offsetof(DictEntry, base_form) == 0);
static_assert(offsetof(DictEntry, pos) == 32);
static_assert(offsetof(DictEntry, attr) == 34);
static_assert(offsetof(DictEntry, subj_attr) == 36);
static_assert(offsetof(DictEntry, obj_attr) == 38);
static_assert(offsetof(DictEntry, comp_attr) == 40);
static_assert(offsetof(DictEntry, codes) == 42);
static_assert(offsetof(DictEntry, japanese) == 46);

// Reads the 78-byte record at the offset of dictionary d's data file into the
// buffer. A failed or short read leaves the buffer as it was.
void read_entry(int d, std::uint32_t offset, DictEntry* entry);
// Writes the record at the end of dictionary d's data file; returns its offset.
std::uint32_t append_entry(int d, const DictEntry* entry);
// Writes the record over the one at the offset.
void rewrite_entry(int d, std::uint32_t offset, const DictEntry* entry);

// ---- Index file (.DBA) ------------------------------------------------------------

struct DictHeader {
    std::int32_t word_count;  // entries as of the last save
    std::int16_t root_block;  // no_block when the index is empty
    std::int16_t last_block;  // highest block in use; no_block before the first
};
static_assert(sizeof(DictHeader) == header_bytes);
static_assert(offsetof(DictHeader, root_block) == 4);
static_assert(offsetof(DictHeader, last_block) == 6);

// A key slot: the key text, zero-terminated, at most 31 bytes.
typedef char IndexSlot[key_bytes];

// One B-tree block, 65,518 bytes, the same image in expanded memory and in the
// file. Block numbers are multiples of 4 (the first of the block's four pages).
struct __attribute__((packed)) IndexBlock {
    std::int16_t count;                    // 0: slots in use
    IndexSlot keys[max_slots];             // 2
    std::uint32_t offsets[max_slots];      // 55,170: data-file offsets
    std::int16_t children[max_slots + 1];  // 62,066: child i left of slot i
    std::int16_t parent;                   // 65,516: no_block for the root
};
static_assert(sizeof(IndexBlock) == block_bytes);
static_assert(offsetof(IndexBlock, keys) == 2);
static_assert(offsetof(IndexBlock, offsets) == 55170);
static_assert(offsetof(IndexBlock, children) == 62066);
static_assert(offsetof(IndexBlock, parent) == 65516);

// ---- Program-wide dictionary state ------------------------------------------------

struct DictState {
    DictHeader header[max_dicts];     // kept up to date in memory
    std::FILE* data_file[max_dicts];  // open for update ("r+b") all run
    std::int16_t current;             // the current dictionary
    // Test hook: called by write_index_file when the new index is complete
    // and flushed, before it replaces the old file. Null in the program.
    void (*before_replace)();
};
extern DictState dict_state;
// Closes any open data files and returns the dictionary state and the pager
// state to their start values (the emulated manager itself is reset with
// ems_reset, platform/ems.h).
void reset_dict_state();

// Start-up: opens both files of every configured dictionary, sets up each
// dictionary's named expanded memory and loads its index into it. Returns only
// when every dictionary is usable; on any failure it ends the program itself.
// A damaged index file (shorter than its header says, or whose blocks do not
// form a sound tree over the data file) is refused with
// "\n辞書ファイル NAME が壊れています." after shutdown, status 0.
void load_dictionaries(char (*index_names)[32], char (*data_names)[32], const Config* config);

// Adds added + removed (removed is negative) to dictionary d's word_count and
// writes its header and blocks to base_name + ".DBA". The old file is replaced
// only by a complete new one; when that fails the program ends with
// "\n辞書ファイル .DBA をオープンできません." (status 0). base_name is not changed.
void save_index(int d, const char* base_name, std::int16_t added, std::int16_t removed);
// The writer under save_index, for any path: writes the temporary file
// index_temp_name(path) in the same folder, flushes it and renames it over
// path. Returns 1 on success, 0 when it could not (the file at path is then
// unchanged). While it writes it holds an advisory lock on dictionary d's data
// file; when another program holds it (saving the same dictionary), it shows
// a note on row 25 and waits for its turn.
int write_index_file(int d, const char* path);
// The temporary file a save of the index file `index_path` writes: path +
// ".tmp". One left by a save that was killed is removed by the next load
// (unless a save holds the lock) and overwritten by the next save.
std::string index_temp_name(const char* index_path);

// Closes the data file of every dictionary (the program's end, before shutdown).
void close_data_files();

// ---- Expanded-memory pager ------------------------------------------------------

// Pager state: the handle of the dictionary last set up or selected (-1 when
// none), its handle name "EJDIC#0" whose seventh byte is the dictionary digit,
// the window onto the resident block (null after a failed mapping), and the
// handles found by name so far.
struct PagerState {
    std::int16_t handle = -1;
    char handle_name[8] = {'E', 'J', 'D', 'I', 'C', '#', '0', 0};
    std::uint8_t* window = nullptr;
    // The handle last found under each dictionary digit's name (0 when none
    // yet): checked before the handles are searched by name.
    std::int16_t named[max_dicts] = {};
    // A block to show when the window is next read (pending_handle's block
    // pending_block), unless a mapping comes first and shows another.
    bool pending = false;
    std::int16_t pending_handle = -1;
    std::int16_t pending_block = -1;
};
extern PagerState pager;

// Finds the memory under the current handle name or allocates pages under it;
// sets the window. 0 on success, -1 on failure.
int set_up_memory(std::uint16_t pages);
// Makes dictionary d current (its memory found by name).
void select_dictionary(int d);
// Maps block b of the current handle into the window (no mapping call when the
// window already shows it); the window is null when that fails.
void map_block(std::int16_t b);
// map_block, ending the program with "\nEMS メモリ異常です." (status 1) on failure.
void make_resident(std::int16_t b);
// Takes the next block of the current dictionary and makes it resident; ends
// the program with "\nEMS メモリ不足です." (status 1) when its memory is used up.
std::int16_t new_block();
// Frees the memory held under the current handle name, if any.
void release_memory();
// Frees the memory of dictionaries 0 to count - 1 (each under its handle name).
void release_dictionaries(int count);
// make_resident(b) put off until the window is next read: a mapping made
// before then replaces it, as it would replace the block shown. Leaves the
// window as make_resident would once it is read.
void show_block_later(std::int16_t b);
// Shows the block put off by show_block_later.
void show_pending_block();
// The resident block (the window). Valid until the next mapping.
inline IndexBlock* resident_block() {
    if (pager.pending) show_pending_block();
    return reinterpret_cast<IndexBlock*>(pager.window);
}

// ---- Index search and cursor ------------------------------------------------------

struct IndexPosition {
    std::int16_t block;
    std::int16_t slot;
};
struct DictPosition {
    std::int16_t dict;
    std::int16_t block;
    std::int16_t slot;
};

// Key order: bytes compared as signed 8-bit values; the sign of the result
// tells the order (0 for equal keys).
int compare_keys(const char* a, const char* b);
// Searches the current dictionary. 1 with the position filled and its block
// resident, or 0 with the position unchanged.
int find_in_index(const char* text, IndexPosition* position);
// Seeks the first key of the current dictionary that is not before the text
// (in key order, the first of equal keys): 1 with the position set and its
// block resident. 0 when every key is before it; the position is then the
// last key of the index (unchanged when the index is empty).
int seek_key(const char* text, IndexPosition* position);
// Searches the dictionaries in order, stopping at the first whose word_count
// is 0. 1 with the position filled, its dictionary selected and its block
// resident; 0 with the position unchanged and the current dictionary 0.
int find_key(const char* text, DictPosition* position);
// Readies find_key for a text about to be searched: starts bringing what the
// table of earlier searches holds for it into the processor's cache, so that
// the search does not wait for it. Changes nothing that anything can see.
void prepare_key_search(const char* text);
// Tells the key search that an index changed (a key added or removed, a
// dictionary loaded, saved or dropped), so that no remembered search
// outlives it.
void note_index_change();
// Steps to the following / preceding key in key order: 1 with the new
// position's block resident, 0 at the end of the index (position unchanged).
int next_position(IndexPosition* position);
int prev_position(IndexPosition* position);
// The key and the data-file offset of a position of the current dictionary;
// both make the block resident. The key pointer is valid until the next mapping.
const char* position_key(IndexPosition position);
std::uint32_t position_offset(IndexPosition position);

// ---- Insertion, update and deletion ------------------------------------------------

// Registers a new entry in the current dictionary: the record goes at the end
// of the data file, the key with its offset into the index.
void register_entry(const char* key, const DictEntry* entry);
// Adds a slot for the key (at most 31 bytes are used) in front of any equal
// keys. May end the program with "\nEMS メモリ不足です." when the
// dictionary's memory is used up.
void insert_key(const char* text, std::uint32_t offset);
// Removes the slot at the position; the record stays in the data file.
void delete_slot(IndexPosition position);
// Exchanges the records of the two positions in the data file and copies the
// record now at a into the buffer. The index is not changed.
void swap_entries(IndexPosition a, IndexPosition b, DictEntry* buffer);

// ---- Bulk registration ------------------------------------------------------------------

// Registers every line of the word-data file ("key;base form;japanese;") into
// the current dictionary with the template's other fields; returns the number
// of entries registered, 0 when the file cannot be opened.
int register_file(const char* file_name, const DictEntry* template_entry);

}  // namespace ej
