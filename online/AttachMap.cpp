/*
 * Groups articles into multi-part files by their subjects, one set per key. Build first classifies
 * the chosen articles, which may create sets, then turns create_ off and scans the list outward,
 * where articles can only join sets that exist. The scan ends early once completed_ reaches
 * created_. Build then fills the counts and sorted_, whose pointers lead into sets_, and Emit
 * walks sorted_, so Build must run before Emit. After a Build with a non-empty set create_ stays
 * false, so a map serves one Build.
 */
#include "online/AttachMap.h"

#include <algorithm>

#include "foundation/AnsiCase.h"
#include "foundation/ParamTable.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string TrimmedLower(const std::string& text) {
  const char* blanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  std::string out = text.substr(first, text.find_last_not_of(blanks) - first + 1);
  for (char& c : out) c = static_cast<char>(AnsiLower(static_cast<unsigned char>(c)));
  return out;
}

// The decimal number at `at`, capped so that a long run of digits cannot
// overflow; `end` is set past its digits.
std::uint32_t NumberAt(const std::string& text, std::size_t at, std::size_t& end) {
  // The cap is applied after each digit, so the value times ten always fits in the 64 bits.
  std::uint64_t value = 0;
  for (end = at; end < text.size() && IsDigit(text[end]); ++end)
    value = std::min<std::uint64_t>(value * 10 + static_cast<unsigned>(text[end] - '0'), 0xFFFFFFFFu);
  return static_cast<std::uint32_t>(value);
}

}  // namespace

AttachMap::AttachMap(ArticleList& list) : list_(list) {
  SetPatterns(ParamTable::GetString(kParamAttachmentSubjectPattern));
}

AttachMap::AttachMap(ArticleList& list, const std::string& patterns) : list_(list) { SetPatterns(patterns); }

// Empty pieces and invalid patterns are dropped and do not count toward kMaxPatterns: "a||b"
// yields at most two patterns. For the last piece `at` ends past the size, which stops the loop.
void AttachMap::SetPatterns(const std::string& patterns) {
  std::size_t at = 0;
  while (at <= patterns.size() && patterns_.size() < kMaxPatterns) {
    std::size_t bar = patterns.find('|', at);
    if (bar == std::string::npos) bar = patterns.size();
    if (bar > at) {
      Pattern pattern(std::string_view(patterns).substr(at, bar - at));
      if (pattern.IsValid()) patterns_.push_back(std::move(pattern));
    }
    at = bar + 1;
  }
}

// The patterns are tried in order, and the first that leads to both a part number and a usable
// count wins.
PartMarker AttachMap::ParseSubject(const std::string& rawSubject) const {
  const std::string subject = TrimmedLower(rawSubject);
  for (const Pattern& pattern : patterns_) {
    std::size_t length = 0;
    const std::ptrdiff_t p = SearchPattern(pattern, subject, 0, &length);
    // A match at position 0 is passed over as well, so a marker needs some text in front of it.
    if (p <= 0) continue;
    std::size_t digit = static_cast<std::size_t>(p);
    while (digit < subject.size() && !IsDigit(subject[digit])) ++digit;
    if (digit >= subject.size()) continue;
    std::size_t partEnd = 0;
    const std::uint32_t part = NumberAt(subject, digit, partEnd);
    std::size_t countAt = partEnd;
    while (countAt < subject.size() && !IsDigit(subject[countAt])) ++countAt;
    if (countAt >= subject.size()) continue;
    std::size_t countEnd = 0;
    const std::uint32_t count = NumberAt(subject, countAt, countEnd);
    // A count of none, or one no file has, is no marker: it would only make
    // a file that can never be complete, or a table of that size.
    if (count == 0 || count > kMaxPartCount) continue;
    PartMarker marker;
    // "File.rar (2/5)" with a match at the bracket gives the key "file.rar (?/5)", part 2, count
    // 5. The count stays in the key, so the same name with another count is another file.
    marker.key = subject.substr(0, digit) + "?" + subject.substr(partEnd);
    marker.part = part;
    marker.count = count;
    return marker;
  }
  return PartMarker{subject, 1, 1};
}

void AttachMap::Classify(std::int32_t index, bool savedOnly, bool excluded) {
  const ArticleItem item = list_.GetItem(index, index + 1);
  if (item.state == 5 || item.state == 2) return;
  if (savedOnly && !item.saved) return;
  const PartMarker marker = ParseSubject(item.subject ? item.subject : "");
  auto found = sets_.find(marker.key);
  if (found == sets_.end()) {
    // During the scan around the chosen articles, an unknown key belongs to a file nobody chose.
    if (!create_) return;
    AttachSet set;
    set.key = marker.key;
    // ParseSubject lets no count above kMaxPartCount through, so the cast loses nothing, and none
    // of 0, so `parts` has at least one entry.
    set.partCount = static_cast<std::uint16_t>(marker.count);
    set.parts.assign(marker.count, AttachSet::kNotFound);
    found = sets_.emplace(marker.key, std::move(set)).first;
    ++created_;
  }
  AttachSet& set = found->second;
  // One excluded article excludes its whole file.
  if (excluded) set.excluded = true;
  // Part 0 may create a set but never fills a place in it. The chosen articles are added even to a
  // complete set, while the scan leaves a complete set as it is.
  if (marker.part > 0 && (create_ || !set.complete)) AddPart(set, marker.part, index, item.saved != 0);
}

