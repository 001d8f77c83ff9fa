#pragma once
// New-article intake: the header task hands every reply line of XOVER or
// XHDR (line end removed, dot-stuffing undone) to the group's
// NewArticlesBuf, which turns the lines into article records in memory,
// writes each new article's summary line into the group's DAT at once, drops
// articles the group already holds, and records the article numbers the
// server still lists.  The merge then adds the records to the database.
//
// Reply lines longer than the task stream's line limit arrive in pieces;
// every Add operation takes the "complete" flag of its piece, parses only
// the first piece of a line and drops the pieces after it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "database/articles/ArticleRec.h"

class BlkFile;
class NewArticlesBufX;

// The handle the header task holds.
class NewArticlesBuf {
 public:
  NewArticlesBuf(std::int32_t serverFirst, std::int32_t firstToFetch, std::int32_t maxCount,
                 std::uint32_t capacity, BlkFile& store, bool numberList);
  ~NewArticlesBuf();

  std::int32_t ServerFirst() const { return serverFirst_; }
  std::int32_t FirstToFetch() const { return firstToFetch_; }
  // The task must also list the numbers the server still has.
  bool WantsNumberList() const { return numberList_; }

  // `complete` is false for a piece of a line that goes on in the next one.
  void AddOverviewLine(std::string_view line, bool complete = true);
  void RewindCursor();
  void AddSubjectLine(std::string_view line, bool complete = true);
  void AddFromLine(std::string_view line, bool complete = true);
  void AddLinesLine(std::string_view line, bool complete = true);
  void AddDateLine(std::string_view line, bool complete = true);
  void AddMessageIdLine(std::string_view line, bool complete = true);
  void AddReferencesLine(std::string_view line, bool complete = true);
  void AddAvailableNumber(std::string_view line, bool complete = true);

  NewArticlesBufX& X() { return *x_; }

 private:
  // True when the piece is the first of its line.
  bool TakePiece(bool complete);

  std::int32_t serverFirst_;
  std::int32_t firstToFetch_;
  std::unique_ptr<NewArticlesBufX> x_;
  bool numberList_;
  bool inContinuation_ = false;
};

// Article numbers are digits only, 1 to 2^31 - 1; anything else gives 0.
std::uint32_t ParseArticleNumber(std::string_view text);
