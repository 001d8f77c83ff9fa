#pragma once
// FastHashTable<T>: the database's chained hash table for bulk operations.
// Nodes come from a FastMem pool and are never removed; the table goes with
// its pool.  All nodes lie on one singly linked list, and the nodes of one
// bucket lie together on it: a bucket refers to its first node, and a node
// inserted into a bucket that has one goes right after it.  Each node keeps
// its bucket number, so a lookup walks from the bucket's first node while
// the nodes carry that number.
#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

#include "foundation/FastMem.h"

template <class T>
class FastHashTable {
  static_assert(std::is_trivially_destructible_v<T>, "nodes are never destroyed");

 public:
  // The bucket of a key of one or two 32-bit values: the XOR of their 16-bit
  // halves, taken unsigned modulo the bucket count.
  static std::uint32_t BucketOf(std::uint32_t a, std::uint32_t buckets) {
    return ((a & 0xFFFF) ^ (a >> 16)) % buckets;
  }
  static std::uint32_t BucketOf(std::uint32_t a, std::uint32_t b, std::uint32_t buckets) {
    return ((a & 0xFFFF) ^ (a >> 16) ^ (b & 0xFFFF) ^ (b >> 16)) % buckets;
  }

  FastHashTable(FastMem& pool, std::uint32_t buckets)
      : pool_(&pool), firsts_(buckets ? buckets : 1, nullptr) {}
  FastHashTable(const FastHashTable&) = delete;
  FastHashTable& operator=(const FastHashTable&) = delete;

  std::uint32_t BucketCount() const { return static_cast<std::uint32_t>(firsts_.size()); }
  std::uint32_t Count() const { return count_; }

  // Adds a node to the bucket (taken modulo the bucket count); duplicates
  // are the caller's affair.
  T& Insert(std::uint32_t bucket, const T& value) {
    bucket %= BucketCount();
    Node* node = new (pool_->Alloc(sizeof(Node))) Node{nullptr, bucket, value};
    Node*& first = firsts_[bucket];
    if (!first) {
      node->next = head_;
      head_ = node;
      first = node;
    } else {
      node->next = first->next;
      first->next = node;
    }
    ++count_;
    return node->value;
  }

  // The first node of the bucket for which match(value) holds, or null.
  template <class Match>
  T* Find(std::uint32_t bucket, Match match) {
    bucket %= BucketCount();
    for (Node* n = firsts_[bucket]; n && n->bucket == bucket; n = n->next) {
      if (match(n->value)) return &n->value;
    }
    return nullptr;
  }
  template <class Match>
  const T* Find(std::uint32_t bucket, Match match) const {
    return const_cast<FastHashTable*>(this)->Find(bucket, match);
  }

  // Of the bucket's nodes for which match(value) holds, the one inserted
  // first, or null.  The bucket's first node is its oldest and the nodes
  // after it run from the newest back, so the oldest match is the first
  // node when it matches, else the last match of the walk.
  template <class Match>
  const T* FindFirstInserted(std::uint32_t bucket, Match match) const {
    bucket %= BucketCount();
    Node* n = firsts_[bucket];
    if (!n) return nullptr;
    if (match(n->value)) return &n->value;
    const T* oldest = nullptr;
    for (n = n->next; n && n->bucket == bucket; n = n->next) {
      if (match(n->value)) oldest = &n->value;
    }
    return oldest;
  }

  // Every node, from the head of the list.
  template <class Visit>
  void ForEach(Visit visit) {
    for (Node* n = head_; n; n = n->next) visit(n->value);
  }

 private:
  struct Node {
    Node* next;
    std::uint32_t bucket;
    T value;
  };

  FastMem* pool_;
  std::vector<Node*> firsts_;
  Node* head_ = nullptr;
  std::uint32_t count_ = 0;
};
