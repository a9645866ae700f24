// The program-wide state of a translation run.
#include "base/base.h"
#include "dict/dict.h"
#include "japanese/trace.h"
#include "run/run.h"
#include "syntax/analysis.h"
#include "syntax/rule_matcher.h"

namespace ej {

RunState run_state;

void reset_run_state() {
    // Assigning a fresh value restores the defaults declared with the members.
    run_state = RunState{};
}

void reset_translation_state() {
    reset_program_state();
    reset_run_state();
    reset_syntax_state();
    reset_analysis_state();
    // Both hooks become empty here, so a cancel check or trace observer has to be installed after
    // this call.
    cancel_check = CancelCheck{};
    trace_hook = TraceHook{};
    reset_dict_state();
}

}  // namespace ej
