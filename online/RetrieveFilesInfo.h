#pragma once
// RetrieveFilesInfo: the part lists of the binary files to save, shared by
// the file-saving task and the messages that launch saved files.  Each
// entry is one article's list index; a mark ends each file's list, and one
// entry per file may be marked as the part that was saved first.  The
// entries follow the list's renumbering.
#include <cstdint>
#include <memory>
#include <vector>

#include "database/articles/ArticleList.h"
#include "foundation/SetN.h"

class RetrieveFilesInfo : public ArticleListView {
 public:
  static constexpr std::uint32_t kIndexMask = 0x3FFFFFFF;
  static constexpr std::uint32_t kFirstSaved = 1u << 30;
  static constexpr std::uint32_t kLastPart = 1u << 31;

  // Empty, with room for `capacity` entries.
  RetrieveFilesInfo(const DocId& listId, std::uint16_t capacity);
  // The one file of `info` that starts at `position`, its first entry
  // marked as the saved one.
  RetrieveFilesInfo(const RetrieveFilesInfo& info, std::int32_t position);

  // False when the info is full (the entry is dropped).
  bool Add(std::int32_t index, bool lastPart, bool firstSaved = false);

  std::int32_t Count() const { return static_cast<std::int32_t>(entries_.size()); }
  std::int32_t IndexAt(std::int32_t position) const;
  bool IsLastPart(std::int32_t position) const;
  std::uint16_t FileCount() const { return files_; }
  std::int32_t HighestIndex() const { return highest_; }

  // Every entered article.
  SetN ArticleSet() const;
  // The file at `position` (moved past it): its articles and the index of
  // its first-saved part (-1 for none).  False at the end.
  bool NextFile(std::int32_t& position, SetN& articles, std::int32_t& firstSaved) const;
  // Entries from `position` up to and including the next last-part mark.
  std::int32_t SectionCount(std::int32_t position) const;

  void Update(std::int16_t hint, std::int16_t sub, HintArg arg) override;

 private:
  std::uint16_t capacity_;
  std::vector<std::uint32_t> entries_;
  std::int32_t highest_ = -1;
  std::uint16_t files_ = 0;
};

using RetrieveFilesInfoPtr = std::shared_ptr<RetrieveFilesInfo>;
