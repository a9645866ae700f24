#include <gtest/gtest.h>

#include <string>

#include "maint/maint.h"
#include "maint/virtual_screen.h"
#include "platform/platform.h"

namespace ej {
namespace {

constexpr Menu test_menu = {
    30,
    7,
    {"1　初期設定", "2　ｽﾍﾟﾙﾁｪｯｸ", "3　辞書更新", "4　対話翻訳", "5　一括翻訳", "6　終　　了"},
    6,
    2,
    36,
    46,
};

struct MenuRun {
    int result;
    test::VirtualScreen screen;
};

MenuRun run_with_keys(const std::string& keys, Menu menu = test_menu) {
    std::string out;
    console_capture(&out);
    keyboard_script(keys);
    MenuRun run;
    run.result = run_menu(menu);
    console_capture(nullptr);
    keyboard_script("", false);
    run.screen.feed(out);
    return run;
}

// The item highlighted on the screen: the one drawn in the select attribute.
int highlighted(MenuRun& run, const Menu& menu = test_menu) {
    int found = -1;
    for (int i = 0; i < menu.item_count; ++i) {
        int attr = run.screen.at(menu.first_row + i * menu.row_step, menu.column).attr;
        if (attr == menu.select_attr) {
            EXPECT_EQ(found, -1) << "two items highlighted";
            found = i;
        } else {
            EXPECT_EQ(attr, menu.normal_attr) << "item " << i;
        }
    }
    return found;
}

TEST(RunMenu, DrawsEveryItemAtItsRowWithTheFirstSelected) {
    MenuRun run = run_with_keys("\r");
    EXPECT_EQ(run.result, 0);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(run.screen.text(7 + 2 * i, 30, 11), test_menu.items[i]) << "item " << i;
    EXPECT_EQ(highlighted(run), 0);
    EXPECT_EQ(run.screen.attr, 0);  // Return leaves the normal attribute set
}

TEST(RunMenu, KeysMoveTheHighlightAndReturnConfirms) {
    struct Case {
        const char* keys;  // without the final key
        int highlighted;
    };
    const Case cases[] = {
        {"4", 3},          // a digit moves the highlight without choosing
        {"\x0b", 5},       // up from the first wraps to the last
        {"6\n", 0},        // down from the last wraps to the first
        {"\n\n", 2},       //
        {"5\x0b\x0b", 2},  //
        {"27", 1},         // "7" is no item: bell, selection kept
        {"30a", 2},        // "0" and letters ring the bell
        {"\x08", 0},       //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        MenuRun shown = run_with_keys(c.keys);  // the script's end acts as Escape
        EXPECT_EQ(shown.result, -1);
        EXPECT_EQ(highlighted(shown), c.highlighted);
        MenuRun chosen = run_with_keys(std::string(c.keys) + "\r");
        EXPECT_EQ(chosen.result, c.highlighted);
    }
}

TEST(RunMenu, OnlyKeysThatAreNoItemRingTheBell) {
    struct Case {
        const char* keys;
        int bells;
    };
    const Case cases[] = {{"7", 1},      {"0", 1},      {"x", 1},
                          {"123456", 0}, {"\n\x0b", 0}, {"79a\x08", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        MenuRun run = run_with_keys(std::string(c.keys) + "\r");
        EXPECT_EQ(run.screen.bells, c.bells);
    }
}

TEST(RunMenu, EscapeReturnsMinusOneInWhite) {
    MenuRun run = run_with_keys("3\x1b");
    EXPECT_EQ(run.result, -1);
    EXPECT_EQ(run.screen.attr, 37);
}

TEST(RunMenu, FewerItemsLimitTheDigitsAndTheWrap) {
    Menu menu = test_menu;
    menu.item_count = 3;
    menu.first_row = 3;
    menu.row_step = 1;
    MenuRun run = run_with_keys("4\x0b\r", menu);
    EXPECT_EQ(run.screen.bells, 1);
    EXPECT_EQ(run.result, 2);
    EXPECT_EQ(run.screen.text(6, 30, 11), std::string(11, ' '));  // item 4 is never drawn
}

}  // namespace
}  // namespace ej
