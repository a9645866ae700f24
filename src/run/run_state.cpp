// The program-wide state of a translation run.
#include "run/run.h"

namespace ej {

RunState run_state;

void reset_run_state() {
    run_state = RunState{};
}

}  // namespace ej
