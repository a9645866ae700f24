// The dictionary tool's commands over the dictionary store.
#include "dict/dict_tool.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "dict/index_check.h"
#include "platform/ems.h"
#include "platform/platform.h"

namespace ej {

namespace {

// The whole of the memory manager: 512 blocks, the most one dictionary can have.
constexpr std::uint16_t build_pages = 2048;

// On a failed open the string keeps its old contents; on a read error it holds the bytes read so
// far, so callers must test the result before using it.
bool read_whole_file(const std::string& name, std::string* bytes) {
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file) return false;
    bytes->clear();
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes->append(buffer, got);
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart and
    // must be asked before the stream is closed.
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

std::string shown(const std::string& name) {
    std::string sjis;
    return utf8_to_sjis(name, &sjis) ? sjis : name;
}

// The format must hold exactly one %s, which receives the name as converted by shown. Text beyond
// 511 bytes is cut off.
std::string message(const char* format, const std::string& name) {
    char text[512];
    std::snprintf(text, sizeof text, format, shown(name).c_str());
    return text;
}

// Shuffles with a fixed seed, so that a build is the same every time.
struct Shuffle {
    std::uint64_t state = 0x2545F4914F6CDD1Dull;
    // One xorshift step, reduced to the range 0 to n - 1. n must not be 0, and the state must
    // start nonzero, since zero would stay zero for ever.
    std::size_t below(std::size_t n) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<std::size_t>(state % n);
    }
};

// Turns a block number into a place in the file image: block 8 is the third block, at 8 + 2 *
// 65518 = 131044. Nothing is range-checked here, so verify_dictionary compares the file length
// with the header first. IndexBlock is packed, so the odd placement needs no alignment.
const IndexBlock* fetch_image(std::int16_t b, void* context) {
    const auto* image = static_cast<const DictionaryImage*>(context);
    return reinterpret_cast<const IndexBlock*>(image->index.data() + header_bytes +
                                               std::size_t(b / 4) * block_bytes);
}

// In-order walk: child i holds the keys before slot i, so visiting it first gives key order. It
// trusts the child numbers and record offsets, so the image must have passed check_structure.
void walk_image(const DictionaryImage& image, std::int16_t b, std::vector<std::string>* lines) {
    if (b == no_block) return;
    const IndexBlock* block = fetch_image(b, const_cast<DictionaryImage*>(&image));
    for (int i = 0; i <= block->count; ++i) {
        walk_image(image, block->children[i], lines);
        // A block with count slots has count + 1 children. With count 2 the order is child 0, slot
        // 0, child 1, slot 1, child 2, and the loop ends here.
        if (i == block->count) break;
        DictEntry entry = {};
        std::memcpy(&entry, image.data.data() + block->offsets[i], entry_bytes);
        lines->push_back(lexicon_line(block->keys[i], entry));
    }
}

// The tool's end on a fatal error: the dictionary's expanded memory is
// released and the console restored as the translator does.
[[noreturn]] void end_tool(const char* message, int status) {
    // The screen is cleared before the message is printed, as clearing afterwards would wipe it.
    release_dictionaries(program.dict_count);
    con_clear_screen();
    con_show_function_keys(true);
    con_show_cursor(true);
    con_flush();
    con_printf("%s", message);
    terminal_restore();
    std::exit(status);
}

// Console output is flushed first so that it comes out ahead of the error text on stderr, which is
// written as UTF-8.
void print_error(const std::string& sjis) {
    con_flush();
    std::string text = sjis_to_utf8(sjis) + "\n";
    std::fputs(text.c_str(), stderr);
}

}  // namespace

