// The purge and compaction runs and the exit question, on real group
// databases and the outbox in a temporary home, windows offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <array>

#include "app/ByteSize.h"
#include "app/CompressInfo.h"
#include "app/ExitQuestion.h"
#include "database/articles/ArticleList.h"
#include "foundation/ParamTable.h"
#include "foundation/TextHelpers.h"
#include "app/support/PurgeFixture.h"
#include "support/TempDir.h"

namespace {

// Runs purges and compactions against stores on disk and judges them by article counts, holes in
// the stores, message box texts and the list of free space queries. A typical test fills stores,
// sets the parameters, queues the box answers and only then starts the run, because the run has
// finished by the time the call returns. The two timer helpers are therefore created just before
// the run and act from inside its event processing. Boxes and free space queries add up over a
// whole test, so the expected sizes and indexes carry on from earlier steps.
constexpr char kNothingToCompact[] = "No databases need compacting.";

// A percent of 0 means a share rounded down to nothing and is worded as "less than 1 percent":
// 5000 bytes freed of 1000000 is 0.5 percent and comes in as 0. The cast matches the %lu in the
// format.
std::string Question(std::uint64_t freeable, std::uint64_t percent) {
  return FormatString(
      "Compacting the databases will free %s of disk space (%s%lu percent of the total space "
      "used).\r\n\r\nCompact the databases?",
      FormatByteSize(freeable).c_str(), percent == 0 ? "less than " : "",
      static_cast<unsigned long>(percent == 0 ? 1 : percent));
}

// Presses Cancel of the progress window at the first moment it lets events
// through; false afterwards when there was no enabled Cancel to press.
class CancelSoon {
 public:
  // The shot fires once, at the first event processing after construction, and does not try again
  // if no modal window is up by then. It holds this and has no context object to cancel it, so the
  // instance must outlive the run it is to cancel.
  CancelSoon() {
    QTimer::singleShot(0, [this] {
      QWidget* window = QApplication::activeModalWidget();
      if (!window) return;
      for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->text() == "Cancel" && button->isEnabled()) {
          // click() runs the connected slots before it returns, so the cancel request is already
          // in when pressed is set.
          button->click();
          pressed = true;
        }
      }
    });
  }
  bool pressed = false;
};

// The texts the progress window's labels showed, each once, in order.
class LabelWatcher {
 public:
  // A zero-interval timer fires whenever the run processes events, so the labels are sampled, not
  // listened to. A text that is replaced before the next event pass is not recorded.
  LabelWatcher() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* window = QApplication::activeModalWidget();
      if (!window) return;
      for (QLabel* label : window->findChildren<QLabel*>()) {
        const std::string text = label->text().toStdString();
        // The search keeps first-seen order and drops repeats, so a label read on ten ticks gives
        // one entry, and a text that comes back later gives no second one.
        if (!text.empty() && std::find(seen.begin(), seen.end(), text) == seen.end()) {
          seen.push_back(text);
        }
      }
    });
    timer_.start(0);
  }
  std::vector<std::string> seen;

 private:
  // Declared after seen and so destroyed before it, which ends the connection while the vector the
  // lambda writes to still exists.
  QTimer timer_;
};

// Qt also lists top-level widgets that are hidden but not yet deleted, so a window counts here
// only while visible.
bool AnyWindowOpen() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible()) return true;
  }
  return false;
}

using PurgeRunTest = PurgeCompactTest;

// Both groups hold 4 articles of which 2 are due to go, so a count of 2 means purged and 4 means
// left alone. That lets one test tell the selected group from the other.
TEST_F(PurgeRunTest, PurgesTheSelectedGroupsAndCompactsThemAfterwards) {
  Fill(0, 4, 3000);
  Fill(1, 4, 3000);
  for (std::int32_t g : {0, 1}) {
    SetReadBodyRule(g, 1);
    MarkRead(g, 0, 2);
  }
  ParamTable::SetInt(kParamPurgingCompressOnPurge, 1);
  ParamTable::SetInt(kParamPurgingCompressPercent, 0);

  // Has to come before the real purge: both counts still at 4 show that a missing set selects
  // nothing, not everything.
  runs.PurgeGroups(*groups, kPurgeGroupSet, nullptr, true);  // a set mode without a set
  EXPECT_EQ(Count(0), 4);
  EXPECT_EQ(Count(1), 4);

  const SetN second = SetOf({1});
  LabelWatcher labels;
  runs.PurgeGroups(*groups, kPurgeGroupSet, &second, true);
  // The exact list also proves that the group outside the set never reached the progress window.
  EXPECT_EQ(labels.seen, (std::vector<std::string>{"Purging: alt.three", "Compacting: alt.three"}));
  EXPECT_EQ(Count(0), 4);
  EXPECT_EQ(Count(1), 2);
  EXPECT_FALSE(Figures(1).HasHoles()) << "compacted after the purge";
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_FALSE(AnyWindowOpen());

  // The compaction parameters are still on, so the holes left here show that the false argument
  // overrides them.
  groups->PurgeAll(false);
  EXPECT_EQ(Count(0), 2);
  EXPECT_TRUE(Figures(0).HasHoles()) << "no compaction without compact-afterwards";
}

