// Entry records in a dictionary's data file: read, append, rewrite.
#include <stdio_ext.h>
#include <unistd.h>

#include <cstring>

#include "base/base.h"
#include "dict/dict.h"

namespace ej {

void read_entry(int d, std::uint32_t offset, DictEntry* entry) {
    std::FILE* file = dict_state.data_file[d];
    if (!file) return;
    DictEntry record;
    if ((program.run_mode == batch || program.run_mode == spell_check) && __fpending(file) == 0) {
        // These runs write no record: while the stream holds nothing
        // unwritten, the record is read straight from the file, without
        // moving the stream or refilling its buffer.
        const ssize_t n = pread(fileno(file), &record, entry_bytes, static_cast<off_t>(offset));
        if (n == static_cast<ssize_t>(entry_bytes)) std::memcpy(entry, &record, entry_bytes);
        return;
    }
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
