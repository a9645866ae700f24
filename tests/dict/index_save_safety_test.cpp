// Saving an index safely: a save killed at any moment leaves an index that
// loads and verifies, the leftover of a killed save is removed by the next
// load, and two programs saving one dictionary take turns.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dict/dict.h"
#include "dict/dict_test_support.h"
#include "dict/dict_tool.h"
#include "platform/ems.h"
#include "platform/platform.h"

namespace ej {
namespace {

using test::file_exists;
using test::read_file;
using test::write_file;

constexpr int loaded_ok = 42;

class IndexSaveTest : public test::DictTest {
  protected:
    // A dictionary of `count` entries built by the dictionary tool (several
    // blocks from 1,725 on), loaded as dictionary 0 with room to grow.
    std::string built_and_loaded(const std::string& name, int count) {
        std::vector<LexiconEntry> entries(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            LexiconEntry& e = entries[static_cast<std::size_t>(i)];
            std::memset(&e, 0, sizeof e);
            std::snprintf(e.key, sizeof e.key, "%s", test::numbered_key(i * 2).c_str());
            std::snprintf(e.entry.base_form, sizeof e.entry.base_form, "%s", e.key);
            e.entry.pos = pos_noun;
        }
        std::string base = path(name);
        std::string error;
        EXPECT_EQ(build_dictionary(base, entries, &error), 1) << error;
        reset_dict_state();
        ems_reset();
        test::load_config(test::make_config({base}, 16));
        select_dictionary(0);
        return base;
    }
    std::vector<std::string> files_in_folder() const {
        std::vector<std::string> names;
        DIR* dir = opendir(folder_.c_str());
        while (dirent* e = readdir(dir))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(dir);
        std::sort(names.begin(), names.end());
        return names;
    }
    // The number of slots of the index on disk; -1 when it does not verify.
    static long slots_on_disk(const std::string& base) {
        DictionaryImage image;
        std::string error;
        if (!read_dictionary(base, &image, &error)) return -1;
        if (!verify_dictionary(image, check_everything, &error)) {
            ADD_FAILURE() << "the index does not verify";
            return -1;
        }
        return dictionary_slots(image);
    }
    // Loads the dictionary in a child process, as the next run of the
    // program would: true when the loader accepted it.
    static bool loads_in_a_new_run(const std::string& base) {
        pid_t pid = fork();
        if (pid == 0) {
            std::string screen;
            console_capture(&screen);
            reset_dict_state();
            ems_reset();
            test::load_config(test::make_config({base}, 16));
            _exit(loaded_ok);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == loaded_ok;
    }
    // In a child: the data file opened anew, as another program has it (a
    // forked copy would share the parent's open file and so its lock).
    static void reopen_data_file(const std::string& base) {
        std::fclose(dict_state.data_file[0]);
        dict_state.data_file[0] = std::fopen((base + ".DBB").c_str(), "r+b");
        if (!dict_state.data_file[0]) _exit(97);
    }
};

TEST_F(IndexSaveTest, ASaveKilledAtAnyMomentLeavesALoadableIndexAndNoStrayFile) {
    const std::string base = built_and_loaded("K", 4000);
    const std::string index = base + ".DBA";
    const std::string temp = index_temp_name(index.c_str());
    ASSERT_EQ(slots_on_disk(base), 4000);

    // How long one save takes here, so that the kills spread over a few saves.
    timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    ASSERT_EQ(write_index_file(0, index.c_str()), 1);
    clock_gettime(CLOCK_MONOTONIC, &end);
    long save_us = (end.tv_sec - start.tv_sec) * 1000000L + (end.tv_nsec - start.tv_nsec) / 1000;
    std::mt19937 random(20261220);
    std::uniform_int_distribution<long> delay(0, 3 * std::max<long>(save_us, 200) + 2000);

    long on_disk = 4000;
    int left_a_temporary = 0, replaced = 0;
    const int trials = 60;
    for (int trial = 0; trial < trials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        // Each trial's saves carry one more key than the index on disk.
        select_dictionary(0);
        insert_key(test::numbered_key(2 * trial + 1).c_str(), 0);
        const long in_memory = on_disk + 1;

        pid_t saver = fork();
        ASSERT_GE(saver, 0);
        if (saver == 0) {
            reopen_data_file(base);
            std::string screen;
            console_capture(&screen);
            for (;;) write_index_file(0, index.c_str());
        }
        timespec pause{0, delay(random) * 1000};
        nanosleep(&pause, nullptr);
        kill(saver, SIGKILL);
        int status = 0;
        waitpid(saver, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        if (file_exists(temp)) ++left_a_temporary;
        long slots = slots_on_disk(base);
        ASSERT_TRUE(slots == on_disk || slots == in_memory)
            << slots << " slots, expected " << on_disk << " or " << in_memory;
        if (slots == in_memory) ++replaced;
        on_disk = slots;
        ASSERT_TRUE(loads_in_a_new_run(base));
        EXPECT_EQ(files_in_folder(), (std::vector<std::string>{"K.DBA", "K.DBB"}));
        // Whatever the kill left, the next trial starts from the index on disk.
        if (slots != in_memory) {
            select_dictionary(0);
            IndexPosition at{};
            ASSERT_EQ(find_in_index(test::numbered_key(2 * trial + 1).c_str(), &at), 1);
            delete_slot(at);
        }
    }
    // The kills fell both inside the writing and after a completed save.
    EXPECT_GT(left_a_temporary, 0);
    EXPECT_GT(replaced, 0);
    std::printf("%d kills: %d left a temporary file, %d after a completed replace\n", trials,
                left_a_temporary, replaced);
}

TEST_F(IndexSaveTest, TheLeftoverOfAKilledSaveIsRemovedByTheNextLoadAndReusedByTheNextSave) {
    const std::string base = built_and_loaded("S", 10);
    const std::string index = base + ".DBA";
    const std::string temp = index_temp_name(index.c_str());
    const std::string original = read_file(index);
    // Half a block of a save that never finished, not an index at all.
    write_file(temp, std::string(40000, '\x5a'));
    EXPECT_TRUE(loads_in_a_new_run(base));
    EXPECT_FALSE(file_exists(temp));
    EXPECT_EQ(read_file(index), original);

    write_file(temp, std::string(400000, '\x5a'));
    insert_key("zebra", 0);
    ASSERT_EQ(write_index_file(0, index.c_str()), 1);
    EXPECT_FALSE(file_exists(temp));
    EXPECT_EQ(slots_on_disk(base), 11);
    EXPECT_EQ(files_in_folder(), (std::vector<std::string>{"S.DBA", "S.DBB"}));
}

TEST_F(IndexSaveTest, ALoadLeavesTheTemporaryFileOfASaveInProgress) {
    const std::string base = built_and_loaded("P", 10);
    const std::string temp = index_temp_name((base + ".DBA").c_str());
    // Another program is saving: it holds the lock and is writing its file.
    std::FILE* other = std::fopen((base + ".DBB").c_str(), "r+b");
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(flock(fileno(other), LOCK_EX), 0);
    write_file(temp, "half written");
    EXPECT_TRUE(loads_in_a_new_run(base));
    EXPECT_EQ(read_file(temp), "half written");
    std::fclose(other);
}

TEST_F(IndexSaveTest, ASecondProgramWaitsForTheSaveInProgressAndSaysSo) {
    const std::string base = built_and_loaded("W", 10);
    const std::string index = base + ".DBA";
    const std::string original = read_file(index);
    insert_key("zebra", 0);

    std::FILE* other = std::fopen((base + ".DBB").c_str(), "r+b");
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(flock(fileno(other), LOCK_EX), 0);
    int screen_pipe[2];
    ASSERT_EQ(pipe(screen_pipe), 0);
    pid_t second = fork();
    ASSERT_GE(second, 0);
    if (second == 0) {
        std::fclose(other);  // the first program's file, not this one's
        reopen_data_file(base);
        std::string screen;
        console_capture(&screen);
        int saved = write_index_file(0, index.c_str());
        console_capture(nullptr);
        ssize_t ignored = write(screen_pipe[1], screen.data(), screen.size());
        (void)ignored;
        _exit(saved == 1 ? 0 : 1);
    }
    close(screen_pipe[1]);
    // Until the second program waits in the lock (its kernel wait channel
    // says so), at most five seconds; then a little longer.
    const std::string wchan = "/proc/" + std::to_string(second) + "/wchan";
    for (int i = 0; i < 500 && read_file(wchan).find("lock") == std::string::npos; ++i) {
        timespec tick{0, 10 * 1000 * 1000};
        nanosleep(&tick, nullptr);
    }
    timespec pause{0, 100 * 1000 * 1000};
    nanosleep(&pause, nullptr);
    int status = 0;
    EXPECT_EQ(waitpid(second, &status, WNOHANG), 0) << "the second save did not wait";
    EXPECT_EQ(read_file(index), original) << "the second save wrote while the first held the lock";

    std::fclose(other);  // the first program's save ends
    ASSERT_EQ(waitpid(second, &status, 0), second);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string screen;
    char buffer[512];
    for (ssize_t n; (n = read(screen_pipe[0], buffer, sizeof buffer)) > 0;)
        screen.append(buffer, n);
    close(screen_pipe[0]);
    EXPECT_NE(screen.find("辞書ファイル " + index + " を他のプログラムが保存中です."),
              std::string::npos)
        << "no note about the other program";
    EXPECT_EQ(slots_on_disk(base), 11);
}

TEST_F(IndexSaveTest, TwoProgramsSavingAtOnceNeverMixTheirIndexes) {
    const std::string base = built_and_loaded("T", 3000);
    const std::string index = base + ".DBA";
    // Two programs with different changes save the same dictionary over and
    // over; the file is always the whole index of one of them.
    pid_t savers[2];
    for (int s = 0; s < 2; ++s) {
        savers[s] = fork();
        ASSERT_GE(savers[s], 0);
        if (savers[s] == 0) {
            reopen_data_file(base);
            std::string screen;
            console_capture(&screen);
            select_dictionary(0);
            for (int k = 0; k < (s == 0 ? 1 : 700); ++k)
                insert_key(test::numbered_key(2 * k + 1).c_str(), 0);
            for (int i = 0; i < 40; ++i) write_index_file(0, index.c_str());
            _exit(0);
        }
    }
    for (pid_t pid : savers) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    long slots = slots_on_disk(base);
    EXPECT_TRUE(slots == 3001 || slots == 3700) << slots;
    EXPECT_EQ(files_in_folder(), (std::vector<std::string>{"T.DBA", "T.DBB"}));
}

}  // namespace
}  // namespace ej