void AttachMap::AddPart(AttachSet& set, std::uint32_t part, std::int32_t index, bool saved) {
  // Part numbers start at 1 and places at 0; a "(7/5)" has no place and is ignored.
  if (part > set.partCount) return;
  std::int32_t& place = set.parts[part - 1];
  // `found` counts places, not articles. If part 2 turns up at index 12 and again at 40, the place
  // holds 40 and `found` rises once.
  if (place == AttachSet::kNotFound) {
    ++set.found;
    place = index;
  } else if (index > place) {
    place = index;
  }
  if (!list_.HasBody(index)) set.needsBody = true;
  if (saved) {
    set.saved = true;
    if (set.lowestSaved < 0 || index < set.lowestSaved) set.lowestSaved = index;
  }
  // The flag makes sure that a set adds to completed_ only once.
  if (!set.complete && set.found == set.partCount) {
    set.complete = true;
    ++completed_;
  }
}

// Walks outward from the first member, one article up and one down in turn, so near parts are
// found first. Members of `set` are skipped because Build has classified them. The set must not be
// empty.
void AttachMap::ScanAround(const SetN& set, bool savedOnly, const SetN& exclusion) {
  SetNIterator members(set);
  const std::int32_t first = members.Next();
  const std::int32_t count = list_.GetCount();
  std::int32_t up = first + 1, down = first - 1;
  while ((up < count || down >= 0) && completed_ < created_) {
    while (up < count && set.Contains(static_cast<std::uint32_t>(up))) ++up;
    if (up < count) {
      Classify(up, savedOnly, exclusion.Contains(static_cast<std::uint32_t>(up)));
      ++up;
    }
    // The upward step may have completed the last open set.
    if (completed_ >= created_) break;
    while (down >= 0 && set.Contains(static_cast<std::uint32_t>(down))) --down;
    if (down >= 0) {
      Classify(down, savedOnly, exclusion.Contains(static_cast<std::uint32_t>(down)));
      --down;
    }
  }
}

AttachCounts AttachMap::Build(const SetN& set, bool savedOnly, const SetN& exclusion) {
  SetNIterator members(set);
  for (std::int32_t i = members.Next(); i >= 0; i = members.Next())
    Classify(i, savedOnly, exclusion.Contains(static_cast<std::uint32_t>(i)));
  if (!set.IsEmpty()) {
    create_ = false;
    for (auto& [key, s] : sets_) {
      // An excluded set is closed here, so that its missing parts do not keep the scan running.
      if (!s.complete && (s.found == s.partCount || s.excluded)) {
        s.complete = true;
        ++completed_;
      }
    }
    ScanAround(set, savedOnly, exclusion);
  }
  AttachCounts counts;
  counts.files = created_;
  sorted_.clear();
  for (const auto& [key, s] : sets_) {
    sorted_.push_back(&s);
    // An excluded file still counts in `files`, but in no other total.
    if (s.excluded) continue;
    if (s.saved) {
      ++counts.counted;
      // Saved files may lack parts, so their found parts are added up, which is the number of
      // entries Emit appends for them.
      counts.savedSections += s.found;
      continue;
    }
    counts.unsavedSections += s.partCount;
    counts.unsavedFound += s.found;
    if (s.complete) {
      ++counts.counted;
      counts.completeSections += s.partCount;
      counts.completeNeedsBody = counts.completeNeedsBody || s.needsBody;
    }
  }
  // Files come in list order of their first part; kNotFound is so large that files without one go
  // last. The key breaks ties, so the order does not hang on the hash map.
  std::sort(sorted_.begin(), sorted_.end(), [](const AttachSet* a, const AttachSet* b) {
    if (a->parts[0] != b->parts[0]) return a->parts[0] < b->parts[0];
    return a->key < b->key;
  });
  return counts;
}

void AttachMap::Emit(bool saved, RetrieveFilesInfo& info) const {
  for (const AttachSet* s : sorted_) {
    if (s->excluded) continue;
    if (saved ? !s->saved : (!s->complete || s->saved)) continue;
    std::vector<std::int32_t> parts;
    // A saved file may have gaps, and the end mark must sit on the last part present: places 8,
    // none, 12 are added as 8 and 12, with 12 marked as last.
    for (std::int32_t index : s->parts)
      if (index != AttachSet::kNotFound) parts.push_back(index);
    for (std::size_t i = 0; i < parts.size(); ++i)
      info.Add(parts[i], i + 1 == parts.size(), parts[i] == s->lowestSaved);
  }
}
