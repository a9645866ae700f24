#include "maint/settings_screen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dict/dict.h"
#include "maint/virtual_screen.h"
#include "platform/platform.h"
#include "support/test_files.h"

namespace ej {
namespace {

constexpr char up = 11, down = 10, ret = 13, esc = 27, bs = 8;

using test::read_file;
using test::write_file;

// Each test runs in a fresh folder of its own, so CONFIG.EJ is the test's.
class SettingsScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(getcwd(old_dir, sizeof old_dir), nullptr);
        dir = test::make_scratch_folder("ej-settings-");
        ASSERT_FALSE(dir.empty());
        ASSERT_EQ(chdir(dir.c_str()), 0);
        fresh();
        delay_scale(0);
    }
    // The start state of every case: two dictionaries loaded, no CONFIG.EJ.
    void fresh() {
        std::remove("CONFIG.EJ");
        reset_program_state();
        reset_dict_state();
        program.dict_count = 2;
        dict_state.header[0].word_count = 123;
        dict_state.header[1].word_count = 4567;
        config = Config{};
        config.dict_count = 2;
        std::strcpy(config.dict_name[0], "EIWA");
        std::strcpy(config.dict_name[1], "SENMON");
        config.ems_units[0] = 4;
        config.ems_units[1] = 2;
        std::strcpy(config.english_file, "SAMPLE.TXT");
        std::strcpy(config.output_file, "SAMPLE.JPN");
    }
    void TearDown() override {
        console_capture(nullptr);
        keyboard_script("", false);
        std::remove("CONFIG.EJ");
        std::remove("CONFIG.EJ.new");
        ASSERT_EQ(chdir(old_dir), 0);
        test::remove_scratch_folder(dir);
        reset_dict_state();
        reset_program_state();
    }
    // Runs the screen on `config` with the keys; the screen as it was left.
    void run(const std::string& keys) {
        std::string out;
        console_capture(&out);
        keyboard_script(keys);
        settings_screen(&config);
        console_capture(nullptr);
        keyboard_script("", false);
        screen = test::VirtualScreen{};
        screen.feed(out);
    }
    char old_dir[4096];
    std::string dir;
    Config config;
    test::VirtualScreen screen;
};

TEST_F(SettingsScreen, DrawsEveryFieldAndTheFigures) {
    run(std::string(1, esc));
    EXPECT_EQ(screen.text(1, 65, 6), "翔文堂");
    EXPECT_EQ(screen.text(3, 5, 20), "辞 書 数       ［2］");
    EXPECT_EQ(screen.line(5), "    第１辞書");
    EXPECT_EQ(screen.text(6, 5, 17), "名　　前       ［");
    EXPECT_EQ(screen.text(6, 22, 6), "EIWA  ");
    EXPECT_EQ(screen.text(6, 54, 2), "］");
    EXPECT_EQ(screen.line(7),
              "    Ｅ Ｍ Ｓ [1-99]［4 ］x 64 = 256 KB   最大語数 =  6896   登録語数 =   123");
    EXPECT_EQ(screen.line(11),
              "    Ｅ Ｍ Ｓ [1-99]［2 ］x 64 = 128 KB   最大語数 =  3448   登録語数 =  4567");
    // The third dictionary is not configured: empty name, no units, no words.
    EXPECT_EQ(screen.text(14, 22, 4), "    ");
    EXPECT_EQ(screen.line(15),
              "    Ｅ Ｍ Ｓ [1-99]［0 ］x 64 =   0 KB   最大語数 =     0   登録語数 =     0");
    EXPECT_EQ(screen.text(17, 5, 27), "英文ファイル名 ［SAMPLE.TXT");
    EXPECT_EQ(screen.text(18, 5, 27), "出力ファイル名 ［SAMPLE.JPN");
    EXPECT_EQ(screen.at(5, 5).attr, 34);
    EXPECT_EQ(screen.at(17, 5).attr, 36);
    EXPECT_EQ(screen.at(21, 12).attr, 33);
}

TEST_F(SettingsScreen, FiguresFollowTheUnitsWhenTheFieldIsLeft) {
    // To the first dictionary's units, type 10, leave the field downwards.
    run(std::string{down, down} + "10" + down);
    EXPECT_EQ(screen.text(7, 32, 4), " 640");
    EXPECT_EQ(screen.text(7, 52, 6), " 17240");
    EXPECT_EQ(screen.text(7, 22, 2), "10");
    EXPECT_EQ(config.ems_units[0], 4);  // Escape (the end of the keys) restored the copy
}

TEST_F(SettingsScreen, ReturnWritesOnlyTheConfiguredDictionaries) {
    config.dict_count = 1;
    run(std::string{down, down, down} + "EXTRA" + ret);  // second name, not configured
    EXPECT_STREQ(config.dict_name[1], "SENMONEXTRA");    // the menu's copy holds the edit
    EXPECT_EQ(read_file("CONFIG.EJ"), "1\nEIWA\n4\nSAMPLE.TXT\nSAMPLE.JPN\n");
    EXPECT_EQ(access("CONFIG.EJ.new", F_OK), -1);
}

