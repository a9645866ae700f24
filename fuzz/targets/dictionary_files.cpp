// Dictionary files: a sound dictionary of three blocks, damaged by the input
// (bytes of the index changed, the index or the data file cut short, or the
// input itself as the whole index), is loaded as at start-up. A damaged one
// must be refused through the fatal-error path; one that loads must stand
// searches, a cursor walk both ways, and an insertion and deletion.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/base.h"
#include "dict/dict.h"
#include "dict/dict_tool.h"
#include "dict/index_check.h"
#include "fuzz_support.h"
#include "platform/ems.h"
#include "platform/platform.h"

namespace {

constexpr std::size_t longest_input = 4096;
char folder[] = "/tmp/ej-fuzz-dict-XXXXXX";
std::string base, index_name, data_name;
std::string sound_index, sound_data;

// A fatal error ends the input, not the fuzzer: the hook unwinds to the
// target, which then clears the state as the next start of the program would
// find it.
struct FatalEnd {};
[[noreturn]] void end_input(const char*, int) {
    throw FatalEnd{};
}

const ej::IndexBlock* fetch(std::int16_t b, void*) {
    ej::make_resident(b);
    return ej::resident_block();
}

void write_bytes(const std::string& name, const std::string& bytes) {
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string read_bytes(const std::string& name) {
    std::string bytes;
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) std::abort();
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
}

void clear_state() {
    ej::reset_dict_state();
    ej::ems_reset();
    ej::reset_platform_state();
}

// Everything the program does with a loaded dictionary that only reads it,
// then one insertion and its deletion. `ordered` tells whether the keys are
// in order (the loader checks structure only), so that searches must find
// what is there.
void exercise(const std::vector<std::string>& keys, bool ordered, std::uint64_t data_bytes) {
    const ej::DictHeader header = ej::dict_state.header[0];
    const long slots = ej::count_slots(header, fetch, nullptr);
    ej::select_dictionary(0);
    for (const std::string& key : keys) {
        ej::DictPosition found{};
        if (ej::find_key(key.c_str(), &found)) {
            ej::fuzz::check(found.dict == 0, "a key found in another dictionary");
            ej::IndexPosition at{found.block, found.slot};
            ej::fuzz::check(ej::compare_keys(ej::position_key(at), key.c_str()) == 0,
                            "a search stopped at another key");
            ej::DictEntry entry;
            ej::read_entry(0, ej::position_offset(at), &entry);
        }
    }
    if (header.root_block == ej::no_block) return;
    // The cursor from the first slot to the last and back.
    ej::IndexPosition at{header.root_block, 0};
    for (std::int16_t b = header.root_block; b != ej::no_block;) {
        ej::make_resident(b);
        at = ej::IndexPosition{b, 0};
        b = ej::resident_block()->children[0];
    }
    // Bounded, so that a walk going round in circles shows as a finding
    // instead of a hang.
    long forward = 1;
    while (forward <= slots && ej::next_position(&at)) ++forward;
    long back = 1;
    while (back <= slots && ej::prev_position(&at)) ++back;
    if (ordered) {
        ej::fuzz::check(forward == slots, "the cursor walk did not meet every slot once");
        ej::fuzz::check(back == slots, "the walk back did not meet every slot once");
    }

    char key[ej::key_bytes] = "fuzz~key";
    ej::insert_key(key, 0);
    ej::fuzz::check(ej::count_slots(ej::dict_state.header[0], fetch, nullptr) == slots + 1,
                    "an insertion did not add one slot");
    ej::IndexPosition inserted{};
    if (ordered) {
        ej::fuzz::check(ej::find_in_index("fuzz~key", &inserted) == 1, "the inserted key is lost");
        ej::delete_slot(inserted);
        ej::fuzz::check(ej::count_slots(ej::dict_state.header[0], fetch, nullptr) == slots,
                        "a deletion did not remove one slot");
        std::string fault;
        ej::fuzz::check(ej::check_index(ej::dict_state.header[0], fetch, nullptr, data_bytes,
                                        ej::check_structure, &fault) == 1,
                        "insertion and deletion broke the index");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!mkdtemp(folder)) std::abort();
    base = std::string(folder) + "/D";
    index_name = base + ".DBA";
    data_name = base + ".DBB";
    std::vector<ej::LexiconEntry> entries(1800);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::memset(&entries[i], 0, sizeof entries[i]);
        std::snprintf(entries[i].key, ej::key_bytes, "k%04zu", (i * 7919) % 1800);
        entries[i].entry.pos = ej::pos_noun;
    }
    std::string error;
    if (!ej::build_dictionary(base, entries, &error)) std::abort();
    sound_index = read_bytes(index_name);
    sound_data = read_bytes(data_name);
    clear_state();
    ej::set_fatal_hook(end_input);
    std::atexit([] {
        unlink(index_name.c_str());
        unlink(data_name.c_str());
        unlink(ej::index_temp_name(index_name.c_str()).c_str());
        rmdir(folder);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > longest_input) return 0;
    ej::fuzz::InputReader in{data, size};
    unsigned mode = in.byte();
    std::string index = sound_index, records = sound_data;
    std::vector<std::string> keys;
    if (mode % 4 == 3) {
        index = in.rest();  // the input is the index file
    } else {
        unsigned edits = in.byte() % 24;
        for (unsigned e = 0; e < edits; ++e) {
            std::size_t at = (in.byte() << 16 | in.byte() << 8 | in.byte()) % index.size();
            index[at] = static_cast<char>(in.byte());
        }
        unsigned cut = in.byte();
        if (mode % 4 == 1 && cut != 0) index.resize(index.size() * cut / 256);
        if (mode % 4 == 2 && cut != 0) records.resize(records.size() * cut / 256);
        std::string rest = in.rest();
        for (std::size_t start = 0; start < rest.size() && keys.size() < 8;) {
            std::size_t end = rest.find('\n', start);
            if (end == std::string::npos) end = rest.size();
            keys.push_back(rest.substr(start, std::min<std::size_t>(end - start, 31)));
            start = end + 1;
        }
    }
    write_bytes(index_name, index);
    write_bytes(data_name, records);

    std::string screen;
    ej::console_capture(&screen);
    ej::Config config{};
    config.dict_count = 1;
    std::snprintf(config.dict_name[0], sizeof config.dict_name[0], "%s", base.c_str());
    config.ems_units[0] = 4;
    char index_names[3][32] = {}, data_names[3][32] = {};
    ej::derive_file_names(&config, index_names, data_names);
    ej::program.dict_count = 1;
    try {
        ej::load_dictionaries(index_names, data_names, &config);
        std::string fault;
        bool ordered = ej::check_index(ej::dict_state.header[0], fetch, nullptr, records.size(),
                                       ej::check_everything, &fault) == 1;
        exercise(keys, ordered, records.size());
    } catch (const FatalEnd&) {
        // Refused (or the memory ran out during the insertion): as it should.
    }
    clear_state();
    return 0;
}
