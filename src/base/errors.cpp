// Fatal errors: the libraries report them, the program's hook ends the run.
#include <cstdlib>

#include "base/base.h"
#include "platform/platform.h"

namespace ej {

namespace {

FatalHook fatal_hook = nullptr;

}  // namespace

FatalHook set_fatal_hook(FatalHook hook) {
    FatalHook previous = fatal_hook;
    fatal_hook = hook;
    return previous;
}

void fatal_error(const char* message, int status) {
    if (fatal_hook) fatal_hook(message, status);
    con_printf("%s", message);
    terminal_restore();
    std::exit(status);
}

}  // namespace ej
