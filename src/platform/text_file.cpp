// Reading files in DOS text mode.
#include <cstdio>

#include "platform/platform.h"

namespace ej {

// text_getc's Ctrl-Z and CR, `c` having been read.
int text_getc_special(std::FILE* file, int c) {
    if (c == 0x1A) {
        // Ctrl-Z ends the input; given back, it ends every later read too.
        std::ungetc(c, file);
        return EOF;
    }
    if (c == '\r') {
        int d = getc_unlocked(file);
        if (d == '\n') return d;
        if (d != EOF) std::ungetc(d, file);
    }
    return c;
}

}  // namespace ej
