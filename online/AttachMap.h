#pragma once
// AttachMap: which articles of a group's list belong to which multi-part
// binary file.  A subject's part marker (the user's subject patterns, such
// as "(2/5)" or "[2 of 5]") gives the part number and count; the subject
// with the part number made "?" names the file.  The map finds the other
// parts of the files the chosen articles belong to by scanning the list
// around them, and lists the complete ones part by part.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "database/articles/ArticleList.h"
#include "foundation/Pattern.h"
#include "online/RetrieveFilesInfo.h"

// One multi-part file.
struct AttachSet {
  static constexpr std::int32_t kNotFound = 0x3FFFFFFF;

  std::string key;
  std::uint16_t partCount = 0;
  std::uint16_t found = 0;
  bool complete = false;
  bool needsBody = false;  // some part's body is not stored
  bool saved = false;      // some part was already saved as a file
  std::int32_t lowestSaved = -1;
  std::vector<std::int32_t> parts;  // list index per part, kNotFound for none
  bool excluded = false;

  std::int32_t SectionsFound() const { return found; }
};

// A subject's part marker: the file's key, the part number and the count.
struct PartMarker {
  std::string key;
  std::uint32_t part = 1;
  std::uint32_t count = 1;
};

// What AttachMap::Build found.
struct AttachCounts {
  std::int32_t files = 0;             // sets created
  std::int32_t counted = 0;           // saved sets and complete unsaved ones
  std::int32_t unsavedSections = 0;   // sections of all unsaved sets
  std::int32_t unsavedFound = 0;      // and those of them found
  std::int32_t completeSections = 0;  // sections of the complete unsaved sets
  bool completeNeedsBody = false;
  std::int32_t savedSections = 0;
};

class AttachMap {
 public:
  static constexpr std::size_t kMaxPatterns = 10;
  // Part counts above this are no part marker.
  static constexpr std::uint32_t kMaxPartCount = 32000;

  // The patterns come from Attachment/SubjectPattern.
  explicit AttachMap(ArticleList& list);
  // With the given patterns, "|"-separated.
  AttachMap(ArticleList& list, const std::string& patterns);

  // The marker of a subject (trimmed and lowercased first); a subject
  // without one is a file of one part.
  PartMarker ParseSubject(const std::string& subject) const;

  void Classify(std::int32_t index, bool savedOnly, bool excluded);
  AttachCounts Build(const SetN& set, bool savedOnly, const SetN& exclusion);
  // Appends the complete unsaved sets (saved false) or the saved ones.
  void Emit(bool saved, RetrieveFilesInfo& info) const;

  const std::vector<const AttachSet*>& Sorted() const { return sorted_; }

 private:
  void SetPatterns(const std::string& patterns);
  void AddPart(AttachSet& set, std::uint32_t part, std::int32_t index, bool saved);
  void ScanAround(const SetN& set, bool savedOnly, const SetN& exclusion);

  ArticleList& list_;
  std::unordered_map<std::string, AttachSet> sets_;
  std::vector<Pattern> patterns_;
  std::int32_t created_ = 0;
  std::int32_t completed_ = 0;
  bool create_ = true;
  std::vector<const AttachSet*> sorted_;
};
