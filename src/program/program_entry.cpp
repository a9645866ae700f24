// Start-up and the end of the program: the command line, CONFIG.EJ, the
// title screen, loading the dictionaries, one run or the main menu, and the
// shutdown every end goes through.
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/base.h"
#include "dict/dict.h"
#include "ej.h"
#include "maint/maint.h"
#include "maint/settings_screen.h"
#include "platform/platform.h"
#include "program/program.h"
#include "run/explain.h"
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

namespace {

// The end of the quit prompt: the user's choice, the one fatal end that is
// no failure.
constexpr const char* quit_message = "\n終了しました.";

// A message for the user: on the screen when it is a terminal, else on
// standard error, so that a pipe or a log gets only the run's output.
void tell(const char* message) {
    if (console_on_terminal()) {
        con_printf("%s", message);
    } else {
        error_line(message);
    }
}

}  // namespace

void end_program(const char* message, int status) {
    shutdown();
    tell(message);
    terminal_restore();
    std::exit(status);
}

void end_run(const char* message, int status) {
    // The libraries end every failure with status 0, as the DOS program did;
    // a script must see them as failures.
    if (status == 0 && std::strcmp(message, quit_message) != 0) status = 1;
    end_program(message, status);
}

void install_fatal_hook() {
    set_fatal_hook(end_program);
}

namespace {

constexpr int status_failed = 1;  // the program could not do its job
constexpr int status_usage = 2;   // the command line is wrong

// An error found before anything was shown: the message alone, the console
// otherwise untouched.
int refuse(const char* message, int status) {
    tell(message);
    terminal_restore();
    return status;
}

const char help_text[] =
    "翔文堂 英日機械翻訳システム\n"
    "\n"
    "使い方: ej [/A | /I | /S] [--explain] [--utf8] [入力ファイル [出力ファイル]]\n"
    "        ej --help | --version\n"
    "\n"
    "  /A           一括翻訳 (入力ファイルを訳して終わります)\n"
    "  /I           対話翻訳 (訳語を選びながら訳します)\n"
    "  /S           スペルチェック (辞書にない単語を出力ファイルに書きます)\n"
    "               大文字小文字は問わず、スラッシュの次の 1 文字だけを見ます.\n"
    "  スイッチなし メインメニュー (ファイル名は CONFIG.EJ のものを使います)\n"
    "  --explain    文ごとに訳し方 (選んだ動詞、句を作った規則、当てはまった文型と\n"
    "               その格と助詞、活用、逐語訳を使ったか) を標準エラー出力に書きます\n"
    "  --utf8       出力ファイルを UTF-8 で書きます (EJ_OUTPUT_ENCODING=UTF-8 も同じ)\n"
    "  --help       この説明     --version  版\n"
    "\n"
    "ファイル名: \"/\" で始まる引数は、ほかに \"/\" を含まないときだけスイッチです.\n"
    "  /home/me/in.txt、./in.txt、in.txt はファイル名です. \"-\" は入力では標準入力、\n"
    "  出力では標準出力です (画面は出さず、訳文だけを書きます).\n"
    "文字コード: 入力は ASCII、シフトJIS、UTF-8 (BOM の有無を問わず). 出力ファイルは\n"
    "  シフトJIS (--utf8 で UTF-8)、標準出力はロケールの文字コードです.\n"
    "初期設定ファイル CONFIG.EJ を探す順: カレントフォルダ、$EJ_HOME、\n"
    "  $XDG_CONFIG_HOME/ej (既定 ~/.config/ej)、インストール先の share/ej.\n"
    "  辞書名はそのファイルのあるフォルダからの名前です. インストール先の設定では\n"
    "  利用者辞書を $XDG_DATA_HOME/ej (既定 ~/.local/share/ej) に作ります.\n"
    "終了状態: 成功 0、失敗 1、コマンド行の誤り 2.\n";

const char version_text[] = "翔文堂 (ej) 英日機械翻訳システム 版 1.0\n";

void show_text(const char* text) {
    con_write(text, std::strlen(text));
    terminal_restore();
}

bool wants_utf8(bool option) {
    const char* setting = std::getenv("EJ_OUTPUT_ENCODING");
    if (option || setting == nullptr) return option;
    return strcasecmp(setting, "UTF-8") == 0 || strcasecmp(setting, "UTF8") == 0;
}

// A file name of the command line as seen from the folder the program was
// started in, for use after it moves to the configuration's folder.
std::string from_start_folder(const char* name, const std::string& start) {
    if (name == nullptr || name[0] == '/' || standard_stream_name(name)) return name ? name : "";
    return start + "/" + name;
}

bool exists(const std::string& name) {
    struct stat st;
    return ::stat(name.c_str(), &st) == 0;
}

// The first dictionary file that is missing, or "".
std::string missing_dictionary(const Config& config, const char (*index_names)[config_name_bytes],
                               const char (*data_names)[config_name_bytes]) {
    for (int i = 0; i < config.dict_count; ++i) {
        if (!exists(index_names[i])) return index_names[i];
        if (!exists(data_names[i])) return data_names[i];
    }
    return "";
}

void explanation_line(void*, const std::string& text) {
    error_line(text.c_str());
}

}  // namespace

