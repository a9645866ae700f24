// Scanning the command line: switches and file names in any order.
#include "base/base.h"

namespace ej {

const char* scan_command_line(int argc, char** argv, CommandLine* line) {
    *line = CommandLine{};
    bool too_many = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (argument[0] == '/') {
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
    if (too_many) return "\nファイル名が多すぎます.";
    if (line->switch_given && line->file_count == 0) return "\n入力ファイルを指定してください.";
    return nullptr;
}

}  // namespace ej
