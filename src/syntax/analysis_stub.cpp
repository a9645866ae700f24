// Stand-in for the clause analysis of the analysis driver until it is built:
// a clause element finds no clause. Removed when the driver lands.
#include "syntax/analysis.h"

namespace ej {

PhraseNode* analyse_clause(const ClauseRange*, ClauseMode, VerbGroup*, ClauseFlags*) {
    return nullptr;
}

}  // namespace ej
