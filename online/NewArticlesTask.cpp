/*
 * Keeps the state of a header fetch over a set of groups and turns it into commands, progress and
 * merges. NextGroup binds a group, SetRange works out what to fetch and makes the stream,
 * BuildCommand words each pass, and Merge hands the filled buffer to the article list. Lines reach
 * the buffer through the stream's OnLine, which chooses the handler by pass number. Task and
 * stream each hold a pass number, and the caller has to keep the two equal. merged_ limits each
 * group to one merge until NextGroup clears it.
 */
#include "online/NewArticlesTask.h"

#include <algorithm>

#include "database/docview/DocId.h"
#include "database/docview/DocMgr.h"
#include "foundation/TextHelpers.h"
#include "platform/Cursor.h"
#include "online/TaskMgrX.h"

namespace {

using LineHandler = void (NewArticlesBuf::*)(std::string_view, bool);

// Indexed by HeaderPass, like kFields below, so the order of both tables must follow that enum:
// entry 0 takes overview lines and entry 7 the number list.
constexpr LineHandler kHandlers[] = {
    &NewArticlesBuf::AddOverviewLine,  &NewArticlesBuf::AddSubjectLine,    &NewArticlesBuf::AddFromLine,
    &NewArticlesBuf::AddLinesLine,     &NewArticlesBuf::AddDateLine,       &NewArticlesBuf::AddMessageIdLine,
    &NewArticlesBuf::AddReferencesLine, &NewArticlesBuf::AddAvailableNumber,
};

// The header fields of the XHDR passes.  The number list asks for the
// Message-ID too: every article has one and servers answer it from their
// overview, where a Lines header is missing from many articles and would
// leave those out of the list (and so have them purged as gone).
constexpr const char* kFields[] = {nullptr, "SUBJECT", "FROM", "LINES", "DATE", "MESSAGE-ID", "REFERENCES",
                                   "MESSAGE-ID"};

// Shows the wait cursor for the length of a scope; the destructor restores the old one even when
// the work throws.
class WaitCursor {
 public:
  WaitCursor() { GetCursorHost().PushWaitCursor(); }
  ~WaitCursor() { GetCursorHost().PopCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

// --- the stream ------------------------------------------------------------------

NewArticlesTaskStream::NewArticlesTaskStream(std::unique_ptr<NewArticlesBuf> buffer, TaskMgrX& connection)
    : buffer_(std::move(buffer)), connection_(connection) {}

void NewArticlesTaskStream::SetProgress(std::string head, std::uint32_t expected, std::uint32_t groupCount,
                                        bool numberList) {
  progressHead_ = std::move(head);
  // At least 1, because Percent and the share below divide by it.
  expected_ = std::max<std::uint32_t>(expected, 1);
  groupCount_ = groupCount;
  // Outside the normal range of 0 to 100, so the first line's percentage counts as a change and is
  // shown.
  lastShown_ = 200;
  // In 64 bits: a server's count near 2^32 must not wrap the divisor to 0.
  const std::uint64_t divisor = 6ull * expected_ + groupCount;
  // A header weighs six times a listed number. With 100 expected headers and a group count of 400
  // the share is 60000 / 1000 = 60, which leaves 40 percent for the number list.
  share_ = numberList ? static_cast<std::uint32_t>(std::min<std::uint64_t>(600ull * expected_ / divisor, 100)) : 100u;
}

std::string NewArticlesTaskStream::ProgressText(std::uint32_t percent) const {
  return progressHead_ + FormatString(" (%lu%% complete).", static_cast<unsigned long>(percent));
}

std::uint32_t NewArticlesTaskStream::Percent(std::uint32_t lines) const {
  if (pass_ == kPassOverview) return lines * share_ / expected_;
  if (pass_ == kPassNumbers) return lines * (100u - share_) / std::max<std::uint32_t>(groupCount_, 1) + share_;
  return ((pass_ - 1u) * expected_ + lines) * share_ / (6u * expected_);
}

void NewArticlesTaskStream::OnLine(std::string_view line, bool complete) {
  (buffer_.get()->*kHandlers[pass_])(line, complete);
  const std::uint32_t percent = Percent(LineCount());
  // Many lines fall on the same percentage, so the status bar is touched only when the figure
  // changes.
  if (percent == lastShown_) return;
  lastShown_ = percent;
  connection_.SetStatus(ProgressText(percent), false, true);
}

// --- the task --------------------------------------------------------------------

NewArticlesTask::NewArticlesTask(std::uint16_t headerMode, const SetN& groups)
    : Task(TASK_NEW_ARTICLES, true),
      mode_(headerMode),
      groups_(DocId::ForGroupFile(), groups),
      groupFile_(GetDocMgr()) {}

NewArticlesTask::~NewArticlesTask() = default;

bool NewArticlesTask::NextGroup() {
  merged_ = 0;
  // The buffer in the stream was made by the bound list, so it goes before the view is bound to
  // another.
  stream_.reset();
  for (;;) {
    row_ = groups_.Next();
    if (row_ < 0) {
      listView_.Rebind(DocId::ForNoGroup(), false);
      return false;
    }
    const DocId id = groupFile_.GetArticleListDocId(row_);
    // Rows without an article list, or whose list cannot be had, are passed over; the loop ends at
    // a usable group or at the end of the set.
    if (!ArticleListView::HasGroup(id)) continue;
    listView_.Rebind(id, true);
    if (listView_.List() != nullptr) return true;
  }
}

std::string NewArticlesTask::GetGroupName() const {
  ArticleList* list = listView_.List();
  std::string name = list ? list->GetGroupName() : std::string();
  // The group file supplies the name when no list is bound or the list has none.
  if (name.empty() && row_ >= 0) {
    GroupRec rec;
    groupFile_.File().GetName(row_, rec, name);
  }
  return name;
}

bool NewArticlesTask::SetRange(TaskMgrX& connection, std::uint32_t count, std::uint32_t first, std::uint32_t last) {
  serverFirst_ = first;
  serverLast_ = last;
  const std::string group = GetGroupName();
  // The buffer takes signed numbers: anything above 2147483647 is held there instead of turning
  // negative.
  const auto clamp = [](std::uint32_t n) { return static_cast<std::int32_t>(std::min<std::uint32_t>(n, 0x7FFFFFFF)); };
  std::unique_ptr<NewArticlesBuf> buffer = listView_.List()->CreateNewArticlesBuf(mode_, clamp(first), clamp(last));
  if (!buffer) {
    // A purge or compaction holds the group: it is left for another time.
    connection.SetStatus(FormatString("No new headers for %.300s.", group.c_str()));
    return false;
  }
  // A negative start is raised to 0 first; converted directly, -1 would become 4294967295 and look
  // as if it lay past the last article.
  const auto fetchFrom = static_cast<std::uint32_t>(std::max<std::int32_t>(buffer->FirstToFetch(), 0));
  numberList_ = buffer->WantsNumberList() ? 1 : 0;
  stream_ = std::make_unique<NewArticlesTaskStream>(std::move(buffer), connection);
  if (count == 0 || fetchFrom > last) {
    connection.SetStatus(FormatString(mode_ == HDR_CATCH_UP ? "Catching up with %.300s." : "No new headers for %.300s.",
                                      group.c_str()));
    // The merge still runs with nothing fetched, which is why the stream is made before this test.
    Merge(true);
    return false;
  }
  // Neither the count nor the span alone is a sure limit, as numbers may have gaps: from 101 to
  // 250 with a count of 500 gives 150.
  const std::uint32_t n = std::min<std::uint32_t>(count, last - fetchFrom + 1);
  std::string head;
  if (mode_ == HDR_SAMPLE)
    head = FormatString("Retrieving %lu of %lu headers for %.300s", static_cast<unsigned long>(n),
                        static_cast<unsigned long>(count), group.c_str());
  else if (mode_ == HDR_ALL)
    head = FormatString(n == 1 ? "Retrieving %lu header for %.300s" : "Retrieving %lu headers for %.300s",
                        static_cast<unsigned long>(n), group.c_str());
  else
    head = FormatString(n == 1 ? "Retrieving %lu new header for %.300s" : "Retrieving %lu new headers for %.300s",
                        static_cast<unsigned long>(n), group.c_str());
  stream_->SetProgress(std::move(head), n, count, numberList_ != 0);
  connection.SetStatus(stream_->ProgressText(0));
  return true;
}

NewArticlesTask::Command NewArticlesTask::BuildCommand() const {
  // The number list starts at the server's first article, since it must cover old articles too;
  // the other passes start at the first one to fetch. Needs the stream that SetRange made.
  const std::uint32_t from =
      pass_ == kPassNumbers ? serverFirst_
                            : static_cast<std::uint32_t>(std::max<std::int32_t>(stream_->Buffer().FirstToFetch(), 0));
  return Command{pass_ == kPassOverview ? "XOVER" : "XHDR", kFields[pass_],
                 FormatString("%lu-%lu", static_cast<unsigned long>(from), static_cast<unsigned long>(serverLast_))};
}

void NewArticlesTask::Merge(bool add, bool numberListComplete) {
  if (merged_ != 0 || !stream_ || listView_.List() == nullptr) return;
  // Set before the work begins, so that an Abort coming later cannot merge the same buffer again.
  merged_ = 1;
  WaitCursor wait;
  listView_.List()->MergeNewArticles(stream_->Buffer(), add, numberListComplete);
}

void NewArticlesTask::Abort() {
  // By the number pass the headers are already whole, so they are added as well. The list itself
  // broke off, so numberListComplete stays false.
  if (stream_) Merge(pass_ == kPassOverview || pass_ == kPassNumbers);
}
