// The fixture of the maintenance tests: a scratch folder as the current
// folder, empty dictionaries made there and loaded as at start-up, the keys
// of a screen scripted and its console captured.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/base.h"
#include "dict/dict.h"
#include "maint/maint.h"
#include "maint/virtual_screen.h"
#include "platform/ems.h"
#include "platform/platform.h"
#include "support/state.h"
#include "support/test_files.h"

namespace ej::test {

constexpr char key_up = 11, key_down = 10, key_return = 13, key_escape = 27, key_back = 8;

// The 78 bytes of a record as they stand in a data file.
inline std::string record_bytes(const DictEntry& entry) {
    return std::string(reinterpret_cast<const char*>(&entry), sizeof entry);
}

inline DictEntry make_entry(std::int16_t pos, std::uint16_t attr, const char* japanese) {
    DictEntry e{};
    e.pos = pos;
    e.attr = attr;
    std::strncpy(e.japanese, japanese, sizeof e.japanese - 1);
    return e;
}

class MaintTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(getcwd(old_dir_, sizeof old_dir_), nullptr);
        dir_ = make_scratch_folder("ej-maint-");
        ASSERT_FALSE(dir_.empty());
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        test::reset_all_state();
        delay_scale(0);
    }
    void TearDown() override {
        console_capture(nullptr);
        keyboard_script("", false);
        test::reset_all_state();
        delay_scale(1);
        ASSERT_EQ(chdir(old_dir_), 0);
        remove_scratch_folder(dir_);
    }

    // Makes `count` empty dictionaries DIC1 ... (header {0, -4, -4}, empty
    // data file) and loads them as the program does at start-up.
    void load_empty(int count, std::int16_t units = 4) {
        config = Config{};
        config.dict_count = static_cast<std::int16_t>(count);
        char index_names[3][32] = {};
        char data_names[3][32] = {};
        const DictHeader empty{0, no_block, no_block};
        for (int d = 0; d < count; ++d) {
            std::snprintf(config.dict_name[d], 32, "DIC%d", d + 1);
            config.ems_units[d] = units;
            std::snprintf(index_names[d], 32, "DIC%d.DBA", d + 1);
            std::snprintf(data_names[d], 32, "DIC%d.DBB", d + 1);
            write_file(index_names[d], std::string(reinterpret_cast<const char*>(&empty), 8));
            write_file(data_names[d], "");
        }
        std::strcpy(config.english_file, "IN.TXT");
        std::strcpy(config.output_file, "OUT.TXT");
        program.dict_count = config.dict_count;
        load_dictionaries(index_names, data_names, &config);
    }

    // Registers an entry in dictionary d as the editor does, and counts it as
    // saved (a dictionary is searched only when its saved count is not 0).
    void register_saved(int d, const char* key, const DictEntry& entry) {
        select_dictionary(d);
        register_entry(key, &entry);
        dict_state.header[d].word_count += 1;
    }

    // The data file of dictionary d (1 to 3) as it is on disk now.
    std::string data_file(int number) {
        std::fflush(dict_state.data_file[number - 1]);
        return read_file("DIC" + std::to_string(number) + ".DBB");
    }
    DictEntry record_at(int number, std::uint32_t offset) {
        std::string bytes = data_file(number);
        DictEntry e{};
        if (bytes.size() >= offset + sizeof e) std::memcpy(&e, bytes.data() + offset, sizeof e);
        return e;
    }

    // The offsets listed under the key in dictionary d, in index order.
    std::vector<std::uint32_t> offsets_of(int d, const char* key) {
        select_dictionary(d);
        std::vector<std::uint32_t> out;
        IndexPosition p;
        if (!find_in_index(key, &p)) return out;
        IndexPosition back = p;
        while (prev_position(&back) && compare_keys(position_key(back), key) == 0) p = back;
        do {
            out.push_back(position_offset(p));
        } while (next_position(&p) && compare_keys(position_key(p), key) == 0);
        return out;
    }

    // Runs fn with the keys scripted and the console captured into `screen`.
    template <typename Fn>
    auto with_keys(const std::string& keys, Fn fn) {
        std::string out;
        console_capture(&out);
        keyboard_script(keys);
        auto result = fn();
        console_capture(nullptr);
        keyboard_script("", false);
        screen = VirtualScreen{};
        screen.feed(out);
        console = out;
        return result;
    }

    // The screen as it was just before the last clear (a screen that ends by
    // clearing itself is looked at as the user last saw it).
    VirtualScreen screen_before_clear() const {
        VirtualScreen before;
        std::size_t at = console.rfind("\x1b[2J");
        before.feed(console.substr(0, at == std::string::npos ? console.size() : at));
        return before;
    }

    // A fresh start of the program in the same folder: no dictionary loaded,
    // the expanded memory released.
    void restart() { test::reset_all_state(); }

    Config config{};
    VirtualScreen screen;
    std::string console;

  private:
    char old_dir_[4096];
    std::string dir_;
};

}  // namespace ej::test
