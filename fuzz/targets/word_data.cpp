// Bulk registration: arbitrary bytes as a word-data file registered into an
// empty in-memory dictionary. Every line it counts is in the index once, the
// index stays a sound B-tree in key order, and every key is found again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dict/dict.h"
#include "dict/index_check.h"
#include "fuzz_support.h"
#include "platform/ems.h"
#include "platform/platform.h"

namespace {

// Up to a few thousand short lines: a few blocks, and splits among them.
constexpr std::size_t longest_input = 12288;
char word_file[] = "/tmp/ej-fuzz-words-XXXXXX";

const ej::IndexBlock* fetch(std::int16_t b, void*) {
    ej::make_resident(b);
    return ej::resident_block();
}

void open_empty_dictionary() {
    ej::ems_reset();
    ej::reset_dict_state();
    ej::pager.handle_name[6] = '0';
    ej::fuzz::check(ej::set_up_memory(64) == 0, "no memory for the dictionary");
    ej::dict_state.header[0] = ej::DictHeader{0, ej::no_block, ej::no_block};
    ej::dict_state.data_file[0] = std::tmpfile();
    ej::dict_state.current = 0;
    ej::program.dict_count = 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    int fd = mkstemp(word_file);
    if (fd >= 0) close(fd);
    std::atexit([] { unlink(word_file); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > longest_input) return 0;
    ej::DictEntry entry{};
    entry.pos = (data[0] & 1) ? ej::pos_verb : ej::pos_noun;
    entry.japanese[0] = '1';
    std::FILE* f = std::fopen(word_file, "wb");
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);

    ej::reset_platform_state();
    std::string screen;
    ej::console_capture(&screen);
    open_empty_dictionary();
    int count = ej::register_file(word_file, &entry);
    ej::fuzz::check(count >= 0, "a negative count");

    const ej::DictHeader header = ej::dict_state.header[0];
    std::FILE* records = ej::dict_state.data_file[0];
    std::fflush(records);
    std::fseek(records, 0, SEEK_END);
    long data_bytes = std::ftell(records);
    ej::fuzz::check(data_bytes == static_cast<long>(count) * ej::entry_bytes,
                    "records written differ from the lines counted");
    std::string fault;
    ej::fuzz::check(ej::check_index(header, fetch, nullptr, static_cast<std::uint64_t>(data_bytes),
                                    ej::check_everything, &fault) == 1,
                    "bulk registration left an unsound index");
    if (count > 0) {
        ej::fuzz::check(ej::count_slots(header, fetch, nullptr) == count,
                        "the index holds another number of keys than lines registered");
    }
    // Every key of the index is found again and leads to a whole record.
    ej::IndexPosition at{header.root_block, 0};
    if (count > 0) {
        ej::select_dictionary(0);
        // The first key: down the leftmost children from the root.
        for (std::int16_t b = header.root_block; b != ej::no_block;) {
            ej::make_resident(b);
            at = ej::IndexPosition{b, 0};
            b = ej::resident_block()->children[0];
        }
        int walked = 0;
        do {
            char key[ej::key_bytes];
            std::memcpy(key, ej::position_key(at), ej::key_bytes);
            ej::IndexPosition found;
            ej::fuzz::check(ej::find_in_index(key, &found) == 1, "a key of the index is not found");
            ej::fuzz::check(ej::position_offset(at) % ej::entry_bytes == 0,
                            "a key points inside a record");
            ++walked;
        } while (walked <= count && ej::next_position(&at));
        ej::fuzz::check(walked == count, "the cursor walk missed keys or went round");
    }
    ej::reset_dict_state();
    ej::ems_reset();
    ej::reset_platform_state();
    return 0;
}
