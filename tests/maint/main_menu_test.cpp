#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "ej.h"
#include "maint/maint.h"
#include "maint/maint_fixture.h"

namespace ej {
namespace {

const std::string ret(1, test::key_return), esc(1, test::key_escape), bs(1, test::key_back),
    down(1, test::key_down);

class MainMenu : public test::MaintTest {
  protected:
    void run(const std::string& script) {
        with_keys(script, [&] {
            main_menu(current_translator(), config);
            return 0;
        });
    }
    static bool ends_with(const std::string& text, const std::string& tail) {
        return text.size() >= tail.size() &&
               text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    }
};

TEST_F(MainMenu, EscapeAndItemSixLeaveWithTheConsoleRestored) {
    load_empty(1);
    for (const std::string& script : {esc, "6" + ret, "3" + std::string(3, '\n') + ret}) {
        SCOPED_TRACE(script);
        run(script);
        // Cleared, function-key row and cursor shown again.
        EXPECT_TRUE(ends_with(console, "\x1b[2J\x1b[>1l\x1b[>5l")) << console.size();
        EXPECT_TRUE(screen.cursor_shown);
    }
}

TEST_F(MainMenu, DrawsItsItemsProductNameAndHelpLine) {
    load_empty(1);
    run("2" + esc);
    test::VirtualScreen shown = screen_before_clear();
    const char* items[] = {"1　初期設定", "2　ｽﾍﾟﾙﾁｪｯｸ", "3　辞書更新",
                           "4　対話翻訳", "5　一括翻訳", "6　終　　了"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(shown.text(7 + 2 * i, 30, 11), items[i]);
    EXPECT_EQ(shown.at(9, 30).attr, 46);  // "2" moved the highlight
    EXPECT_EQ(shown.at(7, 30).attr, 36);
    EXPECT_EQ(shown.text(1, 65, 6), "翔文堂");
    EXPECT_EQ(shown.at(1, 65).attr, 32);
    EXPECT_EQ(shown.text(21, 12, 56), "ﾒﾆｭｰ移動：番号または↑↓  ﾒﾆｭｰ選択：ﾘﾀｰﾝ   終　了：<ESC>");
    EXPECT_EQ(shown.at(21, 12).attr, 33);
    EXPECT_FALSE(shown.cursor_shown);
}

TEST_F(MainMenu, TheTranslationItemsSetTheRunMode) {
    load_empty(1);
    struct Case {
        const char* item;
        RunMode mode;
    };
    for (Case c : {Case{"2", spell_check}, Case{"4", interactive}, Case{"5", batch}}) {
        SCOPED_TRACE(c.item);
        program.run_mode = none;
        run(std::string(c.item) + ret + esc);
        EXPECT_EQ(program.run_mode, c.mode);
    }
    // Settings and the dictionary menu start no run.
    program.run_mode = none;
    run("1" + ret + esc + "3" + ret + esc + esc);
    EXPECT_EQ(program.run_mode, none);
}

TEST_F(MainMenu, AfterAnActionTheMenuComesBackWithItemOneSelected) {
    load_empty(1);
    run("3" + ret + esc + esc);
    test::VirtualScreen shown = screen_before_clear();
    EXPECT_EQ(shown.text(11, 30, 11), "3　辞書更新");
    EXPECT_EQ(shown.at(7, 30).attr, 46);
    EXPECT_EQ(shown.at(11, 30).attr, 36);
}

TEST_F(MainMenu, SettingsChangesReachTheMenusCopy) {
    load_empty(1);
    std::remove("DIC1.DBA");
    // A new dictionary name saved in the settings takes effect at the next
    // start: the dictionary menu still saves the index it loaded.
    run("1" + ret + down + bs + "X" + ret + "3" + ret + ret + ret + ret + "apple" + ret + "林檎" +
        ret + esc + esc);
    EXPECT_NE(test::read_file("CONFIG.EJ").find("DICX\n"), std::string::npos);
    EXPECT_TRUE(test::file_exists("DIC1.DBA"));
    EXPECT_FALSE(test::file_exists("DICX.DBA"));
    EXPECT_EQ(dict_state.header[0].word_count, 1);
    EXPECT_STREQ(config.dict_name[0], "DIC1");  // the caller's Config is not the menu's
}

TEST_F(MainMenu, FileNamesSavedInTheSettingsServeTheNextRun) {
    load_empty(1);
    test::write_file("IN.TXT", "cat.\n");
    test::write_file("NEW.TXT", "zebra.\n");
    // Settings: up twice to the English file name, IN.TXT -> NEW.TXT; down to
    // the output file name, OUT.TXT -> NEW.OUT; Return saves. Then a spell
    // check from the menu, without restarting.
    const std::string bs6(6, test::key_back), bs7(7, test::key_back);
    const std::string up(1, test::key_up);
    run("1" + ret + up + up + bs6 + "NEW.TXT" + down + bs7 + "NEW.OUT" + ret + "2" + ret + esc);
    EXPECT_FALSE(test::file_exists("OUT.TXT"));
    std::string report = test::read_file("NEW.OUT");
    EXPECT_NE(report.find("zebra"), std::string::npos) << report;
    EXPECT_EQ(report.find("cat"), std::string::npos) << report;
    EXPECT_STREQ(config.english_file, "IN.TXT");  // the caller's Config is not the menu's
}

}  // namespace
}  // namespace ej
