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
    con_printf("%c[>1h", 27);
    con_printf("%c[>5h", 27);
    con_printf("%c[2J", 27);
    con_printf("%c[ 5;27H%c[36m英日機械翻訳システム%c[0m", 27, 27, 27);
    con_printf("%c[ 8;32H%c[45m翔　文　堂%c[0m", 27, 27, 27);
    con_printf("%c[ 9;32H%c[43m翔　文　堂%c[0m", 27, 27, 27);
    con_printf("%c[10;32H%c[42m翔　文　堂%c[0m", 27, 27, 27);
    con_printf("%c[22;26H%c[5;31mしばらくお待ちください...%c[0m", 27, 27, 27);
    con_flush();
}

void shutdown() {
    release_dictionaries(program.dict_count);
    con_printf("%c[2J", 27);
    con_printf("%c[>1l", 27);
    con_printf("%c[>5l", 27);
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
