/*
 * Builds the packed LALR(1) tables of a parser from its grammar. Builder makes the LR(0) states by
 * following transitions from the start item, finds which symbols can be empty, and derives the
 * lookaheads by passing terminal sets between the gotos, the transitions on nonterminals.
 * MakeTables() turns these into shift, reduce and accept actions, rejects the grammar if a
 * terminal has more than one in some state, and packs the rest. The steps must run in this order,
 * since each reads what the earlier ones left in the members. Before the tables are returned, they
 * are read back and compared with the automaton.
 */
#include "lalrgen/Lalr.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <sstream>
#include <stdexcept>

#include "common/GenSupport.h"

namespace lalr {

namespace {

// A positive action shifts to that state, a negative one reduces by rule -action, and 0 is an
// error. Zero is free for this because no transition leads back to state 0, and rule 0 is
// accepted, never reduced.
constexpr int kAccept = -32768;
// As an actionBase, tells that the state has no row and that its default applies whatever the
// token is.
constexpr int kNoRow = -32768;

class TerminalSet {
 public:
  // Rounds up to whole words: 65 terminals take two.
  explicit TerminalSet(int size = 0) : words_((size + 63) / 64, 0) {}
  void Add(int t) { words_[t / 64] |= std::uint64_t{1} << (t % 64); }
  bool Has(int t) const { return (words_[t / 64] >> (t % 64)) & 1; }
  // Both sets must be made for the same number of terminals, as the loop runs over the words of
  // this one.
  void Union(const TerminalSet& o) {
    for (std::size_t i = 0; i < words_.size(); ++i) words_[i] |= o.words_[i];
  }

 private:
  std::vector<std::uint64_t> words_;
};

// An item is a position in the flattened right sides: item = first[rule] + dot.
class Items {
 public:
  // A rule with n symbols gets n + 1 consecutive items, so adding 1 to an item moves its dot past
  // one symbol. Rule 0 has two symbols and takes the items 0 to 2; rule 1 begins at 3.
  explicit Items(const Grammar& g) : g_(g) {
    for (std::size_t r = 0; r < g.productions.size(); ++r) {
      first_.push_back(static_cast<int>(rule_.size()));
      for (std::size_t d = 0; d <= g.productions[r].rhs.size(); ++d) {
        rule_.push_back(static_cast<int>(r));
        dot_.push_back(static_cast<int>(d));
      }
    }
  }
  int Make(int rule, int dot) const { return first_[rule] + dot; }
  int Rule(int item) const { return rule_[item]; }
  int Dot(int item) const { return dot_[item]; }
  // The symbol after the dot, or -1 at the end.
  int Next(int item) const {
    const auto& rhs = g_.productions[rule_[item]].rhs;
    return dot_[item] < static_cast<int>(rhs.size()) ? rhs[dot_[item]] : -1;
  }

 private:
  const Grammar& g_;
  std::vector<int> first_, rule_, dot_;
};

struct State {
  // Sorted, since it is the key by which Intern() finds the state again.
  std::vector<int> kernel;
  std::vector<int> items;  // the closure
  std::map<int, int> transitions;  // symbol -> state
  bool accepting = false;          // holds $accept: start . $end
};

class Builder {
 public:
  explicit Builder(const Grammar& g) : g_(g), items_(g), nT_(g.terminalCount) {}

  ParserTables Run() {
    BuildStates();
    ComputeNullable();
    ComputeLookaheads();
    ParserTables t = MakeTables();
    return t;
  }

 private:
  // ---- the LR(0) automaton ----
  std::vector<int> Closure(const std::vector<int>& kernel) const {
    std::vector<int> items = kernel;
    std::vector<bool> added(g_.symbols.size(), false);
    // The list grows while it is walked, hence the index. Each nonterminal brings in its rules
    // once, which also ends the loop for left-recursive rules.
    for (std::size_t i = 0; i < items.size(); ++i) {
      int s = items_.Next(items[i]);
      if (s < 0 || g_.IsTerminal(s) || added[s]) continue;
      added[s] = true;
      for (std::size_t r = 0; r < g_.productions.size(); ++r)
        if (g_.productions[r].lhs == s) items.push_back(items_.Make(static_cast<int>(r), 0));
    }
    return items;
  }

