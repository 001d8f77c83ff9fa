#pragma once
// Private to the new-article intake: its working buffer and the table of the
// group's stored articles.  Beyond the library, only the tests, fuzz targets
// and benchmarks that fill an article database directly include it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "database/articles/ArticleHashes.h"
#include "database/articles/ArticleRec.h"
#include "database/articles/SummaryBatch.h"
#include "database/articles/FastHashTable.h"
#include "database/articles/NewArticlesBuf.h"
#include "database/store/BigArray.h"
#include "foundation/FastMem.h"

// Buckets of the intake's hash tables.
inline constexpr std::uint32_t kIntakeBuckets = 16001;

// The identities of the group's stored articles.
class ArticleIdTable {
 public:
  explicit ArticleIdTable(FastMem& pool) : table_(pool, kIntakeBuckets) {}

  // A current-layout record by (Message-ID hash, subject hash), an
  // older-layout one by its article number.
  void Register(const ArticleRec& rec);
  // When the article is a stored one, marks it seen and answers true: the
  // line is a duplicate.
  bool MarkSeen(std::int32_t messageIdHash, std::int32_t subjectHash, std::uint32_t number);
  // Whether a stored article was listed again in this fetch.
  bool IsSeen(const ArticleRec& rec) const;
  bool HasNumberKeys() const { return numberKeys_; }

 private:
  struct Node {
    std::int32_t key1;  // Message-ID hash, or article number
    std::int32_t key2;  // subject hash (never 0), or 0 for a number key
    std::uint16_t seen;
  };
  Node* Find(std::int32_t messageIdHash, std::int32_t subjectHash, std::uint32_t number) const;
  Node* FindKey(std::int32_t key1, std::int32_t key2) const;

  mutable FastHashTable<Node> table_;
  bool numberKeys_ = false;
};

// The working buffer behind a NewArticlesBuf.  Records 1 ... count are the
// new articles; position 0 is left for the header, and the rest of the
// array for the merge.
class NewArticlesBufX {
 public:
  NewArticlesBufX(std::int32_t maxCount, std::uint32_t capacity, BlkFile& store);
  NewArticlesBufX(const NewArticlesBufX&) = delete;
  NewArticlesBufX& operator=(const NewArticlesBufX&) = delete;

  // Enters the group's stored articles in the ArticleIdTable.
  void RegisterStored(const ArticleRec* records, std::int32_t n);
  // Ends the intake: writes the gathered summary lines, then removes the
  // records never completed (XHDR series only), keeping order.
  void DropIncomplete();

  void AddOverviewLine(std::string_view line);
  void AddSubjectLine(std::string_view line);
  void AddFromLine(std::string_view line);
  void AddLinesLine(std::string_view line);
  void AddDateLine(std::string_view line);
  void AddMessageIdLine(std::string_view line);
  void AddReferencesLine(std::string_view line);
  void AddAvailableNumber(std::string_view line);
  void RewindCursor() { cursor_ = 1; }

  // For the merge.
  BigArray<ArticleRec>& Records() { return records_; }
  std::int32_t Count() const { return count_; }
  std::int32_t MaxCount() const { return maxCount_; }
  // The reference hashes of new record `position`, nearest first.
  const std::int32_t* ReferenceHashes(std::int32_t position, std::uint16_t& count) const;
  const ArticleIdTable& IdTable() const { return ids_; }
  bool HasAvailableNumbers() const { return available_ != nullptr; }
  bool IsAvailable(std::uint32_t number) const;
  std::int32_t HighestNumber() const { return highest_; }
  bool TookOverview() const { return overview_; }
  // The pooled texts go; the records and the tables stay.
  void FreeTextPool();
  void FreeReferencePool();
  // Puts the gathered summary lines into the store (DropIncomplete does so
  // before the merge flushes the store's maps).
  void WriteSummaries();

 private:
  struct Pending {
    const char* author = nullptr;
    const char* messageId = nullptr;
    const char* subject = nullptr;
  };
  struct References {
    const std::int32_t* hashes = nullptr;
    std::uint16_t count = 0;
  };
  struct ArticleNum {
    std::uint32_t number;
  };
  struct NumberPosition {
    std::uint32_t number;
    std::int32_t position;
  };

  std::int32_t FindByNumber(std::uint32_t number);
  void SplitHeaderLine(std::string_view line, std::uint32_t& number, std::string& value) const;
  const char* Pool(const std::string& text);
  void KeepReferences(std::int32_t position, const ParsedReferences& refs);
  // Writes the summary line as a new DAT record of the record.
  void StoreSummary(ArticleRec& rec, std::string_view subject, std::string_view author,
                    std::string_view messageId, std::string_view referenceList);
  Pending& PendingAt(std::int32_t position) {
    if (pending_.empty()) pending_.resize(records_.Count());
    return pending_[static_cast<std::size_t>(position)];
  }
  void RaiseHighest(std::uint32_t number);

  std::int32_t maxCount_;
  std::int32_t count_ = 0;
  BigArray<ArticleRec> records_;
  std::vector<Pending> pending_;
  std::vector<References> references_;
  BlkFile* store_;
  SummaryBatch summaries_;
  // Working room of the overview lines, reused from line to line (a field
  // is copied only to clean it).
  std::string summary_;
  std::string subject_;
  std::string author_;
  std::string messageId_;
  ParsedReferences refs_;
  IdHashCache idHashes_;
  IdHashCache subjectHashes_;
  ArticleRec template_;
  std::int32_t cursor_ = 1;
  FastMem textPool_;
  FastMem refPool_;
  FastMem tablePool_;  // the nodes of the tables of identities and numbers
  ArticleIdTable ids_;
  bool overview_ = false;
  std::unique_ptr<FastHashTable<ArticleNum>> available_;
  // Article number -> first position taken for it by the SUBJECT pass, so
  // that matching a line out of order needs no scan.
  FastHashTable<NumberPosition> positions_;
  std::int32_t highest_ = 0;
};
