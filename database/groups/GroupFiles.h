#pragma once
// The two files of the group database in the home directory: GROUPS.DAT,
// the names back to back in record order, each followed by CR LF, and
// GROUPS.IDX, one GroupRec per group sorted by name (CompareGroupNames).
// A record's name offset and length are checked against the name file
// before they are used, so a damaged index never reads outside it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "database/store/FileArray.h"
#include "database/groups/GroupRec.h"

inline constexpr char kGroupNameFileName[] = "GROUPS.DAT";
inline constexpr char kGroupIndexFileName[] = "GROUPS.IDX";

// Records of one block of a walk over the index: 60000 bytes.
inline constexpr std::int32_t kGroupBlockRecords = 3750;

class GroupNameFile : public FileArray<char> {
 public:
  explicit GroupNameFile(const std::string& path);

  // Opens the file again (after it was replaced) and takes its size.
  void Reopen();
  void Close() { FileArrayBase::Close(); }

  // The record's name; false (and an empty name) when it lies outside the
  // file or cannot be read.
  bool ReadName(const GroupRec& rec, std::string& name);
  // Whether the record's name lies inside the file.
  bool Covers(const GroupRec& rec) const;
  // Bytes [offset, offset + length) in one transfer; false when they lie
  // outside the file or cannot be read.
  bool ReadSpan(std::uint32_t offset, std::uint32_t length, char* buffer);

  std::int64_t Size() const { return size_; }

 private:
  std::int64_t size_ = 0;
};

// The names of all records in index order, held in memory so that a search
// by name compares without reading a record and a name for every probe.
// Taken from both files in one pass; an index file that changes as a whole
// forgets it, and every record written in place updates its entry.
class GroupNameOrder {
 public:
  bool Loaded() const { return loaded_; }
  void Forget();
  // False (and not loaded) when either file cannot be read.
  bool Load(FileArray<GroupRec>& index, std::int32_t count, GroupNameFile& names);
  void Update(std::int32_t i, const GroupRec& rec);
  // The name of record i; empty for a record whose name lies outside the
  // name file, as for an unreadable one.
  std::string_view At(std::int32_t i) const;

 private:
  struct Span {
    std::uint32_t offset;
    std::uint32_t length;
  };
  bool loaded_ = false;
  std::string bytes_;  // the whole name file
  std::vector<Span> spans_;
};

class GroupIndexFile : public FileArray<GroupRec> {
 public:
  GroupIndexFile(const std::string& path, GroupNameFile& names);

  // Opens the file again (after it was replaced) and takes its count.
  void Reopen();
  void Close() { FileArrayBase::Close(); }

  // The record count taken at opening and after every rewrite.
  std::int32_t Count() const { return count_; }

  // Record writes in place, which keep the name order in step.
  void Write(std::int32_t i, const GroupRec& rec);
  void WriteN(std::int32_t i, const GroupRec* recs, std::uint16_t n);

  // Orders two records by their names.
  int Compare(const GroupRec& a, const GroupRec& b) const override;

  // Binary search by name.  A name stored with exactly these bytes is found
  // first; else one that differs only in letter case.  When neither is
  // there, index is the position the name would be inserted at.
  bool FindByName(std::string_view name, std::int32_t& index);

 private:
  // The first record whose name does not sort before the key.
  template <class Order>
  std::int32_t LowerBound(std::string_view key, std::int32_t first, Order order);
  // Through the name order when it could be loaded, else from the files.
  std::string_view NameAt(std::int32_t i, std::string& scratch);

  GroupNameFile& names_;
  std::int32_t count_ = 0;
  GroupNameOrder order_;
};
