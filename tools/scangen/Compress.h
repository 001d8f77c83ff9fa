#pragma once
// The compressed form of an automaton that the scanner engine reads.
#include <cstdint>
#include <vector>

#include "scangen/Automaton.h"

namespace scan {

struct CompressedTables {
  std::vector<int> base, defaults;  // per state
  std::vector<int> next, check;     // per table entry
  int tableSize = 0;
  int jamState = 0;
  std::vector<int> starts;
  std::vector<int> acceptIndex, accepts;
  std::vector<int> contextSets;  // bytes
  int setBytes = 0;
};

CompressedTables Compress(const Dfa& dfa);

}  // namespace scan
