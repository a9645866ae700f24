// Scanning the command line: switches, options and file names in any order.
#include <sys/stat.h>

#include <cstring>

#include "base/base.h"

namespace ej {
namespace {

// A DOS switch: "/" followed by anything but a further "/" (a path such as
// /home/me/in.txt is a file name), unless it names an existing file or
// folder (/in.txt). A lone "/" counts as a switch (a wrong one).
bool is_switch(const char* argument) {
    struct stat st;
    return argument[0] == '/' && std::strchr(argument + 1, '/') == nullptr &&
           (argument[1] == '\0' || ::stat(argument, &st) != 0);
}

bool is_option(const char* argument) {
    return argument[0] == '-' && argument[1] == '-';
}

}  // namespace

bool standard_stream_name(const char* name) {
    return name != nullptr && std::strcmp(name, "-") == 0;
}

const char* scan_command_line(int argc, char** argv, CommandLine* line) {
    *line = CommandLine{};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            line->help = true;
            return nullptr;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            line->version = true;
            return nullptr;
        }
    }
    bool too_many = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (is_option(argument)) {
            if (std::strcmp(argument, "--explain") == 0) {
                line->explain = true;
                line->switch_given = true;
            } else if (std::strcmp(argument, "--utf8") == 0) {
                line->utf8 = true;
            } else {
                return "\nスイッチが正しくありません.";
            }
        } else if (is_switch(argument)) {
            switch (argument[1]) {  // only the character after the slash counts
                case 'A':
                case 'a':
                    line->mode = batch;
                    break;
                case 'I':
                case 'i':
                    line->mode = interactive;
                    break;
                case 'S':
                case 's':
                    line->mode = spell_check;
                    break;
                default:
                    return "\nスイッチが正しくありません.";
            }
            line->switch_given = true;
        } else if (line->file_count < 2) {
            line->file_name[line->file_count++] = argument;
        } else {
            too_many = true;
        }
    }
    // --explain alone asks for a batch run.
    if (line->explain && line->mode == none) line->mode = batch;
    if (too_many) return "\nファイル名が多すぎます.";
    if (line->switch_given && line->file_count == 0) return "\n入力ファイルを指定してください.";
    return nullptr;
}

}  // namespace ej
