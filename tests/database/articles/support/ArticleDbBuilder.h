#pragma once
// Test helpers for article databases: overview lines, a recording owner,
// and a plain merge that appends the records of an intake buffer as threads
// of their own (the threading merge is not needed to test the files).
#include <cstdint>
#include <string>
#include <vector>

#include "database/articles/ArticleFile.h"
#include "database/articles/NewArticlesBuf.h"

struct OverviewArticle {
  std::uint32_t number;
  std::string subject;
  std::string from = "A Writer <writer@example.com>";
  std::string date = "Mon, 02 Jan 1995 14:05:09 -0500";
  std::string messageId;  // empty: "<number@test>"
  std::string references;
  std::uint32_t lines = 10;
};

std::string OverviewLine(const OverviewArticle& a);

class RecordingOwner : public ArticleFileOwner {
 public:
  struct Note {
    std::int16_t hint, sub;
    HintArg arg;
    std::vector<std::int32_t> map;  // a HINT_LIST_CHANGED's change list
  };
  void NotifyArticleViews(std::int16_t hint, std::int16_t sub, HintArg arg) override;
  void SetGroupHighWater(std::int32_t number) override { highWater.push_back(number); }

  std::vector<Note> notes;
  std::vector<std::int32_t> highWater;
};

// Appends the buffer's records to the database (new ones unread); threads
// groups consecutive new records into threads of those sizes (default: one
// article each).
void AppendNewArticles(ArticleFile& file, NewArticlesBuf& buf, const std::vector<int>& threads = {});
// Intake of the articles through overview lines, then AppendNewArticles.
void AddArticles(ArticleFile& file, const std::vector<OverviewArticle>& articles,
                 const std::vector<int>& threads = {});

// The whole DAT record.
std::string RecordText(BlkFile& store, std::uint32_t head);
// Every block of the record (head, index and data blocks).
std::vector<std::int32_t> RecordBlocks(BlkFile& store, std::uint32_t head);
// Whether the DAT file's maps, as they are on disk, mark the block used.
bool MarkedUsedOnDisk(const std::vector<std::uint8_t>& dat, std::int32_t block);
