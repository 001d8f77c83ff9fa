#pragma once
// BodyBatch: the retrieved bodies of one run of a retrieval task, stored with
// one sync of the DAT and one of the index instead of two syncs per body.
// Add writes each body's new record (the summary line, for a saved-note
// article its X-Attachment line, then the article); Commit puts the records
// and the maps that call their blocks used on the disk, then writes the
// index records that name them and syncs the index once.  The index never
// names a body that is not on the disk: a crash leaves each article with its
// old state or its new body.
#include <cstdint>
#include <string_view>
#include <vector>

#include "database/articles/ArticleFile.h"

class BodyBatch {
 public:
  explicit BodyBatch(ArticleFile& file) : file_(file) {}
  BodyBatch(const BodyBatch&) = delete;
  BodyBatch& operator=(const BodyBatch&) = delete;
  // The records of bodies that were never committed are dropped; the
  // articles keep what they had.
  ~BodyBatch();

  // Writes the article's new record; false outside the list.  A second body
  // for the same article replaces the first.  Raises the write failure.
  bool Add(std::int32_t articleIndex, std::string_view text);
  // Stores every body added; the batch is empty afterwards.  Raises the
  // write failure; the articles whose index records were not synced keep
  // their old state on the disk.
  void Commit();

  std::size_t Size() const { return bodies_.size(); }

 private:
  void DropRecords();

  ArticleFile& file_;
  std::vector<ArticleFile::StoredBody> bodies_;
};