// Builds everything as dictionary 0 in expanded memory, dropping whatever state was there, then
// writes both files. On success header[0] stays filled in, and command_build reads the block count
// from it.
int build_dictionary(const std::string& base, const std::vector<LexiconEntry>& entries,
                     std::string* error) {
    ems_reset();
    reset_dict_state();
    program.dict_count = 1;
    pager.handle_name[6] = '0';
    if (set_up_memory(build_pages) != 0) {
        *error = "EMS 設定異常です.";
        return 0;
    }
    dict_state.current = 0;

    // Keys in a fixed shuffled order fill the blocks better than sorted
    // sources would; the lines of one key go in last to first, since each
    // insertion puts its slot first among equal keys.
    std::map<std::string, std::vector<std::size_t>> lines_of;
    // The map iterates in sorted order, which gives the seeded shuffle the same starting order on
    // each run. groups points at the map's vectors, so lines_of must stay alive and unchanged
    // until the insertions are done.
    for (std::size_t i = 0; i < entries.size(); ++i) lines_of[entries[i].key].push_back(i);
    std::vector<const std::vector<std::size_t>*> groups;
    for (const auto& [key, lines] : lines_of) groups.push_back(&lines);
    Shuffle shuffle;
    // Fisher-Yates shuffle: with three groups, position 2 is swapped with one of 0 to 2, then
    // position 1 with one of 0 to 1.
    for (std::size_t i = groups.size(); i > 1; --i)
        std::swap(groups[i - 1], groups[shuffle.below(i)]);
    // An offset comes from the entry's place in the source, not from the insertion order. If
    // entries 4 and 9 share a key, 9 goes in first with offset 702, then 4 with offset 312, so 4
    // is listed first. The records must therefore be written in the order of entries.
    for (const auto* lines : groups)
        for (auto it = lines->rbegin(); it != lines->rend(); ++it)
            insert_key(entries[*it].key, static_cast<std::uint32_t>(*it * entry_bytes));
    // write_index_file copies this header as it stands, so the count must be set before that call.
    dict_state.header[0].word_count = static_cast<std::int32_t>(entries.size());

    // Both new files are complete before either old one is replaced.
    const std::string data_name = base + ".DBB", index_name = base + ".DBA";
    const std::string new_data = data_name + ".new", new_index = index_name + ".new";
    std::FILE* data = std::fopen(new_data.c_str(), "wb");
    if (!data) {
        *error = message("辞書ファイル %s をオープンできません.", new_data);
        return 0;
    }
    bool written = true;
    for (const LexiconEntry& item : entries)
        written = written && std::fwrite(&item.entry, entry_bytes, 1, data) == 1;
    written = written && std::fflush(data) == 0 && fsync(fileno(data)) == 0;
    // The stream is closed whatever happened before, and a failed close also counts as a failed
    // write.
    if (std::fclose(data) != 0) written = false;
    // After a data failure the index is not attempted, so written still tells which of the two
    // names belongs in the message.
    if (!written || !write_index_file(0, new_index.c_str())) {
        std::remove(new_data.c_str());
        *error = message("辞書ファイル %s を書き込めません.", written ? index_name : data_name);
        return 0;
    }
    if (std::rename(new_data.c_str(), data_name.c_str()) != 0 ||
        std::rename(new_index.c_str(), index_name.c_str()) != 0) {
        std::remove(new_data.c_str());
        std::remove(new_index.c_str());
        *error = message("辞書ファイル %s を書き込めません.", base);
        return 0;
    }
    return 1;
}

int read_dictionary(const std::string& base, DictionaryImage* image, std::string* error) {
    const std::string index_name = base + ".DBA", data_name = base + ".DBB";
    if (!read_whole_file(index_name, &image->index)) {
        *error = message("辞書ファイル %s をオープンできません.", index_name);
        return 0;
    }
    if (!read_whole_file(data_name, &image->data)) {
        *error = message("辞書ファイル %s をオープンできません.", data_name);
        return 0;
    }
    // An index shorter than a header still reads successfully, with the header of an empty
    // dictionary; verify_dictionary is what refuses it.
    image->header = DictHeader{0, no_block, no_block};
    if (image->index.size() >= header_bytes)
        std::memcpy(&image->header, image->index.data(), header_bytes);
    return 1;
}

// The checks run from the outside in: the header's presence, then the file length, then the tree,
// because check_index fetches blocks through fetch_image and needs them to be present.
int verify_dictionary(const DictionaryImage& image, CheckLevel level, std::string* error) {
    char text[160];
    if (image.index.size() < header_bytes) {
        *error = "索引ファイルに見出しがありません (8 バイト未満です).";
        return 0;
    }
    const DictHeader& header = image.header;
    // For last_block 8 the file must hold three blocks: 8 + 3 * 65518 = 196562 bytes. Extra bytes
    // are accepted. Other values of last_block, such as no_block, skip this test and go on to
    // check_index.
    if (header.last_block >= 0 && header.last_block % 4 == 0) {
        const std::uint64_t need =
            header_bytes + std::uint64_t{block_bytes} * std::uint64_t(header.last_block / 4 + 1);
        if (image.index.size() < need) {
            std::snprintf(text, sizeof text, "索引ファイルが見出しの %d ブロックより短いです.",
                          header.last_block / 4 + 1);
            *error = text;
            return 0;
        }
    }
    std::string fault;
    if (!check_index(header, fetch_image, const_cast<DictionaryImage*>(&image), image.data.size(),
                     level, &fault)) {
        *error = fault + ".";
        return 0;
    }
    // A partial record at the end of the data file is an error at the full level, but does not
    // stop a dump, which uses check_structure.
    if (level == check_everything && image.data.size() % entry_bytes != 0) {
        std::snprintf(text, sizeof text, "データ・ファイルの長さ %zu が78の倍数ではありません.",
                      image.data.size());
        *error = text;
        return 0;
    }
    return 1;
}

