#include "scangen/Compress.h"

#include <algorithm>
#include <stdexcept>

#include "common/GenSupport.h"

namespace scan {

namespace {

// Longer default chains cost the engine a probe per link and character.
constexpr int kMaxChain = 4;
// How many earlier states are tried as a state's default.
constexpr int kCandidates = 256;

int Differences(const std::vector<int>& a, const std::vector<int>& b) {
  int n = 0;
  for (int c = 0; c < 256; ++c) n += a[c] != b[c];
  return n;
}

// Reads the tables back the way the engine does; any difference from the
// automaton is a fault of the packing, never of the input.
void Verify(const Dfa& dfa, const CompressedTables& t) {
  const int states = static_cast<int>(dfa.next.size());
  for (int s = 1; s < states; ++s) {
    for (int c = 0; c < 256; ++c) {
      int state = s, target = t.jamState;
      for (;;) {
        const int index = t.base[state] + c;
        if (index < t.tableSize && t.check[index] == state) {
          target = t.next[index];
          break;
        }
        state = t.defaults[state];
        if (state == t.jamState) break;
      }
      if (target != dfa.next[s][c]) throw std::logic_error("scangen: the packed tables disagree with the automaton");
    }
  }
}

}  // namespace

CompressedTables Compress(const Dfa& dfa) {
  const int states = static_cast<int>(dfa.next.size());
  const int jam = 0;
  CompressedTables out;
  out.jamState = jam;
  out.base.assign(states, 0);
  out.defaults.assign(states, jam);
  std::vector<int> chain(states, 0);
  std::vector<bool> beyond(states, false);  // no transitions at all
  gen::CombTable comb;
  beyond[jam] = true;
  for (int s = 1; s < states; ++s) {
    const std::vector<int>& row = dfa.next[s];
    int best = jam;
    int bestCost = 256 - static_cast<int>(std::count(row.begin(), row.end(), jam));
    if (bestCost == 0) {
      beyond[s] = true;
      continue;
    }
    for (int d = std::max(1, s - kCandidates); d < s; ++d) {
      if (beyond[d] || chain[d] >= kMaxChain) continue;
      int cost = Differences(row, dfa.next[d]);
      if (cost < bestCost) {
        best = d;
        bestCost = cost;
      }
    }
    const std::vector<int>* fallback = best == jam ? nullptr : &dfa.next[best];
    std::vector<std::pair<int, int>> entries;
    for (int c = 0; c < 256; ++c) {
      const int inherited = fallback ? (*fallback)[c] : jam;
      if (row[c] != inherited) entries.emplace_back(c, row[c]);
    }
    out.defaults[s] = best;
    chain[s] = best == jam ? 1 : chain[best] + 1;
    out.base[s] = comb.Place(s, entries, false);
  }
  out.tableSize = comb.Size();
  out.next = comb.Next();
  out.check = comb.Check();
  // A base beyond the table with the jam state as default marks a state
  // without transitions, so the engine stops there without reading on.
  for (int s = 0; s < states; ++s)
    if (beyond[s]) out.base[s] = out.tableSize;
  Verify(dfa, out);
  out.starts = dfa.starts;
  for (int s = 0; s < states; ++s) {
    out.acceptIndex.push_back(static_cast<int>(out.accepts.size()));
    out.accepts.insert(out.accepts.end(), dfa.accepts[s].begin(), dfa.accepts[s].end());
  }
  out.acceptIndex.push_back(static_cast<int>(out.accepts.size()));
  out.setBytes = (states + 7) / 8;
  for (const auto& set : dfa.contextSets) {
    std::vector<int> bytes(out.setBytes, 0);
    for (int s = 0; s < states; ++s)
      if (set[s]) bytes[s / 8] |= 1 << (s % 8);
    out.contextSets.insert(out.contextSets.end(), bytes.begin(), bytes.end());
  }
  return out;
}

}  // namespace scan
