/*
 * Builds small article databases for tests and looks into the files they leave. AddArticles turns
 * its articles into overview lines, passes them through an intake buffer on the file's own store,
 * and lets AppendNewArticles rewrite the index with the old records followed by the new ones. The
 * remaining helpers read a stored record, list its blocks or check the block maps in the raw bytes
 * of a DAT file.
 */
#include "database/articles/support/ArticleDbBuilder.h"

#include "database/articles/NewArticlesBufX.h"
#include "database/docview/ChangeList.h"
#include "database/store/StreamFile.h"

std::string OverviewLine(const OverviewArticle& a) {
  const std::string id = a.messageId.empty() ? "<" + std::to_string(a.number) + "@test>" : a.messageId;
  return std::to_string(a.number) + "\t" + a.subject + "\t" + a.from + "\t" + a.date + "\t" + id +
         "\t" + a.references + "\t1234\t" + std::to_string(a.lines);
}

void RecordingOwner::NotifyArticleViews(std::int16_t hint, std::int16_t sub, HintArg arg) {
  Note note{hint, sub, arg, {}};
  if (hint == HINT_LIST_CHANGED) {
    // The entries are copied out because the argument only refers to a change list, which may be
    // gone when the test reads its notes.
    const ChangeList& changes = FromHintArg<ChangeList>(arg);
    for (std::uint32_t k = 0; k < changes.OldCount(); ++k) {
      note.map.push_back(changes.Map(static_cast<std::int32_t>(k)));
    }
  }
  notes.push_back(note);
}

void AppendNewArticles(ArticleFile& file, NewArticlesBuf& buf, const std::vector<int>& threads) {
  NewArticlesBufX& x = buf.X();
  x.DropIncomplete();
  const std::int32_t stored = file.GetCount();
  const std::int32_t added = x.Count();
  // Slot 0 stays unused: the records start at index 1, so the new ones start at stored + 1.
  std::vector<ArticleRec> records(static_cast<std::size_t>(stored + added) + 1);
  file.ReadAllRecords(records.data());
  std::size_t group = 0;
  int left = 0;
  for (std::int32_t k = 0; k < added; ++k) {
    ArticleRec rec = x.Records()[k + 1];
    std::uint16_t count;
    const std::int32_t* hashes = x.ReferenceHashes(k + 1, count);
    rec.referenceHash = count ? hashes[0] : 0;
    if (count > 1) rec.flags |= kArtManyRefs;
    const bool first = left == 0;
    // With threads {2} and three new records, the first two form one thread; the third finds no
    // size left and becomes a thread of one.
    if (first) left = group < threads.size() ? threads[group++] : 1;
    // A thread's first record gets the first bit and the others depth 1; a thread of one is both
    // first and last.
    rec.threadBits = static_cast<std::uint16_t>((first ? kThreadFirst : (1 << kThreadDepthShift)) |
                                                (left == 1 ? kThreadLast : 0));
    --left;
    records[static_cast<std::size_t>(stored + k) + 1] = rec;
  }
  // The store is flushed before the index is rewritten, so that the index does not get ahead of
  // the blocks it refers to.
  file.FlushStore();
  file.RewriteIndexFull(records.data(), stored + added + 1);
  for (std::int32_t k = 0; k < added; ++k) file.SetRead(stored + k, false);
}

void AddArticles(ArticleFile& file, const std::vector<OverviewArticle>& articles,
                 const std::vector<int>& threads) {
  file.OpenFiles();
  const auto count = static_cast<std::int32_t>(articles.size());
  NewArticlesBuf buf(1, 1, count, static_cast<std::uint32_t>(file.GetCount() + count + 1), *file.Store(), false);
  for (const OverviewArticle& a : articles) buf.AddOverviewLine(OverviewLine(a));
  AppendNewArticles(file, buf, threads);
}

std::string RecordText(BlkFile& store, std::uint32_t head) {
  IStreamFile reader(store, static_cast<std::int32_t>(head));
  std::string out;
  char buf[4096];
  for (std::uint16_t n; (n = reader.Read(buf, sizeof buf)) > 0;) out.append(buf, n);
  return out;
}

std::vector<std::int32_t> RecordBlocks(BlkFile& store, std::uint32_t head) {
  std::vector<std::int32_t> blocks = StreamFile::ListChain(store, static_cast<std::int32_t>(head));
  blocks.push_back(static_cast<std::int32_t>(head));
  return blocks;
}

bool MarkedUsedOnDisk(const std::vector<std::uint8_t>& dat, std::int32_t block) {
  // A map block stands at 1, 4097 and so on, and covers the blocks after it. Block 4100 has map
  // block 4097 and bit 2, in byte 4097 * 512 = 2097664. The block asked for must not be a map
  // block itself, as its bit would be -1.
  const std::int32_t region = (block - 1) / 4096;
  const std::int32_t mapBlock = region * 4096 + 1;
  const std::int32_t bit = block - mapBlock - 1;
  const std::size_t byte = static_cast<std::size_t>(mapBlock) * 512 + static_cast<std::size_t>(bit / 8);
  // A map beyond the end of the file counts as not marking the block.
  return byte < dat.size() && (dat[byte] >> (bit % 8)) & 1;
}
