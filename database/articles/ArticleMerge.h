#pragma once
// The two database steps around a fetch of new headers: choosing the range
// of article numbers to ask for (and creating the intake buffer), and
// merging the received records into the group's database, which expires
// stored articles, threads and renumbers everything, rebuilds the sets and
// rewrites the index.
#include <cstdint>
#include <memory>
#include <vector>

#include "database/articles/ArticleRec.h"
#include "database/articles/Threading.h"

class ArticleFile;
class ArticleFileOwner;
class ChangeList;
class NewArticlesBuf;
class SetN;

// Retrieval modes of a header fetch.
enum : std::uint16_t {
  kHeadersNew = 0,      // new articles since the group's high-water number
  kHeadersCatchUp = 1,  // fetch nothing, everything on the server counts as seen
  kHeadersSample = 2,
  kHeadersAll = 3,
};

// A group holds at most this many articles.
inline constexpr std::int64_t kMaxGroupArticles = 32000;

struct MergeOptions {
  // With it off, the received records are not added (a fetch aborted in an
  // XHDR pass, whose records are incomplete).
  bool add = true;
  // The number-list pass read the server's reply to its end; only then does
  // a number missing from it mean the server no longer has the article.
  bool numberListComplete = false;
  // The program's settings, as the caller read them.
  bool purgeByNumber = false;           // Purging/PurgeByNumber
  bool purgeOnNewHeaders = false;       // Purging/PurgeOnNewHeaders
  bool alwaysPurgeUnavailable = false;  // Purging/AlwaysPurgeUnavailable
  ThreadOptions threading;              // Browser/NewSubjectStartsNewThread, Browser/SubjectThreading
};

class ArticleMerge {
 public:
  ArticleMerge(ArticleFile& file, SetN* pending, ArticleFileOwner* owner)
      : file_(file), pending_(pending), owner_(owner) {}

  // Decides the numbers to fetch and creates the buffer.  Catch-up sets the
  // high-water number to the server's last at once.  Raises XError "There
  // are too many articles to retrieve." when the group would exceed 32,000
  // articles.
  // Of the options only the settings count here.
  std::unique_ptr<NewArticlesBuf> CreateNewArticlesBuf(std::uint16_t mode, std::int32_t serverFirst,
                                                       std::int32_t serverLast,
                                                       std::int32_t highWater,
                                                       const MergeOptions& options);

  // changes: sized to the article count before the merge (all -1); receives
  // every kept article's new index.  retrieve: the articles whose bodies are
  // to be fetched now.  Returns whether articles were purged or added.
  bool MergeNewArticles(NewArticlesBuf& buffer, ChangeList& changes, SetN& retrieve,
                        const MergeOptions& options);

 private:
  struct Work;

  // Decides for every stored article: purged, or kept with its working bits.
  void ExpireStored(Work& work);
  // Nothing purged, nothing added.
  void KeepUnchanged(Work& work, SetN& retrieve);
  // Threads and renumbers the group, then commits it.
  void RebuildGroup(Work& work, ChangeList& changes, SetN& retrieve);
  void CommitRebuilt(Work& work, std::int32_t total, SetN& retrieve);

  ArticleFile& file_;
  SetN* pending_;
  ArticleFileOwner* owner_;
};
