// Tiny dictionaries for the tests of word lookup, expressions, the run and
// the entry list: real .DBA/.DBB files in a scratch folder, loaded by the
// program's own loader and filled through the program's own registration.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/base.h"
#include "dict/dict.h"
#include "english/english.h"
#include "platform/ems.h"
#include "platform/platform.h"
#include "run/run.h"
#include "support/state.h"
#include "support/test_files.h"

namespace ej::test {

// One entry: its key, part of speech, attr (a verb's type), code bytes, base
// form and Japanese (for a verb with its class digit first).
struct Row {
    std::string key;
    int pos = 1;
    int attr = 0;
    std::vector<int> codes = {};
    std::string base_form = "";
    std::string japanese = "";
};

inline DictEntry record_of(const Row& row) {
    DictEntry entry;
    std::memset(&entry, 0, sizeof entry);
    std::strncpy(entry.base_form, row.base_form.c_str(), 31);
    entry.pos = static_cast<std::int16_t>(row.pos);
    entry.attr = static_cast<std::uint16_t>(row.attr);
    for (std::size_t i = 0; i < row.codes.size() && i < 4; i++) {
        entry.codes[i] = static_cast<std::uint8_t>(row.codes[i]);
    }
    std::strncpy(entry.japanese, row.japanese.c_str(), 31);
    return entry;
}

// A clean program state per test, a scratch folder, and dictionaries built
// from rows. Rows under one key are that key's entries in the order given.
class LexiconTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::reset_all_state();
        folder_ = make_scratch_folder("eje");
        ASSERT_FALSE(folder_.empty());
        program.run_mode = batch;
    }
    void TearDown() override {
        console_capture(nullptr);
        keyboard_script("", false);
        close_data_files();
        for (int d = 0; d < max_dicts; d++) {
            pager.handle_name[6] = static_cast<char>('0' + d);
            release_memory();
        }
        test::reset_all_state();
        remove_scratch_folder(folder_);
    }

    std::string path(const std::string& name) const { return folder_ + "/" + name; }

    // Writes empty dictionaries D0, D1, ... loads them, registers the rows and
    // makes each count as saved with that many entries (an empty one keeps
    // word_count 0, which ends the search there).
    void build(const std::vector<std::vector<Row>>& dictionaries) {
        int count = static_cast<int>(dictionaries.size());
        char index_names[3][32] = {};
        char data_names[3][32] = {};
        Config config;
        std::memset(&config, 0, sizeof config);
        config.dict_count = static_cast<std::int16_t>(count);
        for (int d = 0; d < count; d++) {
            std::string base = path("D" + std::to_string(d));
            ASSERT_LT(base.size() + 4, 32u);
            const char header[8] = {0, 0, 0, 0, -4, -1, -4, -1};
            write_file(base + ".DBA", std::string(header, 8));
            write_file(base + ".DBB", "");
            std::snprintf(index_names[d], 32, "%s.DBA", base.c_str());
            std::snprintf(data_names[d], 32, "%s.DBB", base.c_str());
            std::snprintf(config.dict_name[d], 32, "%s", base.c_str());
            config.ems_units[d] = 4;
        }
        program.dict_count = config.dict_count;
        load_dictionaries(index_names, data_names, &config);
        for (int d = 0; d < count; d++) {
            select_dictionary(d);
            // Each registration goes before the equal keys already there.
            for (auto row = dictionaries[d].rbegin(); row != dictionaries[d].rend(); ++row) {
                DictEntry entry = record_of(*row);
                register_entry(row->key.c_str(), &entry);
            }
            dict_state.header[d].word_count = static_cast<std::int32_t>(dictionaries[d].size());
            std::fflush(dict_state.data_file[d]);
        }
    }

    // Writes the index of dictionary d to its file, as leaving the dictionary
    // menu would, so that another process can load it.
    void save(int d) {
        std::fflush(dict_state.data_file[d]);
        std::string base = path("D" + std::to_string(d));
        ASSERT_EQ(write_index_file(d, (base + ".DBA").c_str()), 1);
    }

    std::string folder_;
};

// A sentence read from text by the program's reader.
struct ReadSentence {
    Sentence sentence{nullptr, nullptr};
    char end_mark = 0;
    explicit ReadSentence(const std::string& text) {
        std::FILE* file = std::tmpfile();
        std::fwrite(text.data(), 1, text.size(), file);
        std::rewind(file);
        read_sentence(file, &sentence, &end_mark);
        std::fclose(file);
    }
    ~ReadSentence() { free_words(sentence.first); }
    WordNode* word(int i) const {
        WordNode* w = sentence.first;
        while (w != nullptr && i-- > 0) w = w->next;
        return w;
    }
};

}  // namespace ej::test
