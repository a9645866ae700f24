// Temporary bodies so that callers link while the dictionary store is built.
#include "dict/dict.h"

namespace ej {
// Defines the shared dictionary and pager state together with placeholder bodies for store
// functions, so that callers can link. No body touches its arguments or the state: searches report
// nothing found, cursor steps report the end of the index, and writers do nothing or return 0.
DictState dict_state;
PagerState pager;
void reset_dict_state() {}
void read_entry(int, std::uint32_t, DictEntry*) {}
std::uint32_t append_entry(int, const DictEntry*) {
    return 0;
}
void rewrite_entry(int, std::uint32_t, const DictEntry*) {}
void load_dictionaries(char (*)[32], char (*)[32], const Config*) {}
void save_index(int, const char*, std::int16_t, std::int16_t) {}
int write_index_file(int, const char*) {
    return 0;
}
void close_data_files() {}
// Returns the failure value, so build_dictionary stops at its memory setup with an error and goes
// on to no insertion or file writing.
int set_up_memory(std::uint16_t) {
    return -1;
}
void select_dictionary(int) {}
void map_block(std::int16_t) {}
void make_resident(std::int16_t) {}
std::int16_t new_block() {
    return no_block;
}
void release_memory() {}
int compare_keys(const char*, const char*) {
    return 0;
}
int find_in_index(const char*, IndexPosition*) {
    return 0;
}
int find_key(const char*, DictPosition*) {
    return 0;
}
int next_position(IndexPosition*) {
    return 0;
}
int prev_position(IndexPosition*) {
    return 0;
}
const char* position_key(IndexPosition) {
    return "";
}
std::uint32_t position_offset(IndexPosition) {
    return 0;
}
void register_entry(const char*, const DictEntry*) {}
void insert_key(const char*, std::uint32_t) {}
void delete_slot(IndexPosition) {}
void swap_entries(IndexPosition, IndexPosition, DictEntry*) {}
int register_file(const char*, const DictEntry*) {
    return 0;
}
}  // namespace ej
