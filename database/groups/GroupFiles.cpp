#include "database/groups/GroupFiles.h"

#include <algorithm>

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

void GroupNameOrder::Forget() {
  loaded_ = false;
  bytes_.clear();
  bytes_.shrink_to_fit();
  spans_.clear();
  spans_.shrink_to_fit();
}

bool GroupNameOrder::Load(FileArray<GroupRec>& index, std::int32_t count, GroupNameFile& names) {
  Forget();
  if (names.Size() > 0x7FFFFFFF) return false;
  bytes_.resize(static_cast<std::size_t>(names.Size()));
  if (!names.ReadSpan(0, static_cast<std::uint32_t>(bytes_.size()), bytes_.data())) {
    Forget();
    return false;
  }
  spans_.resize(static_cast<std::size_t>(count));
  std::vector<GroupRec> block(kGroupBlockRecords);
  for (std::int32_t first = 0; first < count; first += kGroupBlockRecords) {
    const auto n = static_cast<std::uint16_t>(std::min(kGroupBlockRecords, count - first));
    if (!index.ReadN(first, block.data(), n)) {
      Forget();
      return false;
    }
    for (std::uint16_t k = 0; k < n; ++k) {
      spans_[static_cast<std::size_t>(first + k)] = {block[k].NameOffset(), block[k].NameLength()};
    }
  }
  loaded_ = true;
  return true;
}

void GroupNameOrder::Update(std::int32_t i, const GroupRec& rec) {
  if (loaded_ && i >= 0 && static_cast<std::size_t>(i) < spans_.size()) {
    spans_[static_cast<std::size_t>(i)] = {rec.NameOffset(), rec.NameLength()};
  }
}

std::string_view GroupNameOrder::At(std::int32_t i) const {
  const Span& span = spans_[static_cast<std::size_t>(i)];
  if (std::uint64_t{span.offset} + span.length > bytes_.size()) return {};
  return std::string_view(bytes_).substr(span.offset, span.length);
}

GroupIndexFile::GroupIndexFile(const std::string& path, GroupNameFile& names)
    : FileArray<GroupRec>(path), names_(names) {
  count_ = GetCount();
}

void GroupIndexFile::Reopen() {
  order_.Forget();
  Open(GetFileName());
  count_ = GetCount();
}

void GroupIndexFile::Write(std::int32_t i, const GroupRec& rec) {
  FileArray<GroupRec>::Write(i, rec);
  order_.Update(i, rec);
}

void GroupIndexFile::WriteN(std::int32_t i, const GroupRec* recs, std::uint16_t n) {
  FileArray<GroupRec>::WriteN(i, recs, n);
  for (std::uint16_t k = 0; k < n; ++k) order_.Update(i + k, recs[k]);
}

int GroupIndexFile::Compare(const GroupRec& a, const GroupRec& b) const {
  std::string x, y;
  names_.ReadName(a, x);
  names_.ReadName(b, y);
  return CompareGroupNames(x, y);
}

std::string_view GroupIndexFile::NameAt(std::int32_t i, std::string& scratch) {
  if (order_.Loaded()) return order_.At(i);
  GroupRec rec;
  scratch.clear();
  // An unreadable record counts as a record of zeros: an empty name.
  if (FileArray<GroupRec>::Read(i, rec)) names_.ReadName(rec, scratch);
  return scratch;
}

template <class Order>
std::int32_t GroupIndexFile::LowerBound(std::string_view key, std::int32_t first, Order order) {
  std::string scratch;
  std::int32_t lo = first;
  std::int32_t n = count_ - first;
  while (n > 0) {
    std::int32_t half = n / 2;
    std::int32_t mid = lo + half;
    if (order(NameAt(mid, scratch), key) < 0) {
      lo = mid + 1;
      n -= half + 1;
    } else {
      n = half;
    }
  }
  return lo;
}

bool GroupIndexFile::FindByName(std::string_view name, std::int32_t& index) {
  if (!order_.Loaded()) order_.Load(*this, count_, names_);
  std::string scratch;
  std::int32_t folded = LowerBound(name, 0, CompareAnsiNoCase);
  index = folded;
  if (folded >= count_ || CompareAnsiNoCase(NameAt(folded, scratch), name) != 0) return false;
  // Names that differ only in case stand next to each other in byte order.
  std::int32_t exact = LowerBound(name, folded, CompareGroupNames);
  if (exact < count_ && NameAt(exact, scratch) == name) index = exact;
  return true;
}