int program_main(int argc, char** argv) {
    set_fatal_hook(end_run);
    CommandLine line;
    if (const char* message = scan_command_line(argc, argv, &line)) {
        return refuse(message, status_usage);
    }
    if (line.help) {
        show_text(help_text);
        return 0;
    }
    if (line.version) {
        show_text(version_text);
        return 0;
    }
    program.output_utf8 = wants_utf8(line.utf8);
    // Japanese on standard output: nothing else goes there.
    if (line.switch_given && line.file_count > 1 && standard_stream_name(line.file_name[1])) {
        console_discard(true);
    }
    // English from standard input: keys come from the terminal itself when
    // the input is a pipe, and there are none when the English is typed.
    if (line.switch_given && line.file_count > 0 && standard_stream_name(line.file_name[0])) {
        int keys = ::isatty(STDIN_FILENO) ? -1 : ::open("/dev/tty", O_RDONLY | O_CLOEXEC);
        if (keys < 0) {
            keyboard_source(::open("/dev/null", O_RDONLY | O_CLOEXEC), false);
        } else {
            keyboard_source(keys, true);
        }
    }
    // The program's run works on the library's working state, through the
    // translator that stands for it; shutdown releases its dictionaries.
    Translator* translator = current_translator();
    set_run_mode(translator, line.mode);

    ConfigSearch search = find_config(installed_data_folder());
    if (search.found < 0) return refuse(config_missing_message(search).c_str(), status_failed);
    std::string folder = search.folder;
    if (search.installed) {
        std::string message;
        folder = user_data_folder();
        if (!prepare_user_folder(search.folder, folder, &message)) {
            return refuse(message.c_str(), status_failed);
        }
    }
    // Names in a configuration found elsewhere are that folder's names; the
    // command line's names stay those of the folder the program started in.
    std::string file_names[2];
    if (folder != ".") {
        char start[4096];
        if (::getcwd(start, sizeof start) == nullptr) start[0] = '\0';
        for (int i = 0; i < line.file_count; ++i) {
            file_names[i] = from_start_folder(line.file_name[i], start);
            line.file_name[i] = file_names[i].c_str();
        }
        if (::chdir(folder.c_str()) != 0) {
            std::string message = "\nフォルダ " + folder + " に移れません.";
            return refuse(message.c_str(), status_failed);
        }
    }
    std::string config_path = folder == "." ? "CONFIG.EJ" : folder + "/CONFIG.EJ";

    std::FILE* file = std::fopen("CONFIG.EJ", "r");
    // A folder of that name opens but holds no configuration.
    struct stat info;
    if (file && (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode))) {
        std::fclose(file);
        file = nullptr;
    }
    if (!file) return refuse("\n初期設定ファイルをオープンできません.", status_failed);
    Config config;
    std::memset(&config, 0, sizeof config);
    int status = read_config(file, &config);
    std::fclose(file);
    if (status != config_ok) return refuse(config_message(status), status_failed);

    char index_names[config_dicts][config_name_bytes] = {};
    char data_names[config_dicts][config_name_bytes] = {};
    int too_long = derive_file_names(&config, index_names, data_names);
    if (too_long >= 0) {
        std::string message =
            std::string("\n辞書名 ") + config.dict_name[too_long] + " が長すぎます.";
        return refuse(message.c_str(), status_failed);
    }
    std::string missing = missing_dictionary(config, index_names, data_names);
    if (!missing.empty()) {
        std::string message = "\n辞書ファイル " + missing + " をオープンできません.\n" +
                              config_path +
                              " の辞書名を直すか (ej をスイッチなしで起動し、1 初期設定で"
                              "直すこともできます)、ejdict create でその辞書を作ってください.";
        if (line.switch_given) return refuse(message.c_str(), status_failed);
    }
    int columns = 0, rows = 0;
    if (console_on_terminal() && terminal_size(&columns, &rows) && (columns < 80 || rows < 25)) {
        char message[200];
        std::snprintf(
            message, sizeof message,
            "\n画面が小さすぎます (%d 桁 %d 行). 80 桁 25 行以上の端末で起動してください.", columns,
            rows);
        return refuse(message, status_failed);
    }

    set_cancel_check(translator, CancelCheck{ask_to_quit, nullptr});
    program.dict_count = config.dict_count;
    terminal_open();
    int result = 0;
    if (!missing.empty()) {
        // A configuration naming a dictionary that does not exist: the
        // settings screen, so the user can mend the names.
        program.dict_count = 0;
        settings_screen(&config);
        shutdown();
        set_cancel_check(translator, CancelCheck{});
        con_printf("\n辞書ファイル %s がないため、初期設定画面だけを開きました.", missing.c_str());
        terminal_restore();
        return status_failed;
    }
    show_title();
    open_dictionaries(translator, &config);
    Explanation explanation;
    explanation.line = explanation_line;
    if (line.explain) set_trace(translator, explanation_hook(&explanation));
    bool keep_screen = false;
    if (line.switch_given) {
        translate_file(line.file_name[0], line.file_count > 1 ? line.file_name[1] : nullptr);
        if (run_state.failed) result = status_failed;
        // Without an output file the screen is all the user gets: it stays.
        keep_screen = line.file_count < 2 && result == 0 && console_on_terminal();
    } else {
        main_menu(translator, config);
    }
    finish_explanation(&explanation);
    set_trace(translator, TraceHook{});
    close_data_files();
    if (keep_screen) {
        // The end message on row 24 and the shell's prompt on row 25: the
        // last sentence's screen above them stays as it was.
        release_dictionaries(program.dict_count);
        con_cursor(1, 25);
        con_clear_line();
        con_cursor(1, 24);
        con_clear_line();
        con_show_function_keys(true);
        con_show_cursor(true);
        con_printf("終了しました.");
    } else {
        shutdown();
        con_printf("\n終了しました.");
    }
    set_cancel_check(translator, CancelCheck{});
    terminal_restore();
    return result;
}

}  // namespace ej
