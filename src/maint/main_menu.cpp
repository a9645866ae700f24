// The main menu: settings, the three translation runs, the dictionary menu.
#include "ej.h"
#include "maint/maint.h"
#include "maint/settings_screen.h"
#include "platform/platform.h"
#include "run/run.h"

namespace ej {

namespace {

constexpr Menu main_menu_items = {
    30,
    7,
    {"1　初期設定", "2　ｽﾍﾟﾙﾁｪｯｸ", "3　辞書更新", "4　対話翻訳", "5　一括翻訳", "6　終　　了"},
    6,
    2,
    36,
    46,
};

// A run started from the menu uses the copy's file names; an empty name
// stands for none (the run then reports the missing input file, or writes no
// output file).
void start_run(Translator* translator, RunMode mode, const Config& config) {
    TranslatorScope scope(translator);
    program.run_mode = mode;
    translate_file(config.english_file[0] ? config.english_file : nullptr,
                   config.output_file[0] ? config.output_file : nullptr);
}

}  // namespace

void main_menu(Translator* translator, Config config) {
    // The dictionaries stay loaded with the names, units and count they had at
    // start-up; the settings screen changes those only for the next start, so
    // the dictionary menu works on what was loaded.
    const Config loaded = config;
    con_show_function_keys(false);
    con_show_cursor(false);
    con_clear_screen();
    for (;;) {
        draw_frame("ﾒﾆｭｰ移動：番号または↑↓  ﾒﾆｭｰ選択：ﾘﾀｰﾝ   終　了：<ESC>");
        int choice = run_menu(main_menu_items);
        if (choice == -1 || choice == 5) {
            con_clear_screen();
            con_show_function_keys(true);
            con_show_cursor(true);
            con_flush();
            return;
        }
        switch (choice) {
            case 0:
                settings_screen(&config);
                break;
            case 1:
                start_run(translator, spell_check, config);
                break;
            case 2:
                dictionary_menu(loaded);
                break;
            case 3:
                start_run(translator, interactive, config);
                break;
            case 4:
                start_run(translator, batch, config);
                break;
        }
        // Whatever the action left on the screen, the menu comes back on a
        // cleared screen with the cursor and function-key row hidden.
        con_show_function_keys(false);
        con_show_cursor(false);
        con_clear_screen();
    }
}

}  // namespace ej