// One of 20 equal articles goes, leaving about a twentieth of the store free. At 50 percent that
// is too little and the hole stays; at 0 it is enough and the store is compacted.
TEST_F(PurgeRunTest, CompressPercentDecidesTheCompactionAfterAPurge) {
  // A small hole in a large store: well under 10 percent of the space.
  for (int percent : {50, 0}) {
    SCOPED_TRACE(percent);
    Fill(0, 20, 4000);
    SetReadBodyRule(0, 1);
    MarkRead(0, 0, 1);
    ParamTable::SetInt(kParamPurgingCompressOnPurge, 1);
    ParamTable::SetInt(kParamPurgingCompressPercent, percent);
    groups->PurgeSubscribed();  // nothing subscribed: nothing happens
    EXPECT_EQ(Count(0), 20);
    groups->PurgeAll(true);
    EXPECT_EQ(Count(0), 19);
    EXPECT_EQ(Figures(0).HasHoles(), percent != 0);
    EXPECT_TRUE(boxes.Boxes().empty());
    // Empty the group for the next round.
    ArticleListView(groups->GetArticleListDocId(0), true).List()->DeleteAll();
  }
}

// The group has holes and also articles due for purging, so either operation would alter its files
// if it ran. Comparing both files byte for byte catches even a change that keeps the counts.
TEST_F(PurgeRunTest, RefusedWhileOnlineTasksArePendingAndNothingChanges) {
  FillWithHoles(0, 4, 3000, 2);
  SetReadBodyRule(0, 1);
  MarkRead(0, 2, 2);
  const std::vector<std::uint8_t> index = ReadWholeFile(ArticleList::DatabaseFilePath(GroupId(0), "IDX"));
  const std::vector<std::uint8_t> store = ReadWholeFile(ArticleList::DatabaseFilePath(GroupId(0), "DAT"));
  tasks.pending = true;

  groups->PurgeAll(true);
  groups->Compact(true);
  runs.RunCompaction(*groups, nullptr, false);
  ASSERT_EQ(boxes.Boxes().size(), 3u);
  EXPECT_EQ(boxes.Boxes()[0].text,
            "Sorry!  Vorel cannot purge groups while online tasks are active.  Please wait until "
            "all online tasks have completed.");
  const std::string compact =
      "Sorry!  Vorel cannot compact databases while online tasks are active.  Please wait until "
      "all online tasks have completed.";
  EXPECT_EQ(boxes.Boxes()[1].text, compact);
  EXPECT_EQ(boxes.Boxes()[2].text, compact) << "refused also when not interactive";
  for (const auto& box : boxes.Boxes()) EXPECT_EQ(box.flags & MB_ICONMASK, MB_ICONEXCLAMATION);
  EXPECT_EQ(ReadWholeFile(ArticleList::DatabaseFilePath(GroupId(0), "IDX")), index);
  EXPECT_EQ(ReadWholeFile(ArticleList::DatabaseFilePath(GroupId(0), "DAT")), store);
  // The refusal comes before any store is weighed against the free disk space.
  EXPECT_TRUE(freeSpaceAsked.empty());
}

TEST_F(PurgeRunTest, CancelEndsThePurgeAfterTheCurrentGroupAndSkipsTheCompaction) {
  for (std::int32_t g : {0, 1}) {
    Fill(g, 3, 2000);
    SetReadBodyRule(g, 1);
    MarkRead(g, 0, 3);
  }
  ParamTable::SetInt(kParamPurgingCompressOnPurge, 1);
  ParamTable::SetInt(kParamPurgingCompressPercent, 0);
  // Created after the filling, so that no earlier event processing can use up its single shot.
  CancelSoon cancel;
  groups->PurgeAll(true);
  EXPECT_TRUE(cancel.pressed);
  EXPECT_EQ(Count(0), 0) << "the group under way is finished";
  EXPECT_EQ(Count(1), 3);
  // Compaction after a purge is switched on with a threshold of 0, so without the cancel the holes
  // in group 0 would have led to a free space query.
  EXPECT_TRUE(freeSpaceAsked.empty()) << "no compaction after a cancelled purge";
  EXPECT_FALSE(AnyWindowOpen());
}

