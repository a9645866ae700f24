// Entry records in a dictionary's data file: read, append, rewrite.
#include <cstring>

#include "dict/dict.h"

namespace ej {

void read_entry(int d, std::uint32_t offset, DictEntry* entry) {
    std::FILE* file = dict_state.data_file[d];
    if (!file) return;
    DictEntry record;
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return;
    // Only a whole record reaches the caller; a short read leaves it as it was.
    if (std::fread(&record, entry_bytes, 1, file) == 1) std::memcpy(entry, &record, entry_bytes);
}

std::uint32_t append_entry(int d, const DictEntry* entry) {
    std::FILE* file = dict_state.data_file[d];
    if (!file) return 0;
    std::fseek(file, 0, SEEK_END);
    auto offset = static_cast<std::uint32_t>(std::ftell(file));
    std::fwrite(entry, entry_bytes, 1, file);
    return offset;
}

void rewrite_entry(int d, std::uint32_t offset, const DictEntry* entry) {
    std::FILE* file = dict_state.data_file[d];
    if (!file) return;
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return;
    std::fwrite(entry, entry_bytes, 1, file);
}

}  // namespace ej
