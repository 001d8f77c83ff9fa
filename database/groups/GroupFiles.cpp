#include "database/groups/GroupFiles.h"

#include "foundation/AnsiCase.h"

GroupNameFile::GroupNameFile(const std::string& path) : FileArray<char>(path) {
  size_ = GetCount();
}

void GroupNameFile::Reopen() {
  Open(GetFileName());
  size_ = GetCount();
}

bool GroupNameFile::Covers(const GroupRec& rec) const {
  return std::int64_t{rec.NameOffset()} + rec.NameLength() <= size_;
}

bool GroupNameFile::ReadSpan(std::uint32_t offset, std::uint32_t length, char* buffer) {
  if (std::int64_t{offset} + length > size_) return false;
  if (length == 0) return true;
  return FileArrayBase::ReadRange(static_cast<std::int32_t>(offset),
                                  static_cast<std::int32_t>(offset + length), buffer);
}

bool GroupNameFile::ReadName(const GroupRec& rec, std::string& name) {
  char buffer[GroupRec::kMaxNameLength + 1];
  name.clear();
  if (!ReadSpan(rec.NameOffset(), rec.NameLength(), buffer)) return false;
  name.assign(buffer, rec.NameLength());
  return true;
}

GroupIndexFile::GroupIndexFile(const std::string& path, GroupNameFile& names)
    : FileArray<GroupRec>(path), names_(names) {
  count_ = GetCount();
}

void GroupIndexFile::Reopen() {
  Open(GetFileName());
  count_ = GetCount();
}

int GroupIndexFile::Compare(const GroupRec& a, const GroupRec& b) const {
  std::string x, y;
  names_.ReadName(a, x);
  names_.ReadName(b, y);
  return CompareGroupNames(x, y);
}

std::string GroupIndexFile::NameAt(std::int32_t i) {
  GroupRec rec;
  std::string name;
  // An unreadable record counts as a record of zeros: an empty name.
  if (Read(i, rec)) names_.ReadName(rec, name);
  return name;
}

template <class Order>
std::int32_t GroupIndexFile::LowerBound(std::string_view key, std::int32_t first, Order order) {
  std::int32_t lo = first;
  std::int32_t n = count_ - first;
  while (n > 0) {
    std::int32_t half = n / 2;
    std::int32_t mid = lo + half;
    if (order(NameAt(mid), key) < 0) {
      lo = mid + 1;
      n -= half + 1;
    } else {
      n = half;
    }
  }
  return lo;
}

bool GroupIndexFile::FindByName(std::string_view name, std::int32_t& index) {
  std::int32_t folded = LowerBound(name, 0, CompareAnsiNoCase);
  index = folded;
  if (folded >= count_ || CompareAnsiNoCase(NameAt(folded), name) != 0) return false;
  // Names that differ only in case stand next to each other in byte order.
  std::int32_t exact = LowerBound(name, folded, CompareGroupNames);
  if (exact < count_ && NameAt(exact) == name) index = exact;
  return true;
}