// ---- compaction

TEST_F(PurgeRunTest, AskedFirstThenCompactsEveryStoreWithFreeSpace) {
  FillOutBox(3, 3000, 1);
  FillWithHoles(0, 4, 3000, 2);
  Fill(1, 2, 1000);  // no holes worth a copy of its own, measured all the same
  // Taken before the run, since compaction changes the very figures the question is computed from.
  const StoreFigures box = OutBoxFigures(), g0 = Figures(0), g1 = Figures(1);
  ASSERT_TRUE(box.HasHoles());
  // The first cast makes the whole sum 64 bits wide. Group 1 belongs in the total even if it has
  // nothing to free.
  const std::uint64_t total = std::uint64_t(box.fileSize) + g0.fileSize + g1.fileSize;
  const std::uint64_t needed = std::uint64_t(box.needed) + g0.needed + g1.needed;

  boxes.Answer({IDNO});
  groups->Compact(true);
  ASSERT_EQ(BoxTexts(), std::vector<std::string>{Question(total - needed, (total - needed) * 100 / total)});
  EXPECT_EQ(boxes.Boxes()[0].flags & (MB_TYPEMASK | MB_ICONMASK), MB_YESNO | MB_ICONQUESTION);
  EXPECT_TRUE(Figures(0).HasHoles()) << "No stops the run";

  boxes.Answer({IDYES});
  groups->Compact(true);
  EXPECT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_FALSE(OutBoxFigures().HasHoles());
  EXPECT_FALSE(Figures(0).HasHoles());
  EXPECT_EQ(Count(0), 4);
  EXPECT_EQ(Figures(0).used, g0.used);
  // One query for each store with holes: the out box, group 0, and group 1 only if filling it
  // happened to leave some. The answer No before added none.
  EXPECT_EQ(freeSpaceAsked.size(), 2u + (g1.HasHoles() ? 1 : 0));
  for (const std::string& path : freeSpaceAsked) EXPECT_EQ(path, ParamTable::HomeDir());

  // With every store free of holes there is nothing to do.
  groups->Compact(true);
  ASSERT_EQ(boxes.Boxes().size(), 3u);
  EXPECT_EQ(boxes.Boxes()[2].text, kNothingToCompact);
  EXPECT_EQ(boxes.Boxes()[2].flags & MB_ICONMASK, MB_ICONINFORMATION);
  // ... and a purge's compaction says nothing.
  ParamTable::SetInt(kParamPurgingCompressOnPurge, 1);
  ParamTable::SetInt(kParamPurgingCompressPercent, 0);
  groups->PurgeAll(true);
  groups->Compact(false);
  EXPECT_EQ(boxes.Boxes().size(), 3u);
}

// Free space is set one byte short of what the largest store needs with its margin. The assertions
// put the other two below it, so what they need with the same margin is at most what is there.
TEST_F(PurgeRunTest, NearlyFullDiskCompactsTheSmallStoresAndReportsTheFirstThatDoesNotFit) {
  FillOutBox(3, 2000, 1);
  FillWithHoles(0, 3, 2000, 1);
  FillWithHoles(1, 12, 20000, 4);
  const StoreFigures big = Figures(1);
  ASSERT_GT(big.needed, Figures(0).needed);
  ASSERT_GT(big.needed, OutBoxFigures().needed);
  const std::uint64_t need = std::uint64_t(big.needed) + CompressInfo::kSpaceMargin;
  freeSpace = need - 1;

  boxes.Answer({IDYES});
  LabelWatcher labels;
  groups->Compact(true);
  // The large store is missing from the list because it is turned down before its name is shown.
  EXPECT_EQ(labels.seen, (std::vector<std::string>{"Compacting: Out Box", "Compacting: alt.one"}));
  EXPECT_FALSE(OutBoxFigures().HasHoles());
  EXPECT_FALSE(Figures(0).HasHoles());
  EXPECT_TRUE(Figures(1).HasHoles());
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(boxes.Boxes()[1].text,
            "There was not enough disk space available to compact all of the databases.  Vorel "
            "needed at least " + FormatByteSize(need) + ", but less than " +
                FormatByteSize(freeSpace) + " were available.");
  EXPECT_EQ(boxes.Boxes()[1].flags & MB_ICONMASK, MB_ICONEXCLAMATION);

  // Not interactive, the run stops there without a word.
  ParamTable::SetInt(kParamPurgingCompressPercent, 0);
  groups->Compact(false);
  EXPECT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_TRUE(Figures(1).HasHoles());
}

