// Start-up and the end of the program (first cut: title screen, then the end).
#include <cstdlib>

#include "platform/platform.h"
#include "shell/shell.h"

namespace ej {

// While a TranslatorScope is open these fields hold that translator's values; its outermost scope
// swaps them in and back out.
ProgramState program;

void reset_program_state() { program = ProgramState{}; }

void show_title() {
    con_printf("%c[>1h", 27);
    con_printf("%c[>5h", 27);
    con_printf("%c[2J", 27);
    con_printf("%c[ 5;27H%c[36m英日機械翻訳システム%c[0m", 27, 27, 27);
    con_printf("%c[ 8;32H%c[45m翔　文　堂%c[0m", 27, 27, 27);
    con_printf("%c[ 9;32H%c[43m翔　文　堂%c[0m", 27, 27, 27);
    con_printf("%c[10;32H%c[42m翔　文　堂%c[0m", 27, 27, 27);
    con_printf("%c[22;26H%c[5;31mしばらくお待ちください...%c[0m", 27, 27, 27);
}

void shutdown() {
    con_printf("%c[2J", 27);
    // Resets with l the two modes that show_title set with h, so the two functions must change
    // together.
    con_printf("%c[>1l", 27);
    con_printf("%c[>5l", 27);
    con_flush();
}

void fatal_error(const char* message, int status) {
    // Comes before the message because shutdown clears the screen and would erase it.
    shutdown();
    con_printf("%s", message);
    con_flush();
    terminal_restore();
    std::exit(status);
}

void read_config(std::FILE*, Config*) {}
void write_config(std::FILE*, const Config*) {}

int program_main(int, char**) {
    show_title();
    shutdown();
    con_printf("\n終了しました.");
    // The flush inside shutdown ran before this text was written, so it needs its own.
    con_flush();
    return 0;
}

}  // namespace ej
