#pragma once
// The LALR(1) automaton of a grammar and its compressed tables.
#include <string>
#include <vector>

#include "lalrgen/GrammarFile.h"

namespace lalr {

struct ParserTables {
  std::vector<int> translate;  // token code -> terminal symbol
  std::vector<int> actionBase, actionDefault, actionCheck, actionNext;
  std::vector<int> gotoBase, gotoDefault, gotoCheck, gotoNext;
  std::vector<int> ruleLhs, ruleLength;  // ruleLhs: nonterminal index
  int stateCount = 0;
};

// Builds the tables; a grammar that is not LALR(1) fails with a
// gen::InputError that lists every conflict and the states involved.
ParserTables BuildParser(const Grammar& grammar);

}  // namespace lalr
