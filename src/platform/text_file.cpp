// Reading files in DOS text mode.
#include <cstdio>

#include "platform/platform.h"

namespace ej {

int text_getc(std::FILE* file) {
    int c = std::fgetc(file);
    if (c == 0x1A) {
        // Ctrl-Z ends the input; given back, it ends every later read too.
        std::ungetc(c, file);
        return EOF;
    }
    if (c == '\r') {
        int d = std::fgetc(file);
        if (d == '\n') return d;
        if (d != EOF) std::ungetc(d, file);
    }
    return c;
}

}  // namespace ej
