// The dictionary menu: registration, bulk registration, change, deletion and
// reordering, and the save of every changed index on leaving.
#include <cstdint>
#include <cstdio>

#include "maint/maint.h"
#include "platform/platform.h"

namespace ej {

namespace {

constexpr Menu dictionary_menu_items = {
    30,
    7,
    {"1　対話登録", "2  一括登録", "3　変　　更", "4　削　　除", "5　再 配 列", "6　前 画 面"},
    6,
    2,
    36,
    46,
};

// save_index takes 16-bit counters; a larger net change (a bulk registration
// of more than 32,767 lines) is added to the word count here, so the saved
// count stays exact.
void save_changes(int d, const char* base_name, const ChangeCount& change) {
    // The index about to be written points at records of the data file: they
    // reach the disk first, so the saved index never refers past its end.
    if (dict_state.data_file[d]) std::fflush(dict_state.data_file[d]);
    std::int32_t net = change.added + change.removed;
    std::int32_t part = net > 32767 ? 32767 : net < -32768 ? -32768 : net;
    dict_state.header[d].word_count += net - part;
    save_index(d, base_name, static_cast<std::int16_t>(part), 0);
}

}  // namespace

void dictionary_menu(Config config) {
    ChangeCount counters[max_dicts] = {};
    con_show_function_keys(false);
    con_clear_screen();
    for (;;) {
        draw_frame("ﾒﾆｭｰ移動：番号または↑↓  ﾒﾆｭｰ選択：ﾘﾀｰﾝ   前画面：<ESC>");
        int choice = run_menu(dictionary_menu_items);
        if (choice == -1 || choice == 5) break;
        if (choice == 0 || choice == 1) {
            int registered = entry_editor(choice, IndexPosition{no_block, 0});
            int d = dict_state.current;
            if (d >= 0 && d < max_dicts) counters[d].added += registered;
        } else {
            change_entries(choice, counters);
        }
        con_show_cursor(false);
        con_clear_screen();
    }
    con_clear_screen();
    int count = config.dict_count < max_dicts ? config.dict_count : max_dicts;
    for (int d = 0; d < count; ++d) {
        con_cursor(26, 22);
        con_in_attribute(attr_blinking_red, "しばらくお待ちください...");
        con_flush();
        if (counters[d].added != 0 || counters[d].removed != 0)
            save_changes(d, config.dict_name[d], counters[d]);
    }
}

}  // namespace ej