// Group 0 is weighed and started, then cancelled. Its index must be identical to the one read
// beforehand, so an abandoned compaction may not leave half its work in the file.
TEST_F(PurgeRunTest, CancelLeavesTheStoreUnderWayUntouchedAndEndsTheRun) {
  FillWithHoles(0, 6, 3000, 2);
  FillWithHoles(1, 8, 3000, 2);
  const std::vector<std::uint8_t> index = ReadWholeFile(ArticleList::DatabaseFilePath(GroupId(0), "IDX"));
  boxes.Answer({IDYES});
  CancelSoon cancel;
  groups->Compact(true);
  EXPECT_TRUE(cancel.pressed);
  EXPECT_TRUE(Figures(0).HasHoles());
  EXPECT_TRUE(Figures(1).HasHoles());
  EXPECT_EQ(ReadWholeFile(ArticleList::DatabaseFilePath(GroupId(0), "IDX")), index);
  EXPECT_EQ(freeSpaceAsked.size(), 1u) << "the next store is not weighed";
  // The one box is the opening question; a cancel is not reported.
  EXPECT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_FALSE(AnyWindowOpen());
}

TEST_F(PurgeRunTest, AFailedWriteIsReportedAndEndsTheRunWithTheGroupWhole) {
  FillWithHoles(0, 4, 3000, 2);
  FillWithHoles(1, 8, 3000, 2);
  ParamTable::SetInt(kParamPurgingCompressPercent, 0);
  const StoreFigures before = Figures(0);
  // The disk counts as full only while the callback runs, which is why the second run below can
  // succeed.
  RunOnFullDisk(0, [&] { groups->Compact(false); });
  // Two stores have holes, yet one error is expected, since the run does not go on to group 1.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_FALSE(AnyWindowOpen());
  EXPECT_EQ(Count(0), 4);
  EXPECT_EQ(Figures(0).used, before.used);
  EXPECT_TRUE(Figures(1).HasHoles()) << "the run ended at the failure";
  // The group is whole: a later run compacts it.
  groups->Compact(false);
  EXPECT_FALSE(Figures(0).HasHoles());
  EXPECT_EQ(Count(0), 4);
}

