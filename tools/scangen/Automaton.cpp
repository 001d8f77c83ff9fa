/*
 * Compiles the patterns of a rule set into one automaton and tests single rules for ambiguous
 * token ends. BuildScanner joins the patterns in one Nfa, Determinize turns sets of its states
 * into deterministic states, and Refine and NumberBlocks merge and number those before the result
 * is spelled out per byte. State 0 stays the dead state throughout: Determinize interns the empty
 * set first, and NumberBlocks visits that state's block first. CheckTrailingContext uses the same
 * construction without the merging, because it still needs the state sets to tell which states
 * accept.
 */
#include "scangen/Automaton.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>

#include "common/GenSupport.h"

namespace scan {

namespace {

// One character edge per state is enough because Nfa::Build gives each kSet node a start state of
// its own; epsilon edges do the rest of the joining. States name each other by index, which stays
// valid while the vector grows.
struct NfaState {
  std::vector<int> eps;
  int set = -1;  // the character edge: its set and target
  int to = -1;
  int accept = 0;    // rule accepted here
  int context = -1;  // the trailing-context set whose head ends here
};

struct Fragment {
  int start;
  int end;  // a fresh state without outgoing edges
};

class Nfa {
 public:
  std::vector<NfaState> states;
  std::vector<CharSet> sets;

  int Add() {
    states.emplace_back();
    return static_cast<int>(states.size()) - 1;
  }

  void Eps(int from, int to) { states[from].eps.push_back(to); }

  Fragment Build(const Node& node) {
    switch (node.kind) {
      case Node::kSet: {
        Fragment f{Add(), Add()};
        states[f.start].set = SetId(node.set);
        states[f.start].to = f.end;
        return f;
      }
      case Node::kEmpty: {
        Fragment f{Add(), Add()};
        Eps(f.start, f.end);
        return f;
      }
      case Node::kConcat: {
        // Reads kids[0] unconditionally, so a kConcat must have a kid; MakeNode in Pattern.cpp
        // turns an empty one into kEmpty.
        Fragment f = Build(*node.kids[0]);
        for (std::size_t i = 1; i < node.kids.size(); ++i) {
          Fragment g = Build(*node.kids[i]);
          Eps(f.end, g.start);
          f.end = g.end;
        }
        return f;
      }
      case Node::kAlt: {
        Fragment f{Add(), Add()};
        for (auto& kid : node.kids) {
          Fragment g = Build(*kid);
          Eps(f.start, g.start);
          Eps(g.end, f.end);
        }
        return f;
      }
      case Node::kStar:
      case Node::kPlus:
      case Node::kOpt: {
        // The loop edge leaves from the inner end, so the outer end keeps no outgoing edges, as
        // Fragment promises. kPlus lacks the bypass from start to end, and kOpt lacks the edge
        // back.
        Fragment f{Add(), Add()};
        Fragment g = Build(*node.kids[0]);
        Eps(f.start, g.start);
        Eps(g.end, f.end);
        if (node.kind != Node::kPlus) Eps(f.start, f.end);
        if (node.kind != Node::kOpt) Eps(g.end, g.start);
        return f;
      }
      case Node::kRepeat: return Repeat(node);
    }
    return Fragment{Add(), Add()};
  }

 private:
  // Unrolls the count into copies, each built anew because a shared copy could not count. x{2,4}
  // becomes x x x? x?, x{2,} becomes x x x*, and x{0} adds no copy and matches just the empty
  // string.
  Fragment Repeat(const Node& node) {
    Fragment f{Add(), Add()};
    Eps(f.start, f.end);  // the chain below grows from f.end
    Fragment chain{f.start, f.end};
    auto append = [&](Node::Kind kind) {
      Node wrapper;
      wrapper.kind = kind;
      wrapper.kids = node.kids;
      Fragment g = kind == Node::kConcat ? Build(*node.kids[0]) : Build(wrapper);
      Eps(chain.end, g.start);
      chain.end = g.end;
    };
    for (int i = 0; i < node.min; ++i) append(Node::kConcat);
    if (node.max < 0) {
      append(Node::kStar);
    } else {
      for (int i = node.min; i < node.max; ++i) append(Node::kOpt);
    }
    return chain;
  }

