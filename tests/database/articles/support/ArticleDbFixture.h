#pragma once
// Test helpers for the article databases: a group in a fresh group
// database, its article list held open, and a fetch of overview lines
// through the real intake and merge.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/articles/ArticleList.h"
#include "support/GroupDbFixture.h"
#include "platform/SystemClock.h"

// One overview line: number, subject, Message-ID, References, minute of the
// day (the date), lines.
struct Ov {
  std::uint32_t number;
  std::string subject;
  std::string messageId;
  std::string references;
  int minute = 0;
  int lines = 10;
};

std::string OverviewLine(const Ov& ov);
// Seconds of "21 Dec 2026 00:00 GMT" plus the minutes.
std::int64_t OvDate(int minute);

class ArticleDbTest : public OpenListTest {
 protected:
  // Overview lines into the list through the intake and the merge; returns
  // whether the merge changed the list.
  bool Fetch(const std::vector<Ov>& lines, std::int32_t serverFirst, std::int32_t serverLast,
             std::uint16_t mode = 3, bool add = true);
  // The list's subjects in display order, each prefixed by its depth in dots.
  std::vector<std::string> Tree();
  std::vector<ArticleRec> Records();
  std::int32_t HighWater();
  std::string Subject(std::int32_t i);
};
