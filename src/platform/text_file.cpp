// Reading files in DOS text mode.
#include <cstdio>

#include "platform/platform.h"

namespace ej {

// The stream is read by this thread alone, so its lock is not taken for
// every byte.
int text_getc(std::FILE* file) {
    int c = getc_unlocked(file);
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
