#pragma once
// Test helpers for the purge and compaction runs: three groups in a fresh
// group database, article stores filled through the real intake, an outbox,
// scripted message boxes, free disk space and pending tasks, and the runs
// installed as the database's purge host.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/PendingTasks.h"
#include "app/PurgeCompact.h"
#include "database/articles/GroupProps.h"
#include "platform/SystemClock.h"
#include "support/GroupDbFixture.h"
#include "support/ScriptedMessageBoxHost.h"

class ScriptedPendingTasks : public PendingTasks {
 public:
  bool Any() const override { return pending; }
  bool pending = false;
};

struct StoreFigures {
  std::int32_t fileSize = 0, used = 0, needed = 0;
  bool HasHoles() const { return needed < fileSize; }
};

class PurgeCompactTest : public GroupDbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::int32_t GroupId(std::int32_t group);
  // Articles 1 ... n, unread, each with a stored body of that many bytes.
  void Fill(std::int32_t group, int articles, std::size_t bodyBytes);
  // The group's own rules: unread articles stay; read ones with body get
  // `readBody` (mode 1 purges them, 2 deletes their bodies), read ones
  // without body stay.
  void SetReadBodyRule(std::int32_t group, std::uint16_t mode);
  void MarkRead(std::int32_t group, std::int32_t first, std::int32_t count);
  // A store with free space: the bodies of the first `emptied` articles go.
  void FillWithHoles(std::int32_t group, int articles, std::size_t bodyBytes, int emptied);
  StoreFigures Figures(std::int32_t group);
  std::int32_t Count(std::int32_t group);
  // Outbox messages of that many body bytes; then the first `deleted` go.
  void FillOutBox(int messages, std::size_t bodyBytes, int deleted);
  StoreFigures OutBoxFigures();
  std::vector<std::string> BoxTexts() const;

  FixedClock clock{1797811200 + 3600};  // 21 Dec 2026, after the articles' dates
  std::unique_ptr<ScopedClock> clockScope;
  ScriptedMessageBoxHost boxes;
  ScriptedPendingTasks tasks;
  PurgeCompact runs{&tasks};
  std::uint64_t freeSpace = std::uint64_t{1} << 40;
  std::vector<std::string> freeSpaceAsked;  // the paths asked about
  std::vector<std::string> errors;          // what reached the error handler
  std::unique_ptr<GroupFileView> groups;
};
