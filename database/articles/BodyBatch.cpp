#include "database/articles/BodyBatch.h"

#include <algorithm>
#include <memory>

#include "database/store/StreamFile.h"

namespace {

constexpr std::size_t kWritePiece = 60000;

}  // namespace

BodyBatch::~BodyBatch() { DropRecords(); }

void BodyBatch::DropRecords() {
  // Nothing names these records, so freeing them in memory is safe.
  if (BlkFile* store = file_.Store()) {
    for (const ArticleFile::StoredBody& body : bodies_) {
      StreamFile::Delete(*store, static_cast<std::int32_t>(body.head));
    }
  }
  bodies_.clear();
}

bool BodyBatch::Add(std::int32_t articleIndex, std::string_view text) {
  std::unique_ptr<OStreamFile> writer = file_.OpenBodyWriter(articleIndex);
  if (!writer) return false;
  for (std::size_t done = 0; done < text.size();) {
    const std::size_t n = std::min(text.size() - done, kWritePiece);
    writer->Write(text.data() + done, static_cast<std::uint16_t>(n));
    done += n;
  }
  writer->Close();
  const auto head = static_cast<std::uint32_t>(writer->Head());
  auto same = std::find_if(bodies_.begin(), bodies_.end(),
                           [&](const ArticleFile::StoredBody& b) { return b.index == articleIndex; });
  if (same == bodies_.end()) {
    bodies_.push_back({articleIndex, head});
  } else {
    StreamFile::Delete(*file_.Store(), static_cast<std::int32_t>(same->head));
    same->head = head;
  }
  return true;
}

void BodyBatch::Commit() {
  if (bodies_.empty()) return;
  // One sync for every record of the batch and the maps that mark them.
  file_.FlushStore();
  std::vector<ArticleFile::StoredBody> named;
  named.swap(bodies_);
  // From here the index may name the records: they are no longer ours to drop.
  file_.NameStoredBodies(named);
}
