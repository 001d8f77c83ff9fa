/*
 * Works on a group's article database through its files alone. Paths come from the group id, and
 * counting, existence checks and emptying go straight to those files. A view may take a reference
 * on its list and gives it back when destroyed.
 */
#include "database/ArticleList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "database/ChangeList.h"
#include "database/LittleEndian.h"
#include "foundation/ParamTable.h"
#include "foundation/TextHelpers.h"

ArticleList::ArticleList(const DocId& id) : docId_(id) {}

std::uint16_t ArticleList::AddRef() {
  std::uint16_t previous = refCount_;
  // Stops at 65,535, since wrapping to 0 would make a list in use look unreferenced.
  if (refCount_ < 0xFFFF) ++refCount_;
  return previous;
}

void ArticleList::Release() {
  if (refCount_ > 0) --refCount_;
}

std::string ArticleList::DatabaseFilePath(std::int32_t groupId, const char* extension) {
  // The cast to 32 bits keeps a negative id from being sign-extended in a 64-bit long: 26 gives
  // 0000001A, -1 gives FFFFFFFF.
  return HomeFilePath(
      FormatString("%08lX.%s", static_cast<unsigned long>(static_cast<std::uint32_t>(groupId)),
                   extension)
          .c_str());
}

void ArticleList::DeleteAll() {
  // Without an open article database, emptying it is removing its files.
  ::unlink(DatabaseFilePath(GetGroupId(), "IDX").c_str());
  ::unlink(DatabaseFilePath(GetGroupId(), "DAT").c_str());
  ChangeList removed(0);
  // Sent after the files are gone, so a view that recounts now gets 0.
  NotifyViews(HINT_LIST_CHANGED, 0, ToHintArg(removed));
}

void ArticleList::SetAllRead(bool) {}

void ArticleList::RetrieveMarked() {}

std::int32_t ArticleList::CountArticles(std::int32_t groupId) {
  int fd = ::open(DatabaseFilePath(groupId, "IDX").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  std::uint8_t header[32];
  ssize_t got = ::pread(fd, header, sizeof header, 0);
  ::close(fd);
  if (got != static_cast<ssize_t>(sizeof header)) return 0;
  std::uint32_t records = GetLE32(header + 8);
  // The count includes the header record, so 5 means 4 articles. Testing before subtracting keeps
  // an unsigned 0 from wrapping.
  if (records <= 1) return 0;
  return records - 1 > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<std::int32_t>(records - 1);
}

bool ArticleList::DatabaseExists(std::int32_t groupId) {
  struct stat st;
  return ::stat(DatabaseFilePath(groupId, "IDX").c_str(), &st) == 0;
}

ArticleListView::ArticleListView(const DocId& id, bool takeReference) : View(GetDocMgr(), id) {
  if (takeReference && List()) {
    List()->AddRef();
    // Remembered so that the destructor releases only a reference this view took.
    hasReference_ = true;
  }
}

ArticleListView::~ArticleListView() {
  if (hasReference_ && List()) List()->Release();
}

Document* ArticleListIndexEntry::Create(DocMgr&, const DocId& id) { return new ArticleList(id); }
