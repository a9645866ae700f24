// What the benchmarks share: files read and copied whole, English prose from
// the system's license texts, a scratch folder, the default dictionary of the
// build tree, and one dictionary loaded as start-up loads it.
#pragma once

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/base.h"
#include "dict/dict.h"
#include "english/english.h"
#include "platform/ems.h"
#include "support/files.h"

namespace ej::bench {

using files::copy_file;
using files::read_file;
using files::write_file;

// The license texts of the system, each cut to at most `most_each` bytes;
// empty where the system has none.
inline std::string license_texts(std::size_t most_each = std::string::npos) {
    std::string text;
    const char* folder = "/usr/share/common-licenses";
    DIR* dir = opendir(folder);
    if (dir == nullptr) return text;
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    }
    closedir(dir);
    for (const std::string& name : names)
        text += read_file(std::string(folder) + "/" + name).substr(0, most_each);
    return text;
}

// A new folder under /tmp (empty string when none can be made), and its
// removal with everything in it.
inline std::string make_scratch_folder() {
    return files::make_scratch_folder("ej_bench_");
}

inline void remove_scratch_folder(const std::string& folder) {
    if (!files::remove_scratch_folder(folder))
        std::fprintf(stderr, "could not remove %s\n", folder.c_str());
}

// The base name (without .DBA/.DBB) of the default dictionary: the one named
// by EJ_DICTIONARY, else dict/EJDIC beside bench/ in the build tree.
inline std::string default_dictionary() {
    if (const char* given = std::getenv("EJ_DICTIONARY")) return given;
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "dict/EJDIC";
    self[n] = '\0';
    std::string path(self);
    path = path.substr(0, path.rfind('/'));  // .../build/bench
    path = path.substr(0, path.rfind('/'));  // .../build
    return path + "/dict/EJDIC";
}

// Loads BASE.DBA/.DBB as the only dictionary with `units` of expanded
// memory, as start-up does; false when the names do not fit the program's
// 32-byte file names.
inline bool load_one_dictionary(const std::string& base, std::int16_t units) {
    if (base.size() + 4 >= 32) return false;
    Config config;
    std::memset(&config, 0, sizeof config);
    config.dict_count = 1;
    std::snprintf(config.dict_name[0], sizeof config.dict_name[0], "%s", base.c_str());
    config.ems_units[0] = units;
    char index_names[3][32] = {};
    char data_names[3][32] = {};
    std::snprintf(index_names[0], 32, "%s.DBA", base.c_str());
    std::snprintf(data_names[0], 32, "%s.DBB", base.c_str());
    program.dict_count = 1;
    load_dictionaries(index_names, data_names, &config);
    return true;
}

// Dictionary d in memory: its named memory of the given pages, header
// {0, -4, -4}, an anonymous data file, and the program's count raised to d + 1;
// leaves d current. Memory that cannot be had ends the benchmark.
inline void open_memory_dictionary(int d, std::uint16_t pages) {
    pager.handle_name[6] = static_cast<char>('0' + d);
    if (set_up_memory(pages) != 0) std::abort();
    dict_state.header[d] = DictHeader{0, no_block, no_block};
    dict_state.data_file[d] = std::tmpfile();
    dict_state.current = static_cast<std::int16_t>(d);
    if (program.dict_count < d + 1) program.dict_count = static_cast<std::int16_t>(d + 1);
}

// Reads the file sentence by sentence as a run does and hands each to
// visit(Sentence&), which may look it up; its words are freed afterwards.
template <class Visit>
inline void each_sentence(const std::string& name, Visit visit) {
    std::FILE* file = std::fopen(name.c_str(), "r");
    if (file == nullptr) return;
    Sentence sentence{nullptr, nullptr};
    char end_mark = 0;
    while (read_sentence(file, &sentence, &end_mark) == 1) {
        visit(sentence);
        free_words(sentence.first);
        sentence = Sentence{nullptr, nullptr};
    }
    std::fclose(file);
}

// Closes the data file and gives back the expanded memory of that dictionary.
inline void release_one_dictionary() {
    close_data_files();
    pager.handle_name[6] = '0';
    release_memory();
}

}  // namespace ej::bench
