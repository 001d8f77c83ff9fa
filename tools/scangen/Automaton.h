#pragma once
// From the rules' patterns to a minimal deterministic automaton over bytes.
#include <cstdint>
#include <vector>

#include "scangen/Pattern.h"
#include "scangen/RulesFile.h"

namespace scan {

// A deterministic automaton.  State 0 is the jam state: it accepts nothing
// and every transition from it leads back to it.
struct Dfa {
  std::vector<std::vector<int>> next;  // [state][byte]
  // Accept entries of each state, best rule first: rule | (context set + 1) << 9.
  std::vector<std::vector<std::uint16_t>> accepts;
  // The states of each trailing-context set.
  std::vector<std::vector<bool>> contextSets;
  // Two start states per start condition: elsewhere, then at a line start.
  std::vector<int> starts;
};

Dfa BuildScanner(const ScannerSpec& rules);

// Fails (gen::InputError) when the engine's way of ending a token before its
// trailing context, at the latest position where the head could end, can
// split a match of the rule wrongly.
void CheckTrailingContext(const ScannerSpec& rules, const Rule& rule);

}  // namespace scan
