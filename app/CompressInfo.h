#pragma once
// One compaction run: the databases measured (the outbox and the selected
// groups that have articles), the candidates among them that hold free
// space, the decision whether compacting is worth it, and the compaction of
// the candidates, smallest first, while the disk has room for each copy.
//
// The figures of one database are 32-bit; every sum is taken in 64 bits.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "database/articles/ArticleListDir.h"

class GroupFile;
class OutBoxView;
class ProgressDlg;
class SetN;

struct GroupInfo {
  std::int32_t group;  // group index; CompressInfo::kOutBox for the outbox
  std::uint32_t used;
  std::uint32_t needed;
};

class CompressInfo {
 public:
  static constexpr std::int32_t kOutBox = -1;
  // A database whose needed bytes are below this percentage of its file
  // has free space to give back.
  static constexpr std::uint16_t kThreshold = 100;
  // Room a copy must leave on the disk beyond the database's live size.
  static constexpr std::uint64_t kSpaceMargin = 32768;
  // What freeing is reported as when the measured files hold less than
  // they need (a store grown since it was measured).
  static constexpr std::uint64_t kFreeableFloor = 512;

  // Measures the outbox (when there is one) and each selected group (null:
  // every group) that the article directory lists.
  CompressInfo(GroupFile& groupFile, const SetN* groups, OutBoxView* outbox);

  // Enters one database's figures: the totals always, the candidates when
  // it holds free space.
  void AddCandidate(std::int32_t group, std::int32_t fileSize, std::int32_t used,
                    std::int32_t needed);

  // Decides, asks when interactive, and compacts.
  void Run(bool interactive);

  std::size_t CandidateCount() const { return candidates_.size(); }
  std::uint64_t Freeable() const;
  // Freeable bytes in percent of the total file size, cut.
  std::uint64_t Percent() const;

 private:
  bool WorthCompacting(bool interactive) const;
  void CompactCandidates(bool interactive);
  void CompactOne(const GroupInfo& candidate, ProgressDlg& progress);
  std::string NameOf(const GroupInfo& candidate);

  ArticleListDir dir_;
  GroupFile& groupFile_;
  OutBoxView* outbox_;
  std::uint64_t totalFileSize_ = 0;
  std::uint64_t candidatesUsed_ = 0;
  std::uint64_t totalNeeded_ = 0;
  std::vector<GroupInfo> candidates_;
};