// Needs an image that verify_dictionary accepted. An empty index has root no_block and gives an
// empty list.
std::vector<std::string> dump_dictionary(const DictionaryImage& image) {
    std::vector<std::string> lines;
    walk_image(image, image.header.root_block, &lines);
    return lines;
}

long dictionary_slots(const DictionaryImage& image) {
    return count_slots(image.header, fetch_image, const_cast<DictionaryImage*>(&image));
}

namespace {

int usage() {
    print_error(
        "使い方: ejdict create BASE | ejdict build BASE FILE... | ejdict dump BASE | ejdict "
        "verify BASE");
    return 2;
}

// All sources are parsed into one list, in command-line order, before anything is built, so a bad
// line in the last file leaves the existing dictionary untouched.
int command_build(const std::string& base, int count, char** files) {
    std::vector<LexiconEntry> entries;
    for (int i = 0; i < count; ++i) {
        std::string text, error;
        if (!read_whole_file(files[i], &text)) {
            print_error(message("ファイル %s をオープンできません.", files[i]));
            return 1;
        }
        if (!parse_lexicon(files[i], text, &entries, &error)) {
            print_error(error);
            print_error("辞書は作成しませんでした.");
            return 1;
        }
    }
    std::string error;
    if (!build_dictionary(base, entries, &error)) {
        print_error(error);
        return 1;
    }
    // An empty index has last_block -4, and -4 / 4 + 1 gives 0 blocks; the message still asks for
    // at least one unit of memory.
    const int blocks = dict_state.header[0].last_block / 4 + 1;
    con_printf("%s: %zu 項目, %d ブロック (必要な EMS は %d 単位以上です).\n", shown(base).c_str(),
               entries.size(), blocks, blocks < 1 ? 1 : blocks);
    return 0;
}

int command_dump(const std::string& base) {
    DictionaryImage image;
    std::string error;
    // The structure check must pass before dictionary_slots and dump_dictionary follow the block
    // links.
    if (!read_dictionary(base, &image, &error) ||
        !verify_dictionary(image, check_structure, &error)) {
        print_error(error);
        return 1;
    }
    con_printf("# %s: 語数 %d, 根 %d, 最終ブロック %d, 項目 %ld\n", shown(base).c_str(),
               image.header.word_count, image.header.root_block, image.header.last_block,
               dictionary_slots(image));
    for (const std::string& line : dump_dictionary(image)) con_printf("%s\n", line.c_str());
    return 0;
}

int command_verify(const std::string& base) {
    DictionaryImage image;
    std::string error;
    if (!read_dictionary(base, &image, &error)) {
        print_error(error);
        return 1;
    }
    if (!verify_dictionary(image, check_everything, &error)) {
        print_error(message("%s: ", base) + error);
        return 1;
    }
    const long slots = dictionary_slots(image);
    con_printf("%s: 正常です (項目 %ld, 語数 %d, %d ブロック).\n", shown(base).c_str(), slots,
               image.header.word_count,
               image.header.last_block < 0 ? 0 : image.header.last_block / 4 + 1);
    // A word count that differs from the number of slots is reported as a note; the exit status
    // stays 0.
    if (slots != image.header.word_count)
        con_printf("注意: 語数 %d が索引の項目数 %ld と違います.\n", image.header.word_count,
                   slots);
    return 0;
}

bool exists(const std::string& name) {
    struct stat st;
    return stat(name.c_str(), &st) == 0;
}

}  // namespace

// The fatal hook is set before any command runs, because insert_key can end the program when
// memory runs out. Exit status is 0 for success, 1 for a failed command and 2 for wrong usage.
int dict_tool_main(int argc, char** argv) {
    set_fatal_hook(end_tool);
    if (argc < 3) return usage();
    const std::string command = argv[1], base = argv[2];
    int status;
    if (command == "create" && argc == 3) {
        // One existing file of the pair is enough to refuse create, whereas build replaces an
        // existing pair.
        if (exists(base + ".DBA") || exists(base + ".DBB")) {
            print_error(message("辞書 %s は既にあります.", base));
            return 1;
        }
        std::string error;
        // build_dictionary returns 1 for success, so the result is inverted into an exit status.
        status = build_dictionary(base, {}, &error) ? 0 : 1;
        if (status) print_error(error);
    } else if (command == "build") {
        status = command_build(base, argc - 3, argv + 3);
    } else if (command == "dump" && argc == 3) {
        status = command_dump(base);
    } else if (command == "verify" && argc == 3) {
        status = command_verify(base);
    } else {
        return usage();
    }
    con_flush();
    return status;
}

}  // namespace ej
