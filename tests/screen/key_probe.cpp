// A small program over the platform layer for the terminal-emulator tests:
// it draws a few PC-9801 screen elements, then shows the code of every key
// it reads until "q" (normal end) or "x" (exit with status 3).
#include <cstdlib>

#include "platform/platform.h"

int main() {
    using ej::con_printf;
    ej::terminal_open();
    con_printf("%c[>1h%c[>5h%c[2J", 27, 27, 27);
    con_printf("%c[ 1; 1H%c[45m翔文堂%c[0m", 27, 27, 27);
    con_printf("%c[ 2; 1H%c[31m\x86\x52\x86\x44\x86\x44\x86\x56%c[0m", 27, 27, 27);
    con_printf("%c[ 3; 1H\x86\x46ｱｲ\x86\x46", 27);
    con_printf("%c[ 4; 1H\x86\x5A\x86\x44\x86\x44\x86\x5E", 27);
    con_printf("%c[ 6; 1Hready", 27);
    int row = 8;
    int column = 1;
    while (true) {
        int key = ej::key_read();
        con_printf("%c[%d;%dH%3d", 27, row, column, key);
        column += 4;
        if (column > 76) {
            column = 1;
            row = row < 24 ? row + 1 : 8;
        }
        if (key == 'q') break;
        if (key == 'x') std::exit(3);
    }
    con_printf("%c[2J%c[>1l%c[>5l\nend", 27, 27, 27);
    ej::terminal_restore();
    return 0;
}
