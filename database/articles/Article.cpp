/*
 * Keeps one open article tied to its place in the group's list and turns commands on it into calls
 * on that list or on the host. List changes arrive through Update, which drops the cached state,
 * moves the index and identity along when articles are renumbered, and passes the news to the
 * article's own views. Body text is pulled on demand: ReadBody asks the list, which hands the
 * stored bytes back through Receive into one reused buffer.
 */
#include "database/articles/Article.h"

#include "database/docview/ChangeList.h"
#include "database/store/StreamFile.h"

namespace {

// Identities of removed articles: negative numbers, which no server gives,
// so that no two removed articles (and no article fetched later) share one.
std::int32_t g_removedSerial = 0;

SetN One(std::int32_t i) { return SetN(static_cast<std::uint32_t>(i), true); }

}  // namespace

Article::Article(const DocId& id)
    : ArticleListView(DocId::ArticleListOf(id), true), docId_(id), index_(id.arg2) {}

Article::~Article() = default;

TextBuf& Article::ReadBody(bool whole) {
  // Set before the list is asked, because Receive reads it to decide whether to skip the header.
  whole_ = whole ? 1 : 0;
  if (List()) {
    List()->ReadBody(index_, *this);
  } else {
    Receive(nullptr, 0);
  }
  // Covers a list that never called Receive, so there is a buffer to return. The article keeps
  // ownership, and the next ReadBody loads into the same buffer.
  if (!text_) text_ = std::make_unique<TextBuf>();
  return *text_;
}

void Article::Receive(IStreamFile* stream, std::int32_t length) {
  if (!text_) text_ = std::make_unique<TextBuf>();
  if (!stream || length <= 0) {
    text_->Load(nullptr, 0);
    return;
  }
  std::int32_t left = length;
  if (!whole_) {
    // Past the header: up to and including the first CR LF CR LF.
    static const char kEnd[] = "\r\n\r\n";
    // Counts how many bytes of the terminator have matched so far, across single-byte reads.
    int matched = 0;
    while (matched < 4 && left > 0) {
      char c;
      if (stream->Read(&c, 1) != 1) {
        left = 0;
        break;
      }
      --left;
      if (c == kEnd[matched]) {
        ++matched;
      } else {
        // A CR that breaks a match may start a new one: in CR CR LF CR LF the second CR sets the
        // count back to 1, and the blank line is still found.
        matched = c == '\r' ? 1 : 0;
      }
    }
  }
  // The stream now stands just past what was skipped, and left counts the rest: a 500-byte article
  // with a 120-byte header loads 380 bytes. With no blank line, or a failed read, the text is
  // empty.
  text_->Load(left > 0 ? stream : nullptr, static_cast<std::uint32_t>(left));
}

void Article::Refresh() {
  state_ = kStateUnknown;
  NotifyViews(HINT_ITEM_CHANGED, 0, 0);
}

void Article::Update(std::int16_t hint, std::int16_t, HintArg arg) {
  switch (hint) {
    case HINT_ITEM_CHANGED:
      // A removed article (its number negative) stays removed.
      if (index_ < 0 && arg == 0 && docId_.name2 >= 0) index_ = 0;
      // Item changes of other articles are ignored, so the cached state survives them.
      if (arg != index_) return;
      Refresh();
      return;
    case HINT_REPAINT:
      // The contents changed without renumbering: every open article may
      // show something else now.
      Refresh();
      return;
    case HINT_LIST_CHANGED:
      Follow(FromHintArg<ChangeList>(arg));
      return;
    default:
      return;
  }
}

void Article::Follow(const ChangeList& changes) {
  state_ = kStateUnknown;
  // From here on the index is in the new numbering; a negative result means that the article was
  // removed.
  index_ = changes.Map(index_);
  DocId newId;
  if (index_ >= 0 && List()) {
    newId = List()->MakeArticleDocId(index_);
  } else {
    // Built from the old docId_, so it still names the same list. The first removed article gets
    // -1, the next -2.
    newId = DocId::ForArticle(DocId::ArticleListOf(docId_), docId_.arg1, -(++g_removedSerial), -1);
    // Restarts before the next increment could overflow a signed 32-bit value.
    if (g_removedSerial == 0x7FFFFFFF) g_removedSerial = 0;
  }
  // Copied before docId_ is overwritten, since Rename needs both identities. Views are notified
  // last, when index and identity already agree.
  const DocId oldId = docId_;
  docId_ = newId;
  Rename(oldId, newId);
  NotifyViews(HINT_ITEM_CHANGED, 0, 0);
}

