// Syntactic analysis: the phrase tree and work lists, the grammar rule and
// clause-pattern tables, the rule matcher and the rule actions.
#pragma once

#include "japanese/phrase_tree.h"
#include "syntax/analysis.h"
#include "syntax/grammar_tables.h"
#include "syntax/rule_actions.h"
#include "syntax/rule_matcher.h"
