#pragma once
// A scanner's rules file read into memory (format: tools/README.md).
#include <string>

#include "common/GenSupport.h"
#include <vector>

#include "scangen/Pattern.h"

namespace scan {

struct StartCondition {
  std::string name;
  bool exclusive = false;
};

struct Rule {
  int number = 0;              // from 1, in file order
  int line = 0;
  std::vector<int> conditions; // indexes into ScannerSpec::conditions
  bool atLineStart = false;
  NodePtr head;
  NodePtr context;             // trailing context or null
  std::string action;          // C++ statements; empty: nothing
  int actionLine = 0;
};

struct ScannerSpec : gen::GeneratorInput {
  std::string className;
  unsigned errorCategory = 48;
  unsigned errorModule = 6;
  std::vector<StartCondition> conditions;
  std::vector<Rule> rules;
};

ScannerSpec ReadRulesFile(const std::string& path);

}  // namespace scan
