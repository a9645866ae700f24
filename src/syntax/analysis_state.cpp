// The program-wide state of the analysis driver.
#include "syntax/analysis.h"

namespace ej {

AnalysisState analysis;
CancelCheck cancel_check;

void reset_analysis_state() {
    analysis = AnalysisState{};
}

}  // namespace ej