TEST_F(SettingsScreen, ReturnSavesEveryEdit) {
    std::string keys;
    keys += "3";                                 // count
    keys += std::string{down} + bs + bs + "JI";  // EIWA -> EIJI
    keys += std::string{down} + "12";
    keys += std::string{down, down, down} + "DIC3";
    keys += std::string{down} + "7";
    keys += std::string{down} + "X";
    keys += std::string{ret};
    run(keys);
    EXPECT_EQ(read_file("CONFIG.EJ"), "3\nEIJI\n12\nSENMON\n2\nDIC3\n7\nSAMPLE.TXTX\nSAMPLE.JPN\n");
    EXPECT_EQ(config.dict_count, 3);
    EXPECT_EQ(config.ems_units[0], 12);
    EXPECT_EQ(screen.text(7, 32, 4), " 768");
}

TEST_F(SettingsScreen, EscapeRestoresTheConfigAndLeavesTheFileUntouched) {
    write_file("CONFIG.EJ", "old contents\r\n");
    const Config before = config;
    std::string keys = "1";
    for (int i = 0; i < 8; ++i) keys += std::string{down} + "9";
    keys += esc;
    run(keys);
    EXPECT_EQ(std::memcmp(&config, &before, sizeof config), 0);
    EXPECT_EQ(read_file("CONFIG.EJ"), "old contents\r\n");
}

TEST_F(SettingsScreen, CursorKeysWrapAroundTheNineFields) {
    // Up from the count reaches the output file name; down from it the count.
    run(std::string{up} + "A" + down + "2" + up + up + "B" + ret);
    EXPECT_STREQ(config.output_file, "SAMPLE.JPNA");
    EXPECT_STREQ(config.english_file, "SAMPLE.TXTB");
    EXPECT_EQ(config.dict_count, 2);
}

TEST_F(SettingsScreen, NumbersOutOfRangeAreRefusedAndAskedAgain) {
    struct Case {
        const char* name;
        std::string keys;
        int bells;
        const char* file;
    };
    const Case cases[] = {
        {"count 0", std::string("0") + ret + "1" + ret, 1, "1\nEIWA\n4\nSAMPLE.TXT\nSAMPLE.JPN\n"},
        {"count 4, then 9, then kept", std::string("4") + down + "9" + ret + ret, 2,
         "2\nEIWA\n4\nSENMON\n2\nSAMPLE.TXT\nSAMPLE.JPN\n"},
        {"units 00", std::string{down, down} + "00" + ret + "5" + ret, 1,
         "2\nEIWA\n5\nSENMON\n2\nSAMPLE.TXT\nSAMPLE.JPN\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        run(c.keys);
        EXPECT_EQ(screen.bells, c.bells);
        EXPECT_EQ(read_file("CONFIG.EJ"), c.file);
    }
}

TEST_F(SettingsScreen, RefusedCountShowsTheOldValueAgain) {
    run(std::string("7") + ret + esc);
    EXPECT_EQ(screen.text(3, 22, 1), "2");
    EXPECT_EQ(screen.bells, 1);
}

TEST_F(SettingsScreen, NamesTheFileCannotCarryAreNotSaved) {
    // The first name emptied: Return rings the bell and puts the cursor on it;
    // a name typed there is saved.
    run(std::string{down} + bs + bs + bs + bs + ret + "NEW" + ret);
    EXPECT_EQ(screen.bells, 1);
    EXPECT_EQ(read_file("CONFIG.EJ"), "2\nNEW\n4\nSENMON\n2\nSAMPLE.TXT\nSAMPLE.JPN\n");
    // A blank inside the English file name would split it in two when read.
    fresh();
    run(std::string{up, up} + " B" + ret + bs + bs + "B" + ret);
    EXPECT_EQ(read_file("CONFIG.EJ"), "2\nEIWA\n4\nSENMON\n2\nSAMPLE.TXTB\nSAMPLE.JPN\n");
}

TEST_F(SettingsScreen, AnEmptyOutputFileNameIsSaved) {
    run(std::string{up} + std::string(10, bs) + ret);
    EXPECT_EQ(read_file("CONFIG.EJ"), "2\nEIWA\n4\nSENMON\n2\nSAMPLE.TXT\n\n");
}

// The console of a death test's child, written to stderr when it exits.
std::string death_console;
void write_death_console() {
    console_capture(nullptr);
    std::fwrite(death_console.data(), 1, death_console.size(), stderr);
}

TEST_F(SettingsScreen, AConfigFileThatCannotBeWrittenEndsTheProgram) {
    ASSERT_EQ(mkdir("CONFIG.EJ.new", 0700), 0);  // the work file cannot be created
    EXPECT_EXIT(
        {
            console_capture(&death_console);
            std::atexit(write_death_console);
            keyboard_script(std::string{ret});
            settings_screen(&config);
        },
        ::testing::ExitedWithCode(0),
        ::testing::EndsWith(std::string("\x1b[>5l\n初期設定ファイルをオープンできません.")));
    rmdir("CONFIG.EJ.new");
    EXPECT_EQ(access("CONFIG.EJ", F_OK), -1);
}

}  // namespace
}  // namespace ej
