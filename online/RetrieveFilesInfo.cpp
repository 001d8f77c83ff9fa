/*
 * Keeps a flat, capacity-bounded list of article indexes, each packed into one word with two mark
 * bits, and cuts it into files at the last-part marks. Add builds the list part by part, NextFile
 * and SectionCount walk it from a position, and Update rewrites the indexes in place when the
 * article list is renumbered. A position therefore stays valid across a renumbering, while the
 * index found there may change or become -1.
 */
#include "online/RetrieveFilesInfo.h"

#include "database/docview/ChangeList.h"
#include "database/docview/ViewHints.h"

RetrieveFilesInfo::RetrieveFilesInfo(const DocId& listId, std::uint16_t capacity)
    : ArticleListView(listId, false), capacity_(capacity) {
  entries_.reserve(capacity);
}

RetrieveFilesInfo::RetrieveFilesInfo(const RetrieveFilesInfo& info, std::int32_t position)
    : ArticleListView(info.GetDocId(), false), capacity_(static_cast<std::uint16_t>(info.SectionCount(position))) {
  for (std::int32_t p = position; p < info.Count(); ++p) {
    Add(info.IndexAt(p), info.IsLastPart(p), p == position);
    if (info.IsLastPart(p)) break;
  }
}

bool RetrieveFilesInfo::Add(std::int32_t index, bool lastPart, bool firstSaved) {
  if (entries_.size() >= capacity_ || index < 0) return false;
  // The two top bits hold the marks: index 5 as a last part is stored as 0x80000005, and with both
  // marks as 0xC0000005.
  std::uint32_t entry = static_cast<std::uint32_t>(index) & kIndexMask;
  if (lastPart) entry |= kLastPart;
  if (firstSaved) entry |= kFirstSaved;
  entries_.push_back(entry);
  if (index > highest_) highest_ = index;
  if (lastPart) ++files_;
  return true;
}

std::int32_t RetrieveFilesInfo::IndexAt(std::int32_t position) const {
  if (position < 0 || position >= Count()) return -1;
  const std::uint32_t index = entries_[static_cast<std::size_t>(position)] & kIndexMask;
  // A removed article's entry is kept as all ones.
  return index == kIndexMask ? -1 : static_cast<std::int32_t>(index);
}

bool RetrieveFilesInfo::IsLastPart(std::int32_t position) const {
  return position >= 0 && position < Count() && (entries_[static_cast<std::size_t>(position)] & kLastPart) != 0;
}

SetN RetrieveFilesInfo::ArticleSet() const {
  SetN set;
  for (std::int32_t p = 0; p < Count(); ++p)
    if (IndexAt(p) >= 0) set.Add(static_cast<std::uint32_t>(IndexAt(p)));
  return set;
}

bool RetrieveFilesInfo::NextFile(std::int32_t& position, SetN& articles, std::int32_t& firstSaved) const {
  if (position < 0 || position >= Count()) return false;
  articles.Clear();
  firstSaved = -1;
  // With entries 4, 5 (last) and 9 (last), a call from position 0 gives {4, 5} and moves to 2, the
  // next gives {9} and moves to 3, and the one after returns false. A removed article is left out
  // of the set, but its last-part mark still ends the file.
  for (; position < Count(); ++position) {
    const std::uint32_t entry = entries_[static_cast<std::size_t>(position)];
    const std::int32_t index = IndexAt(position);
    if (index >= 0) {
      articles.Add(static_cast<std::uint32_t>(index));
      if ((entry & kFirstSaved) != 0 && firstSaved < 0) firstSaved = index;
    }
    if ((entry & kLastPart) != 0) {
      ++position;
      break;
    }
  }
  return true;
}

std::int32_t RetrieveFilesInfo::SectionCount(std::int32_t position) const {
  std::int32_t count = 0;
  for (std::int32_t p = position; p >= 0 && p < Count(); ++p) {
    ++count;
    if (IsLastPart(p)) break;
  }
  return count;
}

void RetrieveFilesInfo::Update(std::int16_t hint, std::int16_t, HintArg arg) {
  if (hint != HINT_LIST_CHANGED) return;
  const auto& changes = FromHintArg<ChangeList>(arg);
  // Rebuilt from nothing, since a renumbering can lower the highest index as well as raise it.
  highest_ = -1;
  for (std::uint32_t& entry : entries_) {
    const std::uint32_t old = entry & kIndexMask;
    const std::int32_t now = old == kIndexMask ? -1 : changes.Map(static_cast<std::int32_t>(old));
    // Only the index bits are replaced, so the file boundaries survive the removal of an article.
    entry = (entry & ~kIndexMask) | (now < 0 ? kIndexMask : static_cast<std::uint32_t>(now));
    if (now > highest_) highest_ = now;
  }
}