  // Returns the state with this kernel and creates it, closure included, if there is none. Sorting
  // first makes the same items gathered in another order the same state.
  int Intern(std::vector<int> kernel) {
    std::sort(kernel.begin(), kernel.end());
    auto it = ids_.find(kernel);
    if (it != ids_.end()) return it->second;
    int id = static_cast<int>(states_.size());
    ids_[kernel] = id;
    State s;
    s.kernel = kernel;
    s.items = Closure(kernel);
    s.accepting = std::find(kernel.begin(), kernel.end(), items_.Make(0, 1)) != kernel.end();
    states_.push_back(std::move(s));
    return id;
  }

  void BuildStates() {
    Intern({items_.Make(0, 0)});
    // states_ is its own work list: new states go to the end and the same loop reaches them later.
    for (std::size_t i = 0; i < states_.size(); ++i) {
      // An ordered map makes the numbering of new states follow the symbol numbers, so the same
      // grammar gives the same tables each time.
      std::map<int, std::vector<int>> moves;
      for (int item : states_[i].items) {
        int s = items_.Next(item);
        // The end of the input is accepted, never shifted.
        if (s < 0 || (s == kEndSymbol && items_.Rule(item) == 0)) continue;
        moves[s].push_back(item + 1);
      }
      for (auto& [symbol, kernel] : moves) {
        int target = Intern(kernel);
        // states_[i] is looked up again here because Intern() may have reallocated the vector; a
        // reference taken before the call would dangle.
        states_[i].transitions[symbol] = target;
      }
    }
    // Keeps the state numbers, which become table values, within a signed 16-bit entry.
    if (states_.size() > 32767) throw gen::InputError(g_.path, 0, "too many parser states");
  }

  // ---- lookaheads (DeRemer and Pennello) ----
  void ComputeNullable() {
    nullable_.assign(g_.symbols.size(), false);
    // An empty rule makes its left side nullable in the first pass, and repeated passes carry that
    // to rules made up of such symbols. Terminals stay false.
    for (bool changed = true; changed;) {
      changed = false;
      for (auto& p : g_.productions) {
        if (nullable_[p.lhs]) continue;
        if (std::all_of(p.rhs.begin(), p.rhs.end(), [&](int s) { return nullable_[s]; }))
          nullable_[p.lhs] = changed = true;
      }
    }
  }

  int Walk(int state, const std::vector<int>& symbols, std::size_t count) const {
    for (std::size_t i = 0; i < count; ++i) state = states_[state].transitions.at(symbols[i]);
    return state;
  }

  // Tarjan's digraph: F(x) = F'(x) united with F(y) for every x R y.
  static void Digraph(const std::vector<std::vector<int>>& relation, std::vector<TerminalSet>& sets) {
    const int n = static_cast<int>(relation.size());
    // A depth of 0 means unvisited and a small one is a position on the stack. kDone marks a
    // finished node and lies far above the positions, so it never lowers a depth in the min()
    // below.
    std::vector<int> depth(n, 0), stack;
    constexpr int kDone = 1 << 30;
    auto traverse = [&](auto&& self, int x) -> void {
      stack.push_back(x);
      const int d = static_cast<int>(stack.size());
      depth[x] = d;
      for (int y : relation[x]) {
        if (depth[y] == 0) self(self, y);
        depth[x] = std::min(depth[x], depth[y]);
        sets[x].Union(sets[y]);
      }
      // x is the root of a group of nodes that reach each other. Its set now holds what the whole
      // group contributes, so the members above it on the stack take a copy.
      if (depth[x] == d) {
        for (;;) {
          int top = stack.back();
          stack.pop_back();
          depth[top] = kDone;
          if (top == x) break;
          sets[top] = sets[x];
        }
      }
    };
    for (int x = 0; x < n; ++x)
      if (depth[x] == 0) traverse(traverse, x);
  }

