#pragma once
// NewGroupsBuf: the group names of a received group list (LIST or
// NEWGROUPS) or of an import, collected for one merge into the group
// database.  Texts and nodes come from one pool released with the buffer;
// the names are found through a chained hash table of 10007 buckets keyed by
// the names' HashString, compared byte for byte, so that names which differ
// in letter case are distinct entries.  (The full 32-bit hash picks the
// bucket: its folded 16-bit form crowds names that differ only in their
// last characters, as group names do, into a few long chains.)
#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/FastMem.h"

// One name of the table.
struct GroupName {
  static constexpr std::uint32_t kNotInDatabase = 0xFFFFFFFF;
  enum : std::uint8_t { kSubscribed = 1, kHasMarked = 2, kReceived = 4 };

  const char* name;  // pool text, NUL-terminated
  std::uint16_t length;
  std::uint32_t hash;  // HashString of the name
  std::uint32_t highWater;
  std::int32_t id;          // 0 for a name not in the database
  std::uint16_t unread;
  std::uint32_t oldIndex;   // index in GROUPS.IDX, kNotInDatabase when none
  std::uint8_t flags;
  GroupName* next;  // chain of its bucket

  std::string_view Name() const { return {name, length}; }
  bool Has(std::uint8_t flag) const { return (flags & flag) != 0; }
  bool InDatabase() const { return oldIndex != kNotInDatabase; }
};

class NewGroupsBuf {
 public:
  static constexpr std::uint32_t kBuckets = 10007;
  // The most names the group database holds; received names beyond one more
  // are not kept.
  static constexpr std::size_t kMaxNames = 65535;

  NewGroupsBuf();
  NewGroupsBuf(const NewGroupsBuf&) = delete;
  NewGroupsBuf& operator=(const NewGroupsBuf&) = delete;

  // A line of a group list: the name is its first token (delimited by blank,
  // tab or CR).  A line without one is ignored.
  void AddListLine(std::string_view line);
  // A ready name with its subscription and high-water number (the import).
  // Only the first of equal names counts.
  void AddName(std::string_view name, std::uint16_t subscribed, std::int32_t highWater);

  // Distinct names in the table (above kMaxNames: the list is too long).
  std::uint32_t GetCount() const { return static_cast<std::uint32_t>(nodes_.size()); }
  // Received names, then, after a merge, the names that were new to it.
  std::uint32_t NewNameCount() const { return newNameCount_; }
  void SetNewNameCount(std::uint32_t count) { newNameCount_ = count; }

  // The name as it is stored: control bytes removed, cut to 255 bytes.
  static std::string_view CleanName(std::string_view name, char (&buffer)[256]);

  // The merge's access to the table.  Names passed in are stored as given.
  GroupName* Find(std::string_view name, std::uint32_t hash) const;
  GroupName* Insert(std::string_view name, std::uint32_t hash);
  // Every node, in the order they were added.
  const std::vector<GroupName*>& Nodes() const { return nodes_; }

  static std::uint32_t Hash(std::string_view name);

 private:
  GroupName* Receive(std::string_view name);

  FastMem pool_;
  std::vector<GroupName*> buckets_;
  std::vector<GroupName*> nodes_;
  std::uint32_t newNameCount_ = 0;
};
