// The dictionary files: the program-wide dictionary state, loading every
// index into expanded memory at start-up, and writing an index back.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dict/dict.h"
#include "dict/index_check.h"
#include "platform/ems.h"
#include "platform/platform.h"

namespace ej {

DictState dict_state = {{{0, no_block, no_block}, {0, no_block, no_block}, {0, no_block, no_block}},
                        {nullptr, nullptr, nullptr},
                        0,
                        nullptr};

void reset_dict_state() {
    note_index_change();
    close_data_files();
    dict_state = DictState{};
    for (DictHeader& header : dict_state.header) header = DictHeader{0, no_block, no_block};
    pager = PagerState{};
}

void close_data_files() {
    for (std::FILE*& file : dict_state.data_file) {
        if (file) std::fclose(file);
        file = nullptr;
    }
}

namespace {

[[noreturn]] void refuse(const char* format, const char* name) {
    char message[128];
    std::snprintf(message, sizeof message, format, name);
    fatal_error(message, 0);
}

std::uint64_t file_bytes(std::FILE* file) {
    long here = std::ftell(file);
    std::fseek(file, 0, SEEK_END);
    long size = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return size < 0 ? 0 : static_cast<std::uint64_t>(size);
}

int block_count(const DictHeader& header) {
    return header.last_block < 0 ? 0 : header.last_block / 4 + 1;
}

// The header must name whole blocks that the file holds; bytes after the
// last block are ignored.
bool header_fits(const DictHeader& header, std::uint64_t index_bytes) {
    if (header.last_block != no_block && (header.last_block < 0 || header.last_block % 4 != 0))
        return false;
    if (header.root_block != no_block && (header.root_block < 0 || header.root_block % 4 != 0 ||
                                          header.root_block > header.last_block))
        return false;
    return index_bytes >= header_bytes + std::uint64_t{block_bytes} * block_count(header);
}

// Shows the index file's blocks in the current dictionary's memory as they
// lie in the file, leaving the last block resident as reading them would.
// False, with nothing changed, when the memory is too small for them (the
// reading then ends the program at the first block that does not fit) or the
// file cannot be mapped.
bool show_index_file(std::FILE* index, const DictHeader& header) {
    const int blocks = block_count(header);
    if (blocks == 0 || pager.handle == -1) return false;
    if (ems_show_file(pager.handle, fileno(index), header_bytes, block_bytes,
                      static_cast<std::uint16_t>(blocks)) != ems_ok)
        return false;
    make_resident(header.last_block);
    return true;
}

const IndexBlock* fetch_resident(std::int16_t b, void*) {
    make_resident(b);
    return resident_block();
}

// Makes the rename durable; a failure here leaves either file, both complete.
void sync_folder(const char* path) {
    std::string folder(path);
    std::size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// A save of the index holds an advisory lock on the dictionary's data file
// (which is never replaced, unlike the index) from the first byte of the
// temporary file to the rename, so two programs saving one dictionary take
// turns. The lock goes with the open file: a killed program leaves none.
bool try_lock(std::FILE* data) {
    while (flock(fileno(data), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

void wait_for_lock(std::FILE* data, const char* index_path) {
    if (try_lock(data)) return;
    con_cursor(1, 25);
    con_printf("辞書ファイル %s を他のプログラムが保存中です. お待ちください...", index_path);
    con_flush();
    while (flock(fileno(data), LOCK_EX) != 0 && errno == EINTR) {
    }
}

void unlock(std::FILE* data) {
    flock(fileno(data), LOCK_UN);
}

// A temporary index left by a save that was killed before its rename: the
// old index is whole, the leftover is removed. Another program's save that
// is still writing it holds the lock, and its file stays.
void remove_stray_save(const char* index_path, std::FILE* data) {
    std::string temp = index_temp_name(index_path);
    struct stat info;
    if (lstat(temp.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
    if (!try_lock(data)) return;
    unlink(temp.c_str());
    unlock(data);
}

}  // namespace

std::string index_temp_name(const char* index_path) {
    return std::string(index_path) + ".tmp";
}

void load_dictionaries(char (*index_names)[32], char (*data_names)[32], const Config* config) {
    note_index_change();
    int count = config->dict_count < max_dicts ? config->dict_count : max_dicts;
    for (int i = 0; i < count; ++i) {
        char index_name[33] = {}, data_name[33] = {};
        std::memcpy(index_name, index_names[i], 32);
        std::memcpy(data_name, data_names[i], 32);

        std::FILE* index = std::fopen(index_name, "r+b");
        if (!index) {
            refuse("\n辞書ファイル %s をオープンできません.", index_name);
        }
        std::FILE* data = std::fopen(data_name, "r+b");
        if (!data) {
            std::fclose(index);
            refuse("\n辞書ファイル %s をオープンできません.", data_name);
        }
        dict_state.data_file[i] = data;
        remove_stray_save(index_name, data);

        DictHeader header;
        if (std::fread(&header, header_bytes, 1, index) != 1 ||
            !header_fits(header, file_bytes(index))) {
            std::fclose(index);
            refuse("\n辞書ファイル %s が壊れています.", index_name);
        }
        dict_state.header[i] = header;

        pager.handle_name[6] = static_cast<char>('0' + i);
        if (set_up_memory(static_cast<std::uint16_t>(config->ems_units[i] * 4)) != 0) {
            std::fclose(index);
            fatal_error("\nEMS 設定異常です.", 0);
        }
        // The blocks are shown from the file itself where the system can map
        // it (nothing is copied until a block is changed); elsewhere each
        // block is read from the file straight into its pages, both halves in
        // one read (which bypasses the stream's buffer).
        if (!show_index_file(index, header)) {
            static_assert(2 * half_block_bytes == block_bytes);
            for (int b = 0; b <= header.last_block; b += 4) {
                make_resident(static_cast<std::int16_t>(b));
                std::fread(pager.window, 1, block_bytes, index);
            }
        }
        std::fclose(index);

        std::string fault;
        if (!check_index(header, fetch_resident, nullptr, file_bytes(data), check_structure,
                         &fault)) {
            refuse("\n辞書ファイル %s が壊れています.", index_name);
        }
    }
}

namespace {

// The save itself, under the lock: the records first, then the new index
// into the temporary file (a leftover of a killed save is overwritten), and
// a rename over the old index once it is complete on disk.
int write_locked(int d, const char* path) {
    // The records the index points to reach the disk before the index does.
    if (std::FILE* data = dict_state.data_file[d]) {
        std::fflush(data);
        fsync(fileno(data));
    }
    const std::string temp = index_temp_name(path);
    // The new file takes the old one's permissions (or the usual ones).
    struct stat old;
    mode_t mode = 0666;
    bool keep_mode = stat(path, &old) == 0;
    if (keep_mode) mode = old.st_mode & 07777;
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
    if (fd < 0) return 0;
    if (keep_mode) {
        fchmod(fd, mode);
    } else {
        mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        close(fd);
        unlink(temp.c_str());
        return 0;
    }

    char* buffer = static_cast<char*>(checked_alloc(save_piece_bytes));
    const DictHeader header = dict_state.header[d];
    bool written = std::fwrite(&header, header_bytes, 1, file) == 1;
    select_dictionary(d);
    for (int b = 0; written && b <= header.last_block; b += 4) {
        make_resident(static_cast<std::int16_t>(b));
        for (int piece = 0; written && piece < 4; ++piece) {
            std::size_t size = piece < 3 ? save_piece_bytes : block_bytes - 3 * save_piece_bytes;
            std::memcpy(buffer, pager.window + piece * save_piece_bytes, size);
            written = std::fwrite(buffer, size, 1, file) == 1;
        }
    }
    std::free(buffer);
    written = written && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    if (std::fclose(file) != 0) written = false;

    if (written && dict_state.before_replace) dict_state.before_replace();
    if (!written || std::rename(temp.c_str(), path) != 0) {
        unlink(temp.c_str());
        return 0;
    }
    sync_folder(path);
    return 1;
}

}  // namespace

int write_index_file(int d, const char* path) {
    std::FILE* data = dict_state.data_file[d];
    if (data) wait_for_lock(data, path);
    int written = write_locked(d, path);
    if (data) unlock(data);
    return written;
}

void save_index(int d, const char* base_name, std::int16_t added, std::int16_t removed) {
    note_index_change();
    auto change = static_cast<std::int16_t>(added + removed);
    dict_state.header[d].word_count += change;
    std::string path(base_name, strnlen(base_name, 32));
    path += ".DBA";
    if (!write_index_file(d, path.c_str()))
        fatal_error("\n辞書ファイル .DBA をオープンできません.", 0);
}

}  // namespace ej