  void ComputeLookaheads() {
    // From (state, nonterminal) to the index in gotos, the numbering that follow, reads, includes
    // and the lists in lookback_ share.
    std::map<std::pair<int, int>, int> gotoIndex;
    struct Goto {
      int from, symbol, to;
    };
    std::vector<Goto> gotos;
    for (std::size_t s = 0; s < states_.size(); ++s)
      for (auto& [symbol, to] : states_[s].transitions)
        if (!g_.IsTerminal(symbol)) {
          gotoIndex[{static_cast<int>(s), symbol}] = static_cast<int>(gotos.size());
          gotos.push_back({static_cast<int>(s), symbol, to});
        }
    const int n = static_cast<int>(gotos.size());
    std::vector<TerminalSet> follow(n, TerminalSet(nT_));
    std::vector<std::vector<int>> reads(n), includes(n);
    for (int i = 0; i < n; ++i) {
      // Starts with the terminals that can be shifted right after the goto. A nullable nonterminal
      // there may derive nothing, so what can be read after it counts too and is linked through
      // reads.
      const State& to = states_[gotos[i].to];
      for (auto& [symbol, next] : to.transitions) {
        if (g_.IsTerminal(symbol)) follow[i].Add(symbol);
        else if (nullable_[symbol]) reads[i].push_back(gotoIndex.at({gotos[i].to, symbol}));
      }
      // BuildStates() makes no transition on the end of the input, so it has to be added here.
      if (to.accepting) follow[i].Add(kEndSymbol);
    }
    // Must be finished before the second pass, which spreads these completed sets along includes.
    Digraph(reads, follow);
    // (p, A) includes (p', B) when B: beta A gamma, gamma nullable, p' --beta--> p;
    // a reduction by B: omega in the state p' --omega--> q looks back to (p', B).
    lookback_.clear();
    for (int j = 0; j < n; ++j) {
      // Walks each rule of B from p'. The transitions exist because the closure of p' holds these
      // rules with the dot at the start. Rule 0 is not walked, since no state has a goto on
      // $accept.
      for (std::size_t r = 0; r < g_.productions.size(); ++r) {
        const Production& p = g_.productions[r];
        if (p.lhs != gotos[j].symbol) continue;
        int state = gotos[j].from;
        for (std::size_t k = 0; k < p.rhs.size(); ++k) {
          const int x = p.rhs[k];
          if (!g_.IsTerminal(x)) {
            // For the last symbol the range is empty and the test holds. In e: e '+' t, the goto
            // on t therefore takes over what follows e, while the goto on the leading e does not.
            bool restNullable = std::all_of(p.rhs.begin() + k + 1, p.rhs.end(), [&](int s) { return nullable_[s]; });
            if (restNullable) includes[gotoIndex.at({state, x})].push_back(j);
          }
          state = states_[state].transitions.at(x);
        }
        // state is now the one in which the rule is complete; for an empty rule it is still the
        // one the goto leaves.
        lookback_[{state, static_cast<int>(r)}].push_back(j);
      }
    }
    Digraph(includes, follow);
    follow_ = std::move(follow);
  }

  // Unites the follow sets of the gotos that can be taken once this rule has been reduced in this
  // state.
  TerminalSet Lookahead(int state, int rule) const {
    TerminalSet la(nT_);
    auto it = lookback_.find({state, rule});
    if (it != lookback_.end())
      for (int j : it->second) la.Union(follow_[j]);
    return la;
  }

  // ---- tables ----
  std::string StateText(int s) const {
    std::string text = "  state " + std::to_string(s) + ":\n";
    for (int item : states_[s].items)
      text += "    " + g_.RuleText(items_.Rule(item), items_.Dot(item)) + "\n";
    return text;
  }

  std::string ActionText(int action) const {
    // Tested first, because kAccept is negative too and would pass for a reduction.
    if (action == kAccept) return "accept";
    if (action > 0) return "shift to state " + std::to_string(action);
    return "reduce by " + g_.RuleText(-action);
  }

  ParserTables MakeTables() {
    ParserTables t;
    const int states = static_cast<int>(states_.size());
    t.stateCount = states;
    gen::CombTable actions, gotos;
    std::string conflicts;
    std::vector<std::map<int, int>> intended(states);  // terminal -> action
    std::vector<int> defaults(states, 0);               // the action elsewhere
    for (int s = 0; s < states; ++s) {
      const State& st = states_[s];
      // Collects candidates instead of overwriting, so that a second action for a terminal shows
      // up as a conflict.
      std::map<int, std::vector<int>> row;  // terminal -> candidate actions
      bool shifts = false;
      for (auto& [symbol, target] : st.transitions)
        if (g_.IsTerminal(symbol)) {
          row[symbol].push_back(target);
          shifts = true;
        }
      if (st.accepting) row[kEndSymbol].push_back(kAccept);
      std::map<int, int> reduceCount;
      for (int item : st.items) {
        if (items_.Next(item) >= 0) continue;
        const int rule = items_.Rule(item);
        TerminalSet la = Lookahead(s, rule);
        // Makes the key even if the lookahead is empty, as the choice of the default depends on
        // how many rules can be reduced here.
        reduceCount[rule];
        for (int a = 0; a < nT_; ++a)
          if (la.Has(a)) {
            row[a].push_back(-rule);
            ++reduceCount[rule];
          }
      }
      bool conflicted = false;
      for (auto& [terminal, list] : row)
        if (list.size() > 1) {
          conflicted = true;
          conflicts += "conflict in state " + std::to_string(s) + " on " +
                       g_.symbols[terminal].name + ":";
          for (std::size_t i = 0; i < list.size(); ++i)
            conflicts += (i ? ", or " : " ") + ActionText(list[i]);
          conflicts += "\n";
        }
      if (conflicted) conflicts += StateText(s);
      // With a conflict the first candidate is only a placeholder, as the exception below then
      // discards the tables.
      for (auto& [terminal, list] : row) intended[s][terminal] = list.front();

      // The usual LALR default: where every reduction is by one rule, that
      // rule is reduced on any token the row does not list.  So a complete
      // phrase is reduced, and its action run, before a token that cannot
      // follow it is taken for a syntax error.
      const int reduction = reduceCount.size() == 1 ? -reduceCount.begin()->first : 0;
      defaults[s] = reduction;
      t.actionDefault.push_back(reduction);
      if (!shifts && !st.accepting && reduction != 0) {
        // Nothing but the reduction: no need to read the next token.
        t.actionBase.push_back(kNoRow);
        continue;
      }
      // Actions equal to the default are left out to keep the table small. A state left with no
      // entries can take base 0, because no check cell bears its number and each lookup falls to
      // the default.
      std::vector<std::pair<int, int>> entries;
      for (auto& [terminal, list] : row)
        if (list.front() != reduction) entries.emplace_back(terminal, list.front());
      t.actionBase.push_back(entries.empty() ? 0 : actions.Place(s, entries, true));
    }
    // Thrown after the loop, so that one run reports the conflicts of all states.
    if (!conflicts.empty())
      throw gen::InputError(g_.path, 0, "the grammar is not LALR(1):\n" + conflicts);
    t.actionCheck = actions.Check();
    t.actionNext = actions.Next();

    // Gotos are packed with a row per nonterminal, indexed by state. With the targets 5, 5 and 7,
    // state 5 becomes the default and only the 7 is stored; on a tie the lower state number wins.
    for (int a = 0; a < g_.NonterminalCount(); ++a) {
      const int symbol = nT_ + a;
      std::map<int, int> count;
      std::vector<std::pair<int, int>> all;
      for (int s = 0; s < states; ++s) {
        auto it = states_[s].transitions.find(symbol);
        if (it == states_[s].transitions.end()) continue;
        all.emplace_back(s, it->second);
        ++count[it->second];
      }
      // Stays 0 for $accept and for unreachable nonterminals, on which no state has a goto.
      int common = 0, best = 0;
      for (auto& [target, c] : count)
        if (c > best) {
          best = c;
          common = target;
        }
      std::vector<std::pair<int, int>> entries;
      for (auto& e : all)
        if (e.second != common) entries.push_back(e);
      t.gotoDefault.push_back(common);
      t.gotoBase.push_back(entries.empty() ? 0 : gotos.Place(a, entries, true));
    }
    t.gotoCheck = gotos.Check();
    t.gotoNext = gotos.Next();
    Verify(t, intended, defaults);

    int maxCode = 0;
    for (int a = 0; a < nT_; ++a) maxCode = std::max(maxCode, g_.symbols[a].code);
    // Codes that belong to no terminal read as the undefined token. The symbols error and
    // $undefined have the code -1 and are skipped below, so no scanner code maps to error.
    t.translate.assign(maxCode + 1, kUndefinedSymbol);
    for (int a = 0; a < nT_; ++a)
      if (g_.symbols[a].code >= 0) t.translate[g_.symbols[a].code] = a;
    // Rule 0 is included so that a rule's number is its index here. Left sides are counted from
    // $accept as 0, which matches the goto arrays.
    for (auto& p : g_.productions) {
      t.ruleLhs.push_back(p.lhs - nT_);
      t.ruleLength.push_back(static_cast<int>(p.rhs.size()));
    }
    return t;
  }

