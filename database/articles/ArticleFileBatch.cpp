// The index half of storing a batch of retrieved bodies (BodyBatch).
#include "database/articles/ArticleFile.h"
#include "database/store/StreamFile.h"

void ArticleFile::NameStoredBodies(const std::vector<StoredBody>& bodies) {
  if (bodies.empty() || !idx_ || !dat_) return;
  std::vector<StoredBody> named, replaced;
  for (const StoredBody& body : bodies) {
    ArticleRec rec;
    if (!ReadRecord(body.index, rec)) {
      // Nothing names the new record: it goes at once.
      StreamFile::Delete(*dat_, static_cast<std::int32_t>(body.head));
      continue;
    }
    replaced.push_back({body.index, rec.head});
    rec.head = body.head;
    rec.SetBodyState(kBodyStored);
    if (rec.flags & kArtSavedNote) rec.flags |= kArtBodyRestored;
    idx_->Write(body.index + 1, rec);
    named.push_back(body);
  }
  if (!idx_->Sync()) idx_->WriteFailed();
  dirty_ = 1;
  for (std::size_t k = 0; k < named.size(); ++k) {
    const auto m = static_cast<std::uint32_t>(named[k].index);
    RemovePending(m);
    marked_.Remove(m);
    decode_.Remove(m);
    AddUnread(m);
    // The old record is named by nothing on the disk any more; its blocks
    // are free there from the next flush of the maps.
    const std::uint32_t oldHead = replaced[k].head;
    if (oldHead != 0 && oldHead != named[k].head) {
      StreamFile::Delete(*dat_, static_cast<std::int32_t>(oldHead));
    }
  }
}