  // Equal sets share one index, which keeps the per-byte keys in ByteClasses short.
  int SetId(const CharSet& set) {
    for (std::size_t i = 0; i < sets.size(); ++i)
      if (sets[i] == set) return static_cast<int>(i);
    sets.push_back(set);
    return static_cast<int>(sets.size()) - 1;
  }
};

// Bytes that no pattern tells apart share a class.
std::vector<int> ByteClasses(const Nfa& nfa, int& count) {
  // The key of a byte records which sets contain it. With the sets [a-z] and [a], byte 0 opens
  // class 0, 'a' class 1 and 'b' class 2; the other letters up to 'z' join class 2 and the
  // remaining bytes class 0.
  std::map<std::vector<bool>, int> ids;
  std::vector<int> cls(256);
  for (int b = 0; b < 256; ++b) {
    std::vector<bool> key(nfa.sets.size());
    for (std::size_t i = 0; i < nfa.sets.size(); ++i) key[i] = nfa.sets[i][b];
    cls[b] = ids.emplace(key, static_cast<int>(ids.size())).first->second;
  }
  count = static_cast<int>(ids.size());
  return cls;
}

// Follows epsilon edges with a work list. The result is sorted so that equal sets compare equal
// when Determinize interns them. The input must be free of duplicates, since they would be kept;
// rule starts and character-edge targets are distinct states, so the callers meet this.
std::vector<int> Closure(const Nfa& nfa, std::vector<int> set) {
  std::vector<bool> seen(nfa.states.size());
  std::vector<int> work = set;
  for (int s : set) seen[s] = true;
  while (!work.empty()) {
    int s = work.back();
    work.pop_back();
    for (int t : nfa.states[s].eps) {
      if (seen[t]) continue;
      seen[t] = true;
      set.push_back(t);
      work.push_back(t);
    }
  }
  std::sort(set.begin(), set.end());
  return set;
}

// The subset construction over byte classes; state 0 is the empty set.
struct ClassDfa {
  std::vector<int> byteClass;
  int classCount = 0;
  std::vector<std::vector<int>> next;  // [state][class]
  std::vector<std::vector<int>> nfaSets;
  // One entry per start set, in the order given; sets with the same closure share a state.
  std::vector<int> starts;
};

ClassDfa Determinize(const Nfa& nfa, const std::vector<std::vector<int>>& startSets) {
  ClassDfa d;
  d.byteClass = ByteClasses(nfa, d.classCount);
  // One byte can stand for its whole class, because the bytes of a class lie in exactly the same
  // sets.
  std::vector<int> representative(d.classCount, -1);
  for (int b = 0; b < 256; ++b)
    if (representative[d.byteClass[b]] < 0) representative[d.byteClass[b]] = b;
  std::map<std::vector<int>, int> ids;
  // Returns the number of a known set or appends a new one, so a number is also the index into
  // nfaSets.
  auto intern = [&](std::vector<int> set) {
    auto [it, added] = ids.emplace(set, static_cast<int>(d.nfaSets.size()));
    if (added) d.nfaSets.push_back(std::move(set));
    return it->second;
  };
  // Must come before the start sets, so that the empty set gets number 0. A start set without
  // rules then maps to the jam state too.
  intern({});
  for (auto& s : startSets) d.starts.push_back(intern(Closure(nfa, s)));
  // nfaSets doubles as the work list: intern appends to it while the loop runs, and the loop ends
  // once each state found has its row.
  for (std::size_t state = 0; state < d.nfaSets.size(); ++state) {
    std::vector<int> row(d.classCount);
    for (int c = 0; c < d.classCount; ++c) {
      const int b = representative[c];
      std::vector<int> moved;
      // The targets are collected completely before intern is called, because intern can
      // reallocate nfaSets and would invalidate this iteration.
      for (int s : d.nfaSets[state]) {
        const NfaState& ns = nfa.states[s];
        if (ns.set >= 0 && nfa.sets[ns.set][b]) moved.push_back(ns.to);
      }
      row[c] = moved.empty() ? 0 : intern(Closure(nfa, moved));
    }
    d.next.push_back(std::move(row));
  }
  return d;
}

// Packs the rule into the low nine bits, so rule numbers must stay below 512. Rule 3 with context
// 0 gives 3 | 1 << 9 = 515; without a context the stored -1 becomes 0 and the entry is just 3. The
// ordered set puts the lowest rule number first.
std::vector<std::uint16_t> AcceptEntries(const Nfa& nfa, const std::vector<int>& set,
                                         const std::vector<int>& contextOfRule) {
  std::set<int> rules;
  for (int s : set)
    if (nfa.states[s].accept) rules.insert(nfa.states[s].accept);
  std::vector<std::uint16_t> entries;
  for (int r : rules) entries.push_back(static_cast<std::uint16_t>(r | ((contextOfRule[r] + 1) << 9)));
  return entries;
}

// Moore's refinement: merges states that no input tells apart.  `key` is the
// initial partition; returns each state's block.
std::vector<int> Refine(const ClassDfa& d, const std::vector<std::vector<int>>& key) {
  const std::size_t n = d.next.size();
  std::vector<int> block(n);
  std::map<std::vector<int>, int> ids;
  for (std::size_t s = 0; s < n; ++s) block[s] = ids.emplace(key[s], static_cast<int>(ids.size())).first->second;
  std::size_t count = ids.size();
  for (;;) {
    std::map<std::vector<int>, int> next;
    std::vector<int> refined(n);
    for (std::size_t s = 0; s < n; ++s) {
      // The state's own block leads the signature, so a round can split blocks but never join
      // them. An unchanged block count therefore means an unchanged partition, which ends the
      // loop.
      std::vector<int> sig{block[s]};
      for (int t : d.next[s]) sig.push_back(block[t]);
      refined[s] = next.emplace(sig, static_cast<int>(next.size())).first->second;
    }
    block.swap(refined);
    if (next.size() == count) break;
    count = next.size();
  }
  return block;
}

// Numbers the blocks: the jam state's 0, then breadth first from the starts.
std::vector<int> NumberBlocks(const ClassDfa& d, const std::vector<int>& block, int& count) {
  std::vector<int> number(d.next.size(), -1);
  std::vector<int> blockNumber(d.next.size(), -1);
  std::deque<int> queue;
  count = 0;
  // Queues one state per block; that suffices because after Refine the states of a block lead to
  // the same blocks on each class.
  auto visit = [&](int s) {
    if (blockNumber[block[s]] < 0) {
      blockNumber[block[s]] = count++;
      queue.push_back(s);
    }
  };
  visit(0);
  for (int s : d.starts) visit(s);
  while (!queue.empty()) {
    int s = queue.front();
    queue.pop_front();
    for (int b = 0; b < 256; ++b) visit(d.next[s][d.byteClass[b]]);
  }
  for (std::size_t s = 0; s < d.next.size(); ++s) number[s] = blockNumber[block[s]];
  return number;
}

bool Accepting(const Nfa& nfa, const std::vector<int>& set) {
  for (int s : set)
    if (nfa.states[s].accept) return true;
  return false;
}

// The automaton of one pattern alone.
struct SingleDfa {
  // Kept beside the automaton because Accepts looks up the NFA states behind a deterministic
  // state.
  Nfa nfa;
  ClassDfa dfa;
  bool Accepts(int state) const { return Accepting(nfa, dfa.nfaSets[state]); }
  int Step(int state, int byte) const { return dfa.next[state][dfa.byteClass[byte]]; }
};

SingleDfa Single(const Node& node) {
  SingleDfa out;
  Fragment f = out.nfa.Build(node);
  // Any non-zero value would do, as Accepting only tests for non-zero.
  out.nfa.states[f.end].accept = 1;
  out.dfa = Determinize(out.nfa, {{f.start}});
  return out;
}

}  // namespace

Dfa BuildScanner(const ScannerSpec& rules) {
  Nfa nfa;
  // Indexed by rule number. Numbers start at 1, since an accept of 0 means that no rule ends
  // there.
  std::vector<int> contextOfRule(rules.rules.size() + 1, -1);
  std::vector<int> ruleStart(rules.rules.size() + 1);
  int contexts = 0;
  for (const Rule& r : rules.rules) {
    Fragment f = nfa.Build(*r.head);
    if (r.context) {
      contextOfRule[r.number] = contexts;
      // The end of the head only gets the context mark; acceptance moves to the end of the
      // context. For ab/c, the state after "ab" belongs to the context set and the state after
      // "abc" accepts the rule.
      nfa.states[f.end].context = contexts++;
      Fragment c = nfa.Build(*r.context);
      nfa.Eps(f.end, c.start);
      f.end = c.end;
    }
    nfa.states[f.end].accept = r.number;
    ruleStart[r.number] = f.start;
  }
  std::vector<std::vector<int>> startSets;
  for (std::size_t sc = 0; sc < rules.conditions.size(); ++sc) {
    for (int lineStart = 0; lineStart < 2; ++lineStart) {
      // The sets land at index 2 * sc + lineStart. Rules anchored with ^ enter only the line-start
      // set, while unanchored rules enter both.
      std::vector<int> set;
      for (const Rule& r : rules.rules) {
        bool active = std::find(r.conditions.begin(), r.conditions.end(), static_cast<int>(sc)) != r.conditions.end();
        if (active && (lineStart || !r.atLineStart)) set.push_back(ruleStart[r.number]);
      }
      startSets.push_back(set);
    }
  }
  ClassDfa d = Determinize(nfa, startSets);

  // The initial partition keeps apart what the engine reads: accept lists and
  // trailing-context membership.
  std::vector<std::vector<std::uint16_t>> accepts(d.nfaSets.size());
  std::vector<std::vector<int>> key(d.nfaSets.size());
  for (std::size_t s = 0; s < d.nfaSets.size(); ++s) {
    accepts[s] = AcceptEntries(nfa, d.nfaSets[s], contextOfRule);
    key[s].assign(accepts[s].begin(), accepts[s].end());
    // Separates the two lists, as entries and context numbers are never negative. Accept entry 1
    // without contexts gives {1, -1}, while context 1 without accepts gives {-1, 1}.
    key[s].push_back(-1);
    std::set<int> member;
    for (int n : d.nfaSets[s])
      if (nfa.states[n].context >= 0) member.insert(nfa.states[n].context);
    key[s].insert(key[s].end(), member.begin(), member.end());
  }
  std::vector<int> block = Refine(d, key);
  int count = 0;
  std::vector<int> number = NumberBlocks(d, block, count);

  Dfa out;
  out.next.assign(count, std::vector<int>(256, 0));
  out.accepts.resize(count);
  out.contextSets.assign(contexts, std::vector<bool>(count, false));
  for (std::size_t s = 0; s < d.nfaSets.size(); ++s) {
    const int m = number[s];
    if (m < 0) continue;
    // Several states may write the same row m. They agree, because Refine merged only states with
    // equal keys and equal successor blocks.
    for (int b = 0; b < 256; ++b) out.next[m][b] = number[d.next[s][d.byteClass[b]]];
    out.accepts[m] = accepts[s];
    for (int n : d.nfaSets[s])
      if (nfa.states[n].context >= 0) out.contextSets[nfa.states[n].context][m] = true;
  }
  for (int s : d.starts) out.starts.push_back(number[s]);
  return out;
}

void CheckTrailingContext(const ScannerSpec& rules, const Rule& rule) {
  // A head of fixed length has just one possible end, so there is nothing to check.
  if (!rule.context || FixedLength(*rule.head) >= 0) return;
  // The engine ends the token at the latest earlier position where the head
  // could end.  That is safe unless a head match can run on into a
  // non-empty start of the context and still be a head match.
  SingleDfa head = Single(*rule.head);
  SingleDfa context = Single(*rule.context);
  std::set<std::pair<int, int>> seen;
  std::deque<std::pair<int, int>> queue;
  // Starts from each point where the head could already end, with the context at its beginning.
  // From there both automata read the same bytes.
  for (std::size_t s = 1; s < head.dfa.nfaSets.size(); ++s)
    if (head.Accepts(static_cast<int>(s))) queue.emplace_back(static_cast<int>(s), context.dfa.starts[0]);
  while (!queue.empty()) {
    auto [h, c] = queue.front();
    queue.pop_front();
    for (int b = 0; b < 256; ++b) {
      int h2 = head.Step(h, b), c2 = context.Step(c, b);
      // A jam on either side ends this path: the bytes no longer continue a head match or no
      // longer begin a context match.
      if (h2 == 0 || c2 == 0) continue;
      // For a+/ab, a second 'a' keeps the head accepting while it also begins the context, so the
      // rule is refused. For a+/b, the 'b' jams the head and the rule passes.
      if (head.Accepts(h2))
        throw gen::InputError(rules.path, rule.line,
                              "the head of this rule can run on into its trailing context, so the "
                              "token could end at the wrong place; give the head a fixed length or "
                              "make it stop before the context");
      // Each pair is queued at most once from here, which bounds the walk even when both patterns
      // loop.
      if (seen.emplace(h2, c2).second) queue.emplace_back(h2, c2);
    }
  }
}

}  // namespace scan
