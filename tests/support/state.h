// One reset for the tests: the whole working state of a translation and the
// emulated expanded memory, as at the start of a test program.
#pragma once

#include "platform/ems.h"
#include "run/run.h"

namespace ej::test {

// The dictionaries' files are closed before their expanded memory goes.
inline void reset_all_state() {
    reset_translation_state();
    ems_reset();
}

}  // namespace ej::test
