#include <gtest/gtest.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "maint/maint.h"
#include "maint/maint_fixture.h"

namespace ej {
namespace {

const std::string ret(1, test::key_return), esc(1, test::key_escape);

const std::string wait_note = "しばらくお待ちください...";

std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The word count stored in an index file's header, or -1 without the file.
long stored_word_count(const std::string& name) {
    std::string bytes = test::read_file(name);
    if (bytes.size() < 8) return -1;
    std::int32_t count;
    std::memcpy(&count, bytes.data(), 4);
    return count;
}

class DictionaryMenu : public test::MaintTest {
  protected:
    void run(const std::string& script) {
        with_keys(script, [&] {
            dictionary_menu(config);
            return 0;
        });
    }
    // Forgets the index files written at set-up, so that a test sees which
    // ones leaving the menu writes.
    void remove_index_files() {
        for (int d = 1; d <= 3; ++d) std::remove(("DIC" + std::to_string(d) + ".DBA").c_str());
    }
    // Loads the dictionaries again from their files, as the next start does.
    void reload(int count) {
        restart();
        char index_names[3][32] = {};
        char data_names[3][32] = {};
        for (int d = 0; d < count; ++d) {
            std::snprintf(index_names[d], 32, "DIC%d.DBA", d + 1);
            std::snprintf(data_names[d], 32, "DIC%d.DBB", d + 1);
        }
        program.dict_count = static_cast<std::int16_t>(count);
        load_dictionaries(index_names, data_names, &config);
    }
};

TEST_F(DictionaryMenu, LeavingWithoutAChangeWritesNoIndex) {
    load_empty(2);
    remove_index_files();
    run(esc);
    EXPECT_FALSE(test::file_exists("DIC1.DBA"));
    EXPECT_FALSE(test::file_exists("DIC2.DBA"));
    EXPECT_EQ(occurrences(console, wait_note), 2u);  // once per configured dictionary
    // On the cleared screen, at row 22, column 26, blinking red.
    const std::string note = "\x1b[22;26H\x1b[5;31m" + wait_note + "\x1b[0m";
    EXPECT_EQ(console.substr(console.rfind("\x1b[2J")), "\x1b[2J" + note + note);
    // Item 6 leaves the same way.
    run("6" + ret);
    EXPECT_FALSE(test::file_exists("DIC1.DBA"));
}

TEST_F(DictionaryMenu, DrawsItsItemsAndHelpLine) {
    load_empty(1);
    run("3" + esc);
    test::VirtualScreen shown = screen_before_clear();
    const char* items[] = {"1　対話登録", "2  一括登録", "3　変　　更",
                           "4　削　　除", "5　再 配 列", "6　前 画 面"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(shown.text(7 + 2 * i, 30, 11), items[i]);
    EXPECT_EQ(shown.at(11, 30).attr, 46);
    EXPECT_EQ(shown.text(21, 12, 56), "ﾒﾆｭｰ移動：番号または↑↓  ﾒﾆｭｰ選択：ﾘﾀｰﾝ   前画面：<ESC>");
    EXPECT_EQ(shown.text(1, 65, 6), "翔文堂");
}

TEST_F(DictionaryMenu, ARegisteredWordIsSavedAndFoundAfterLeaving) {
    load_empty(1);
    remove_index_files();
    run(ret + ret + ret + "apple" + ret + "りんご" + ret + esc);
    EXPECT_EQ(stored_word_count("DIC1.DBA"), 1);
    // The record the saved index points at is on the disk too.
    EXPECT_EQ(test::read_file("DIC1.DBB").size(), 78u);
    EXPECT_EQ(test::read_file("DIC1.DBA").size(), 8u + 65518u);
    EXPECT_EQ(dict_state.header[0].word_count, 1);
    DictPosition found;
    EXPECT_EQ(find_key("apple", &found), 1);
    reload(1);
    EXPECT_EQ(find_key("apple", &found), 1);
    EXPECT_EQ(found.dict, 0);
}

TEST_F(DictionaryMenu, AnAddedAndARemovedEntryLeaveTheCountButWriteTheIndex) {
    load_empty(1);
    register_saved(0, "cat", test::make_entry(1, 0x003E, "猫"));
    remove_index_files();
    // Register "apple", then delete "cat".
    run(ret + ret + ret + "apple" + ret + "りんご" + ret + "4" + ret + "cat" + ret + ret + esc +
        esc);
    EXPECT_EQ(stored_word_count("DIC1.DBA"), 1);
    reload(1);
    DictPosition found;
    EXPECT_EQ(find_key("apple", &found), 1);
    EXPECT_EQ(find_key("cat", &found), 0);
}

TEST_F(DictionaryMenu, BulkRegistrationAddsItsCountToTheSavedWordCount) {
    load_empty(2);
    register_saved(1, "cat", test::make_entry(1, 0x003E, "猫"));
    test::write_file("WORDS.TXT", "apple;;りんご;\npear;;梨;\nplum;;すもも;\n");
    remove_index_files();
    // Item 2, dictionary 2, noun template; Return on the first item saves.
    run("2" + ret + "2" + ret + ret + "WORDS.TXT" + ret + ret + esc);
    EXPECT_FALSE(test::file_exists("DIC1.DBA"));
    EXPECT_EQ(stored_word_count("DIC2.DBA"), 4);
    EXPECT_EQ(dict_state.header[1].word_count, 4);
    select_dictionary(1);
    IndexPosition p;
    EXPECT_EQ(find_in_index("plum", &p), 1);
}

TEST_F(DictionaryMenu, ABulkRegistrationBeyond32767LinesIsCountedExactly) {
    load_empty(1, 60);
    std::string lines;
    char line[40];
    for (int i = 0; i < 33000; ++i) {
        std::snprintf(line, sizeof line, "w%05d;;語;\n", i);
        lines += line;
    }
    test::write_file("BIG.TXT", lines);
    run("2" + ret + ret + ret + "BIG.TXT" + ret + ret + esc);
    EXPECT_EQ(stored_word_count("DIC1.DBA"), 33000);
    EXPECT_EQ(dict_state.header[0].word_count, 33000);
}

TEST_F(DictionaryMenu, ACancelledRegistrationAddsNothing) {
    load_empty(1);
    remove_index_files();
    run(ret + ret + ret + "apple" + ret + esc + esc);
    EXPECT_FALSE(test::file_exists("DIC1.DBA"));
    run(ret + esc + esc);
    EXPECT_FALSE(test::file_exists("DIC1.DBA"));
}

// Keys typed into a running menu through a pipe, and the program killed
// while the menu is still open: what the user confirmed before is on disk.
class DictionaryMenuKilled : public DictionaryMenu {
  protected:
    void start_menu() {
        ASSERT_EQ(pipe(keys_), 0);
        menu_ = fork();
        ASSERT_GE(menu_, 0);
        if (menu_ == 0) {
            close(keys_[1]);
            std::string screen;
            console_capture(&screen);
            keyboard_source(keys_[0], false);
            dictionary_menu(config);
            _exit(0);
        }
        close(keys_[0]);
    }
    void type(const std::string& keys) {
        ASSERT_EQ(write(keys_[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }
    void pause_ms(long ms) {
        timespec t{ms / 1000, (ms % 1000) * 1000000L};
        nanosleep(&t, nullptr);
    }
    // Waits (at most five seconds) until the index file holds the count.
    bool saved_count_becomes(long count) {
        for (int i = 0; i < 500; ++i) {
            if (stored_word_count("DIC1.DBA") == count) return true;
            pause_ms(10);
        }
        return false;
    }
    void kill_menu() {
        close(keys_[1]);
        kill(menu_, SIGKILL);
        int status = 0;
        waitpid(menu_, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the menu ended before it was killed";
    }
    int keys_[2] = {-1, -1};
    pid_t menu_ = -1;
};

TEST_F(DictionaryMenuKilled, EveryConfirmedChangeIsSavedBeforeTheMenuIsLeft) {
    load_empty(1);
    register_saved(0, "cat", test::make_entry(1, 0x003E, "猫"));
    ASSERT_EQ(write_index_file(0, "DIC1.DBA"), 1);
    test::write_file("WORDS.TXT", "pear;;梨;\nplum;;すもも;\n");
    DictPosition found;
    // Each change in a session of its own, killed with the menu still open;
    // the next session starts from what is on disk.
    struct Session {
        const char* what;
        std::string keys;
        long saved_count;
    } sessions[] = {
        {"a registration",
         ret + ret + ret + "apple" + ret + reinterpret_cast<const char*>(u8"りんご") + ret, 2},
        {"a deletion", "4" + ret + "cat" + ret + ret, 1},
        {"a bulk registration", "2" + ret + ret + ret + "WORDS.TXT" + ret + ret, 3},
    };
    for (const Session& session : sessions) {
        SCOPED_TRACE(session.what);
        start_menu();
        type(session.keys);
        EXPECT_TRUE(saved_count_becomes(session.saved_count)) << "not saved";
        kill_menu();
        reload(1);
        EXPECT_EQ(dict_state.header[0].word_count, session.saved_count);
    }
    EXPECT_EQ(find_key("apple", &found), 1);
    EXPECT_EQ(find_key("cat", &found), 0);
    EXPECT_EQ(find_key("plum", &found), 1);
    EXPECT_EQ(test::read_file("DIC1.DBB").size(), 4u * 78u);
    EXPECT_FALSE(test::file_exists(index_temp_name("DIC1.DBA")));
}

}  // namespace
}  // namespace ej
