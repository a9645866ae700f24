// Start-up and the end of the program: the command line, CONFIG.EJ, the
// title screen, loading the dictionaries, one run or the main menu, and the
// shutdown every end goes through.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/base.h"
#include "dict/dict.h"
#include "ej.h"
#include "maint/maint.h"
#include "platform/platform.h"
#include "program/program.h"
#include "run/run.h"

namespace ej {

void show_title() {
    con_show_function_keys(false);
    con_show_cursor(false);
    con_clear_screen();
    con_cursor_aligned(27, 5);
    con_in_attribute(attr_cyan, "英日機械翻訳システム");
    con_cursor_aligned(32, 8);
    con_in_attribute(attr_reverse_magenta, "翔　文　堂");
    con_cursor_aligned(32, 9);
    con_in_attribute(attr_reverse_yellow, "翔　文　堂");
    con_cursor_aligned(32, 10);
    con_in_attribute(attr_reverse_green, "翔　文　堂");
    con_cursor(26, 22);
    con_in_attribute(attr_blinking_red, "しばらくお待ちください...");
    con_flush();
}

void shutdown() {
    release_dictionaries(program.dict_count);
    con_clear_screen();
    con_show_function_keys(true);
    con_show_cursor(true);
    con_flush();
}

void end_program(const char* message, int status) {
    shutdown();
    con_printf("%s", message);
    terminal_restore();
    std::exit(status);
}

void install_fatal_hook() {
    set_fatal_hook(end_program);
}

namespace {

// An error found before anything was shown: the message alone, the console
// otherwise untouched.
int refuse(const char* message) {
    con_printf("%s", message);
    terminal_restore();
    return 0;
}

}  // namespace

int program_main(int argc, char** argv) {
    install_fatal_hook();
    CommandLine line;
    if (const char* message = scan_command_line(argc, argv, &line)) return refuse(message);
    // The program's run works on the library's working state, through the
    // translator that stands for it; shutdown releases its dictionaries.
    Translator* translator = current_translator();
    set_run_mode(translator, line.mode);

    std::FILE* file = std::fopen("CONFIG.EJ", "r");
    if (!file) return refuse("\n初期設定ファイルをオープンできません.");
    Config config;
    std::memset(&config, 0, sizeof config);
    int status = read_config(file, &config);
    std::fclose(file);
    if (status != config_ok) return refuse(config_message(status));

    char index_names[config_dicts][config_name_bytes] = {};
    char data_names[config_dicts][config_name_bytes] = {};
    int too_long = derive_file_names(&config, index_names, data_names);
    if (too_long >= 0) {
        con_printf("\n辞書名 %s が長すぎます.", config.dict_name[too_long]);
        terminal_restore();
        return 0;
    }

    set_cancel_check(translator, CancelCheck{ask_to_quit, nullptr});
    program.dict_count = config.dict_count;
    terminal_open();
    show_title();
    open_dictionaries(translator, &config);
    if (line.switch_given) {
        translate_file(line.file_name[0], line.file_count > 1 ? line.file_name[1] : nullptr);
    } else {
        main_menu(translator, config);
    }
    close_data_files();
    shutdown();
    set_cancel_check(translator, CancelCheck{});
    con_printf("\n終了しました.");
    terminal_restore();
    return 0;
}

}  // namespace ej