TEST_F(PurgeRunTest, TheQuestionsFiguresAndCandidates) {
  // Figures entered by hand; answered No, nothing is compacted.
  const struct {
    // Signed 32-bit values, so 3000000000 has to be written as -1294967296. With the 2000000000
    // beside it the total is 5000000000; 2000000000 is needed, which leaves 3000000000 to free, or
    // 60 percent.
    std::vector<std::array<std::int32_t, 3>> stores;  // file size, used, needed
    // In these cases a store is a candidate exactly when it needs less than its file size. The
    // others still count in the total: 50000 freed of 102000 gives 49 percent, where the candidate
    // alone would give 50.
    std::size_t candidates;
    // When the needs exceed the total, the 512 bytes reported also set the percentage: 512 of 2000
    // is 25.6, shown as 25.
    const char* question;  // null: "No databases need compacting."
  } cases[] = {
      {{{1000, 900, 1000}, {0, 0, 0}}, 0, nullptr},
      {{{1000000, 990000, 995000}}, 1,
       "Compacting the databases will free 5.0K bytes of disk space (less than 1 percent of the "
       "total space used).\r\n\r\nCompact the databases?"},
      {{{100000, 40000, 50000}, {2000, 2000, 2000}}, 1,
       "Compacting the databases will free 50.0K bytes of disk space (49 percent of the total "
       "space used).\r\n\r\nCompact the databases?"},
      // Sums past 32 bits, and a store past 2 GB read as unsigned.
      {{{2000000000, 900000000, 1000000000}, {-1294967296, 1000000000, 1000000000}}, 2,
       "Compacting the databases will free 3.0G bytes of disk space (60 percent of the total "
       "space used).\r\n\r\nCompact the databases?"},
      // Stores that need more than they hold report 512 bytes.
      {{{1000, 500, 900}, {1000, 1000, 2000}}, 1,
       "Compacting the databases will free 512 bytes of disk space (25 percent of the total "
       "space used).\r\n\r\nCompact the databases?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.candidates);
    // A new object for each case, so that candidates and sums do not carry over.
    CompressInfo info(groups->File(), nullptr, nullptr);
    for (const auto& s : c.stores) info.AddCandidate(0, s[0], s[1], s[2]);
    EXPECT_EQ(info.CandidateCount(), c.candidates);
    const std::size_t asked = boxes.Boxes().size();
    boxes.Answer({IDNO});
    info.Run(true);
    ASSERT_EQ(boxes.Boxes().size(), asked + 1);
    EXPECT_EQ(boxes.Boxes().back().text, c.question ? c.question : kNothingToCompact);
    // The queued No was meant for a question that did not come, so an empty list is handed in
    // before the next case.
    if (!c.question) boxes.Answer({});
  }
  EXPECT_TRUE(freeSpaceAsked.empty());
}

// ---- the exit question

TEST_F(PurgeRunTest, ExitQuestionBySettings) {
  const struct {
    int purge, compact, confirm;
    const char* question;  // null: none asked
    // Without a question this is the expected return value: IDNO when there is nothing to do,
    // IDYES when the work goes ahead unconfirmed.
    int answer;
  } cases[] = {
      {0, 0, 1, nullptr, IDNO},
      {1, 0, 0, nullptr, IDYES},
      {1, 1, 1, "Purge all groups and compact all databases now?", IDCANCEL},
      {1, 0, 1, "Purge all groups now?", IDNO},
      {0, 1, 1, "Compact all databases now?", IDYES},
  };
  for (const auto& c : cases) {
    // Packs the three settings into one number, so a failure in the case 1, 0, 1 is traced as 101.
    SCOPED_TRACE(c.purge * 100 + c.compact * 10 + c.confirm);
    ParamTable::SetInt(kParamPurgingPurgeOnExit, c.purge);
    ParamTable::SetInt(kParamPurgingCompressOnExit, c.compact);
    ParamTable::SetInt(kParamPurgingConfirmPurgeOnExit, c.confirm);
    const std::size_t asked = boxes.Boxes().size();
    if (c.question) boxes.Answer({c.answer});
    bool purge = false, compact = false;
    EXPECT_EQ(AskPurgeCompactOnExit(purge, compact), c.answer);
    // The two flags repeat the settings whatever the answer: in the IDCANCEL case both come back
    // true. A caller must look at the return value before acting on them.
    EXPECT_EQ(purge, c.purge != 0);
    EXPECT_EQ(compact, c.compact != 0);
    ASSERT_EQ(boxes.Boxes().size(), asked + (c.question ? 1 : 0));
    if (c.question) {
      EXPECT_EQ(boxes.Boxes().back().text, c.question);
      EXPECT_EQ(boxes.Boxes().back().flags & (MB_TYPEMASK | MB_ICONMASK),
                MB_YESNOCANCEL | MB_ICONQUESTION);
    }
  }
}

// Acts out the closing step by hand: ask, then purge and compact as the flags say. Two of 3
// articles are due in each group, so 1 stays.
TEST_F(PurgeRunTest, PurgeAtExitWithoutConfirmationPurgesEveryGroupUnasked) {
  for (std::int32_t g : {0, 1}) {
    Fill(g, 3, 2000);
    SetReadBodyRule(g, 1);
    MarkRead(g, 0, 2);
  }
  ParamTable::SetInt(kParamPurgingPurgeOnExit, 1);
  ParamTable::SetInt(kParamPurgingConfirmPurgeOnExit, 0);
  // Compaction on purge is on with a threshold of 0, so only the false passed to PurgeAll can
  // account for the holes that remain.
  ParamTable::SetInt(kParamPurgingCompressOnPurge, 1);
  ParamTable::SetInt(kParamPurgingCompressPercent, 0);
  bool purge = false, compact = false;
  ASSERT_EQ(AskPurgeCompactOnExit(purge, compact), IDYES);
  if (purge) groups->PurgeAll(false);
  if (compact) groups->Compact(false);
  EXPECT_EQ(Count(0), 1);
  EXPECT_EQ(Count(1), 1);
  EXPECT_TRUE(Figures(0).HasHoles()) << "the closing step's purge does not compact";
  EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace
