// An outbox killed at any moment of a purge, a compaction or a save that
// rewrites a message in place reopens with each message whole: the state
// before the step or after it, never a deleted message back half-made, and
// its files go on working without harm to what they hold.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "database/docview/DocMgr.h"
#include "database/text/TextBuf.h"
#include "foundation/ParamTable.h"
#include "foundation/XError.h"
#include "messages/OutBox.h"
#include "messages/OutBoxView.h"
#include "msgformat/MsgFields.h"
#include "platform/IoFaults.h"
#include "platform/SystemClock.h"
#include "support/TempDir.h"

namespace {

using Texts = std::vector<std::string>;

std::string BodyOf(int seed, std::size_t bytes) {
  std::string text;
  while (text.size() < bytes) {
    text += "line " + std::to_string(seed) + " at " + std::to_string(text.size()) + "\r\n";
  }
  return text;
}

// The outbox of the program's own document manager, for one scope.
class Session {
 public:
  Session() : clock_(800000000), scope_(&clock_) {
    mgr_.Register(std::make_unique<OutBoxIndexEntry>());
    SetDocMgr(&mgr_);
    view_ = std::make_unique<OutBoxView>(mgr_);
  }
  ~Session() {
    view_.reset();
    SetDocMgr(nullptr);
  }
  OutBox& Box() { return *view_->GetOutBox(); }

  void Store(std::uint32_t key, std::int32_t i, int seed, std::size_t bytes) {
    MsgFields fields;
    fields.Set(kFieldNewsgroups, "alt.test");
    fields.Set(kFieldSubject, "Message " + std::to_string(seed));
    TextBuf text;
    text.Clear();
    const std::string body = BodyOf(seed, bytes);
    text.AppendRaw(body.data(), static_cast<std::uint32_t>(body.size()));
    ASSERT_EQ(Box().SaveMessage(false, false, SAVE_KEEP, true, key, i, fields, text), 1);
  }

  Texts All() {
    Texts out;
    for (std::int32_t i = 0; i < Box().GetCount(); ++i) {
      std::unique_ptr<OutBoxText> text = Box().OpenText(i);
      std::ostringstream s;
      s << text->Stream().rdbuf();
      out.push_back(s.str());
    }
    return out;
  }

 private:
  DocMgr mgr_;
  FixedClock clock_;
  ScopedClock scope_;
  std::unique_ptr<OutBoxView> view_;
};

// Lengths and subjects, for failure messages that stay readable.
std::string Summary(const Texts& texts) {
  std::string out;
  for (const std::string& t : texts) {
    const std::size_t at = t.find("Subject: ");
    const std::string subject = at == std::string::npos ? "?" : t.substr(at + 9, t.find('\r', at) - at - 9);
    out += "[" + subject + " " + std::to_string(t.size()) + "]";
  }
  return out;
}

SetN Of(std::initializer_list<std::uint32_t> members) {
  SetN set;
  for (std::uint32_t m : members) set.Add(m);
  return set;
}

void Prepare() {
  Session s;
  const std::size_t sizes[] = {300, 70000, 2000, 40000, 600, 90000, 5000, 120};
  for (int k = 0; k < 8; ++k) s.Store(0, -1, k, sizes[k]);
}

// The work, in steps that each end with the files settled.
void RunScript(bool withRewrite, const std::function<void(Session&)>& afterStep) {
  Session s;
  std::vector<std::function<void()>> steps = {
      [&] { s.Box().Purge(Of({1, 4, 6})); },
      [&] { s.Box().Compact(nullptr); },
      [&] { s.Box().Purge(Of({0})); },
  };
  if (withRewrite) {
    steps.push_back([&] {
      OutBoxRec rec;
      s.Box().ReadRecord(1, rec);
      s.Store(rec.head, 1, 50, 60000);  // in place, longer
    });
    steps.push_back([&] {
      OutBoxRec rec;
      s.Box().ReadRecord(2, rec);
      s.Store(rec.head, 2, 51, 200);  // in place, now inline
    });
  }
  steps.push_back([&] { s.Box().Compact(nullptr); });
  for (auto& step : steps) {
    step();
    afterStep(s);
  }
}

class OutBoxCrashTest : public ::testing::Test {
 protected:
  void TearDown() override { ParamTable::ResetForTesting(); }
  static void UseHome(const TempDir& dir) {
    ParamTable::ResetForTesting();
    ParamTable::Open(dir.Path().c_str());
  }

  // Every settled state of the script, from a reference run.
  static std::set<Texts> SettledStates(bool withRewrite) {
    TempDir reference;
    UseHome(reference);
    Prepare();
    std::set<Texts> states;
    {
      Session s;
      states.insert(s.All());
    }
    RunScript(withRewrite, [&](Session& s) { states.insert(s.All()); });
    return states;
  }

  // What a crashed run left: one of the settled states, and files that take
  // a new message without harm to the old ones.
  static void Check(const TempDir& dir, const std::set<Texts>& states, const std::string& when) {
    (void)dir;
    Session s;
    const Texts found = s.All();
    EXPECT_TRUE(states.count(found)) << when << ": no settled state: " << Summary(found);
    s.Store(0, -1, 99, 80000);
    Texts again = s.All();
    ASSERT_EQ(again.size(), found.size() + 1) << when;
    again.pop_back();
    EXPECT_TRUE(again == found) << when << ": a new message overwrote an old one: " << Summary(again)
                                << " was " << Summary(found);
  }
};

// A child stopped at the kth call of the file layer, for every k.
TEST_F(OutBoxCrashTest, StoppedAtEveryFileCallOfPurgeAndCompaction) {
  const std::set<Texts> states = SettledStates(false);
  ASSERT_GE(states.size(), 3u);
  bool finished = false;
  int k = 1;
  for (; k <= 2000 && !finished; ++k) {
    TempDir dir;
    UseHome(dir);
    Prepare();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      durable::IoFaultPlan plan;
      plan.OnEveryCall([k](const durable::IoCall&, int n) {
        if (n == k) ::_exit(7);
      });
      durable::IoFaultScope scope(plan);
      try {
        RunScript(false, [](Session&) {});
      } catch (...) {
        ::_exit(8);
      }
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 8) << "the script failed at call " << k;
    finished = WEXITSTATUS(status) == 0;
    Check(dir, states, "stopped at call " + std::to_string(k));
  }
  EXPECT_TRUE(finished);
  RecordProperty("file_calls", k - 1);
}

void KillAtRandom(bool withRewrite, const std::set<Texts>& states,
                  const std::function<void(const TempDir&, const std::string&)>& check) {
  long micros;
  {
    TempDir timing;
    ParamTable::ResetForTesting();
    ParamTable::Open(timing.Path().c_str());
    Prepare();
    const auto start = std::chrono::steady_clock::now();
    RunScript(withRewrite, [](Session&) {});
    micros = static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::steady_clock::now() - start).count());
  }
  std::mt19937 random(withRewrite ? 515 : 101);
  long span = std::max<long>(micros, 500);
  int killedMidway = 0;
  const int kKills = 40, kMaxRuns = 250;
  for (int run = 0; run < kMaxRuns && killedMidway < kKills; ++run) {
    TempDir dir;
    ParamTable::ResetForTesting();
    ParamTable::Open(dir.Path().c_str());
    Prepare();
    const long wait = std::uniform_int_distribution<long>(0, span)(random);
    if (RunAndKillAfter(wait, [&] { RunScript(withRewrite, [](Session&) {}); })) ++killedMidway;
    else span = std::max<long>(span * 3 / 4, 500);
    check(dir, "run " + std::to_string(run) + " killed after " + std::to_string(wait) + " us");
    (void)states;
  }
  EXPECT_EQ(killedMidway, kKills) << "too few runs were stopped in the middle of the work";
}

TEST_F(OutBoxCrashTest, KilledAtRandomDuringPurgeAndCompaction) {
  const std::set<Texts> states = SettledStates(false);
  KillAtRandom(false, states, [&](const TempDir& dir, const std::string& when) {
    Check(dir, states, when);
  });
}

// A message saved again keeps its head block, so the new text's blocks must
// be marked used on the disk before the head that names them is written.
TEST_F(OutBoxCrashTest, KilledAtRandomDuringInPlaceSaves) {
  const std::set<Texts> states = SettledStates(true);
  KillAtRandom(true, states, [&](const TempDir& dir, const std::string& when) {
    Check(dir, states, when);
  });
}

}  // namespace