  // Reads the tables back the way the engine does; any difference is a fault
  // of the packing, never of the grammar.
  void Verify(const ParserTables& t, const std::vector<std::map<int, int>>& intended,
              const std::vector<int>& defaults) const {
    auto fail = [] { throw std::logic_error("lalrgen: the packed tables disagree with the automaton"); };
    for (int s = 0; s < t.stateCount; ++s) {
      if (t.actionBase[s] == kNoRow) continue;
      for (int a = 0; a < nT_; ++a) {
        const int index = t.actionBase[s] + a;
        // Bases may be negative, so both ends are tested. A cell outside the array or owned by
        // another state means the default.
        const bool hit = index >= 0 && index < static_cast<int>(t.actionCheck.size()) && t.actionCheck[index] == s;
        const int action = hit ? t.actionNext[index] : t.actionDefault[s];
        auto it = intended[s].find(a);
        if (action != (it == intended[s].end() ? defaults[s] : it->second)) fail();
      }
    }
    // Compares only transitions that exist. The goto default also answers for states without one,
    // but a parser never looks those up after a reduction.
    for (int s = 0; s < t.stateCount; ++s)
      for (auto& [symbol, target] : states_[s].transitions) {
        if (g_.IsTerminal(symbol)) continue;
        const int a = symbol - nT_;
        const int index = t.gotoBase[a] + s;
        const bool hit = index >= 0 && index < static_cast<int>(t.gotoCheck.size()) && t.gotoCheck[index] == a;
        if ((hit ? t.gotoNext[index] : t.gotoDefault[a]) != target) fail();
      }
  }

  const Grammar& g_;
  Items items_;
  int nT_;
  std::vector<State> states_;
  std::map<std::vector<int>, int> ids_;
  std::vector<bool> nullable_;
  // From (state, rule) to the indexes of the gotos that may follow that reduction.
  std::map<std::pair<int, int>, std::vector<int>> lookback_;
  // Indexed like the gotos; filled at the end of ComputeLookaheads(), so Lookahead() must not be
  // called earlier.
  std::vector<TerminalSet> follow_;
};

}  // namespace

ParserTables BuildParser(const Grammar& grammar) { return Builder(grammar).Run(); }

}  // namespace lalr
