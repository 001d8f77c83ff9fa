/*
 * Gathers group names in a hash table whose texts and nodes live in the pool. List lines and
 * imported names both go through Receive, which cleans and hashes them and drops repeats before
 * Insert links a node. The merge calls Find and Insert itself, passing the value of Hash.
 */
#include "database/groups/NewGroupsBuf.h"

#include <cstring>
#include <new>

#include "foundation/TextHelpers.h"

NewGroupsBuf::NewGroupsBuf() : buckets_(kBuckets, nullptr) {}

// HashString gets NUL-terminated text, hence the copy; bytes past 255 do not count.
std::uint32_t NewGroupsBuf::Hash(std::string_view name) {
  char buffer[256];
  std::size_t n = name.size() < 255 ? name.size() : 255;
  std::memcpy(buffer, name.data(), n);
  buffer[n] = '\0';
  return static_cast<std::uint32_t>(HashString(buffer));
}

std::string_view NewGroupsBuf::CleanName(std::string_view name, char (&buffer)[256]) {
  // A control byte in a name would break the line structure of GROUPS.DAT.
  std::size_t n = 0;
  for (char c : name) {
    // Unsigned, or bytes from 0x80 up could be negative and be dropped as control bytes.
    auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) continue;
    if (n == 255) break;
    buffer[n++] = c;
  }
  buffer[n] = '\0';
  return {buffer, n};
}

GroupName* NewGroupsBuf::Find(std::string_view name, std::uint32_t hash) const {
  for (GroupName* node = buckets_[hash % kBuckets]; node; node = node->next) {
    if (node->hash == hash && node->Name() == name) return node;
  }
  return nullptr;
}

// Does not look for an equal name, so callers run Find first.
GroupName* NewGroupsBuf::Insert(std::string_view name, std::uint32_t hash) {
  char* text = static_cast<char*>(pool_.Alloc(name.size() + 1));
  std::memcpy(text, name.data(), name.size());
  text[name.size()] = '\0';
  auto* node = new (pool_.Alloc(sizeof(GroupName))) GroupName{};
  node->name = text;
  node->length = static_cast<std::uint16_t>(name.size());
  node->hash = hash;
  // Zero is a valid index, so the zeroed node needs this marker.
  node->oldIndex = GroupName::kNotInDatabase;
  GroupName*& head = buckets_[hash % kBuckets];
  node->next = head;
  head = node;
  nodes_.push_back(node);
  return node;
}

GroupName* NewGroupsBuf::Receive(std::string_view name) {
  char buffer[256];
  std::string_view clean = CleanName(name, buffer);
  if (clean.empty()) return nullptr;
  const auto hash = static_cast<std::uint32_t>(HashString(buffer));
  if (Find(clean, hash)) return nullptr;
  // One name past what the database can hold is enough for the merge to
  // refuse the list; a longer list is not kept in memory.
  if (nodes_.size() > kMaxNames) return nullptr;
  // With 65535 nodes held the test still passes, so the count can reach 65536 but no further.
  GroupName* node = Insert(clean, hash);
  node->flags = GroupName::kReceived;
  ++newNameCount_;
  return node;
}

void NewGroupsBuf::AddListLine(std::string_view line) {
  auto delimiter = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  std::size_t start = 0;
  while (start < line.size() && delimiter(line[start])) ++start;
  // "alt.test 120 1" gives "alt.test"; a blank line gives an empty name, which Receive rejects.
  std::size_t end = start;
  while (end < line.size() && !delimiter(line[end])) ++end;
  Receive(line.substr(start, end - start));
}

void NewGroupsBuf::AddName(std::string_view name, std::uint16_t subscribed,
                           std::int32_t highWater) {
  // Null for a repeat, so the first entry's values stay.
  GroupName* node = Receive(name);
  if (!node) return;
  if (subscribed) node->flags |= GroupName::kSubscribed;
  node->highWater = static_cast<std::uint32_t>(highWater);
}
