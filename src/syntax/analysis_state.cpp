// The program-wide state of the analysis driver.
#include "syntax/analysis.h"

namespace ej {

AnalysisState analysis;

void reset_analysis_state() {
    analysis = AnalysisState{};
}

}  // namespace ej
