// The program-wide state of the syntactic analysis.
#include "syntax/rule_matcher.h"

namespace ej {

SyntaxState syntax;

void reset_syntax_state() {
    syntax = SyntaxState{};
}

}  // namespace ej