// An article of no list, or one past the list's end (a browser opened
// before anything was chosen), has no item.
ArticleItem Article::GetItem() { return IsValid() ? List()->GetItem(index_, index_ + 1) : ArticleItem(); }

std::uint16_t Article::GetState() {
  // Reads the item only after Refresh or Follow has dropped the cached value; without an item, the
  // state is that of a default ArticleItem.
  if (state_ == kStateUnknown) state_ = GetItem().state;
  return state_;
}

bool Article::IsValid() const { return List() && index_ >= 0 && index_ < List()->GetCount(); }

SetN Article::GetSelection() const { return IsValid() ? One(index_) : SetN(); }

bool Article::ToggleMarked() {
  if (!IsValid()) return true;
  const ArticleItem before = GetItem();
  List()->SetMarked(One(index_), !before.marked);
  // Read again because the result depends on what the list now holds, not on what was asked of it.
  const ArticleItem after = GetItem();
  return !(after.marked && !before.marked && !after.saved);
}

bool Article::ToggleWatchThread() {
  if (!IsValid()) return true;
  const std::uint16_t watch = GetItem().watch;
  // Anything but watched becomes watched, so an ignored thread goes straight to watched.
  List()->SetThreadWatch(One(index_), watch == TriSet::kWatched ? TriSet::kNone : TriSet::kWatched);
  return !GetItem().marked;
}

bool Article::ToggleIgnoreThread() {
  if (!IsValid()) return false;
  // Taken before the change, as it both selects the new state and is the result. A watched thread
  // becomes ignored.
  const bool wasIgnored = GetItem().watch == TriSet::kIgnored;
  List()->SetThreadWatch(One(index_), wasIgnored ? TriSet::kNone : TriSet::kIgnored);
  return wasIgnored;
}

void Article::ToggleKeep() {
  if (IsValid()) List()->SetKept(One(index_), !GetItem().kept);
}

void Article::SetRead(bool read) {
  if (List()) List()->SetRead(index_, read);
}

// Without a list there is nothing to follow, so the article counts as last.
bool Article::IsLastInThread() { return !List() || List()->IsLastInThread(index_); }

bool Article::HasBody() { return List() && List()->HasBody(index_); }

void Article::RetrieveBody() {
  if (IsValid()) List()->RetrieveBodies(One(index_), true);
}

void Article::Delete() {
  if (IsValid()) List()->DeleteArticles(One(index_));
}

void Article::DeleteBody() {
  if (IsValid()) List()->DeleteBodies(One(index_));
}

void Article::DeleteSavedFiles() {
  if (IsValid()) List()->DeleteSavedFiles(One(index_));
}

namespace {

// Runs the call at once when a host is present and does nothing otherwise, so the commands below
// need no check of their own.
template <class Call>
void WithHost(Call call) {
  if (ArticleListHost* host = GetArticleListHost()) call(*host);
}

}  // namespace

void Article::FollowUp() { WithHost([this](ArticleListHost& h) { h.ComposeFollowUp(*this); }); }

void Article::Reply(bool forward) {
  WithHost([this, forward](ArticleListHost& h) { h.ComposeEmailReply(*this, forward); });
}

void Article::Cancel() { WithHost([this](ArticleListHost& h) { h.ComposeCancel(*this); }); }

void Article::SaveAttachments(const std::string& launchArguments) {
  // Capturing by reference is enough here, because WithHost finishes the call before
  // launchArguments can go out of scope.
  WithHost([&](ArticleListHost& h) { h.SaveAttachments(*this, launchArguments); });
}

void Article::SaveAttachmentManually() {
  WithHost([this](ArticleListHost& h) { h.SaveAttachmentManually(*this); });
}

void Article::SaveAs() { WithHost([this](ArticleListHost& h) { h.SaveArticlesAs(*this); }); }

void Article::Print() { WithHost([this](ArticleListHost& h) { h.PrintArticles(*this); }); }

Document* ArticleIndexEntry::Create(DocMgr&, const DocId& id) { return new Article(id); }
