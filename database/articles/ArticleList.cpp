/*
 * Stands between the views of one group and its article database, which is opened by the first
 * AddRef and closed by the last Release. A typical change first checks that the database is open,
 * then offers itself to Defer, then calls the database, and last tells the views and refreshes the
 * group's cabinet row. Purge and Compact go through RunMaintenance, which raises busy_ so that
 * changes queue up, and replays them once the work is over. The counters writers_ and intakes_
 * work the other way round: while either is above 0, no such run can start. Indexes in the queue
 * and in the cabinet view are remapped when their lists change.
 */
#include "database/articles/ArticleList.h"

#include <exception>

#include "database/docview/Cabinet.h"
#include "database/docview/ChangeList.h"
#include "database/articles/CompressInfo.h"
#include "database/articles/NewArticlesBuf.h"
#include "database/articles/PurgeInfo.h"
#include "database/store/StreamFile.h"
#include "foundation/MessageBox.h"
#include "foundation/ParamTable.h"
#include "foundation/ScopeObjects.h"
#include "foundation/TextHelpers.h"
#include "platform/DurableFile.h"

namespace {

// Not owned: nothing here deletes it, so whoever installs a host has to replace it or set null
// before destroying it.
ArticleListHost* g_host = nullptr;

constexpr char kDeleteBodiesText[] = "Delete the selected article bodies?";
constexpr char kDeleteArticlesText[] = "Delete the selected article(s)?";
constexpr char kKeepSampledFormat[] = "Keep the articles that you sampled for group %s?";

}  // namespace

void SetArticleListHost(ArticleListHost* host) { g_host = host; }
ArticleListHost* GetArticleListHost() { return g_host; }

// ---- CabinetItemView

CabinetItemView::CabinetItemView(const DocId& listId) : View(GetDocMgr()), row_(listId.arg1) {
  // Only a list of a group in the group database has a row; the cabinet of
  // the second list kind is not a document of its own.
  const bool hasRow = listId.name0 == 0 && listId.name1 != 0 && listId.arg1 >= 0 &&
                      listId.arg1 != kNoGroupIndex;
  // Without a factory for cabinets the view stays unbound and row_ becomes -1, which makes
  // GetCabinet answer null; callers test for that and skip the row.
  if (hasRow && GetViewDocMgr().FindFactory(DOC_CABINET) >= 0) {
    Rebind(DocId::ForCabinetOf(listId));
  } else {
    row_ = -1;
  }
}

void CabinetItemView::Update(std::int16_t hint, std::int16_t, HintArg arg) {
  // The row number is translated from the old cabinet order to the new one. A negative result
  // makes GetCabinet answer null from then on.
  if (hint == HINT_LIST_CHANGED && row_ >= 0) row_ = FromHintArg<ChangeList>(arg).Map(row_);
}

Cabinet* CabinetItemView::GetCabinet() const {
  return row_ >= 0 ? dynamic_cast<Cabinet*>(GetDocument()) : nullptr;
}

std::string CabinetItemView::GetItemName() const {
  Cabinet* cabinet = GetCabinet();
  return cabinet ? cabinet->GetItem(row_).name : std::string();
}

// ---- ArticleList: lifetime

ArticleList::ArticleList(const DocId& id)
    : docId_(id), cabinetView_(std::make_unique<CabinetItemView>(id)) {}

ArticleList::~ArticleList() {
  // The database goes first: its owner callbacks, such as SetGroupHighWater, reach the cabinet
  // through cabinetView_, which therefore has to outlive it.
  CloseFile();
  cabinetView_.reset();
}

std::uint16_t ArticleList::AddRef() {
  const std::uint16_t previous = refCount_;
  // The count is raised only after the opening, so an OpenFile that throws leaves it at 0 and a
  // later AddRef tries again. The cabinet row is refreshed here because the figures can be read
  // only while the database is open.
  if (refCount_ == 0 && !file_) {
    OpenFile();
    UpdateCabinetCounts();
  }
  if (refCount_ < 0xFFFF) ++refCount_;
  return previous;
}

void ArticleList::Release() {
  // A Release without a matching AddRef is ignored; decrementing would wrap the unsigned count
  // from 0 to 65535.
  if (refCount_ == 0) return;
  if (--refCount_ == 0) CloseFile();
}

void ArticleList::OpenFile() {
  file_ = std::make_unique<ArticleFile>(this, &pending_, static_cast<std::uint32_t>(GetGroupId()));
}

void ArticleList::CloseFile() {
  // The state is saved by the database's destructor, which cannot fail.
  file_.reset();
}

void ArticleList::FlushState() {
  if (!file_) return;
  if (busy_) {
    // An index commit in the middle of a copy would name records the copy
    // is about to replace.
    deferred_.AskFlush();
    return;
  }
  file_->Flush();
}

void ArticleList::NotifyArticleViews(std::int16_t hint, std::int16_t sub, HintArg arg) {
  // Waiting changes name articles by index, so they are renumbered before the views hear of the
  // new list. A purge reports through here in the middle of a run, just when changes may be
  // waiting.
  if (hint == HINT_LIST_CHANGED) ListChanged(FromHintArg<ChangeList>(arg));
  NotifyViews(hint, sub, arg);
}

void ArticleList::ListChanged(const ChangeList& changes) { deferred_.Remap(changes); }

// ---- ArticleList: purge and compaction runs

bool ArticleList::Defer(DeferredChanges::Change change) {
  // True means the change has been queued and the caller must return without doing the work; false
  // means no run is on and the caller carries on. The replay relies on this: with busy_ back at 0
  // the same methods fall through to the real work.
  if (!busy_) return false;
  deferred_.Add(std::move(change));
  return true;
}

template <class Work>
bool ArticleList::RunMaintenance(Work work) {
  // KeepAlive holds the document object and AddRef holds the database open; both are needed, since
  // views may let go of either while the work runs.
  Document::KeepAlive hold(*this);
  AddRef();
  ++busy_;
  bool result = false;
  std::exception_ptr failure;
  try {
    result = work();
  } catch (...) {
    // The exception is held back so that busy_ is lowered, the queued changes are applied and the
    // reference is returned even when the work fails. It is thrown again at the very end.
    failure = std::current_exception();
  }
  // busy_ has to drop before the replay. Were it still raised, each replayed method would queue
  // its change again and the loop in ApplyDeferred would not end.
  --busy_;
  if (busy_ == 0) {
    try {
      ApplyDeferred();
    } catch (...) {
      // A failure of the work itself takes precedence over one from the replay.
      if (!failure) failure = std::current_exception();
    }
  }
  Release();
  if (failure) std::rethrow_exception(failure);
  return result;
}

void ArticleList::ApplyDeferred() {
  // Every change is tried; the first failure is reported once all had their
  // turn.
  std::exception_ptr failure;
  // The kind given here is just a starting value; TakeFirst replaces it before the loop body uses
  // it.
  DeferredChanges::Change change{DeferredChanges::Kind::kDeleteAll};
  while (deferred_.TakeFirst(change)) {
    try {
      Apply(change);
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  try {
    // The flush comes after the changes, so the state it saves includes them. FlushState does not
    // postpone itself again, as busy_ is 0 by now.
    if (deferred_.TakeFlush()) FlushState();
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  if (failure) std::rethrow_exception(failure);
}

void ArticleList::Apply(const DeferredChanges::Change& change) {
  using Kind = DeferredChanges::Kind;
  // Most kinds go back through the method that queued them. The two deletions call their Confirmed
  // halves instead, because the user was asked before the change was queued. The properties go
  // straight to the database, since SetGroupProps already wrote the high-water number to the
  // cabinet at the time of the request.
  switch (change.kind) {
    case Kind::kBodyUnavailable: StoreBody(change.index, nullptr); break;
    case Kind::kSavedNote: ReplaceBodyWithSavedNote(change.index, change.path); break;
    case Kind::kSetRead: SetRead(change.index, change.flag); break;
    case Kind::kSetReadSet: SetReadSet(&change.set, change.flag); break;
    case Kind::kSetAllRead: SetReadSet(nullptr, change.flag); break;
    case Kind::kSetMarked: SetMarked(change.set, change.flag); break;
    case Kind::kMarkForDecode: MarkForDecode(change.set); break;
    case Kind::kThreadWatch: SetThreadWatch(change.set, change.state); break;
    case Kind::kSetKept: SetKept(change.set, change.flag); break;
    case Kind::kRetrieve: RetrieveBodies(change.set, change.flag); break;
    case Kind::kDeleteBodies: DeleteBodiesConfirmed(change.set); break;
    case Kind::kDeleteArticles: DeleteArticlesConfirmed(change.set); break;
    case Kind::kDeleteSavedFiles: DeleteSavedFiles(change.set); break;
    case Kind::kDeleteAll: DeleteAll(); break;
    case Kind::kGroupProps: file_->SetGroupProps(change.props); break;
  }
}

void ArticleList::SetGroupHighWater(std::int32_t number) {
  if (Cabinet* cabinet = GetCabinet()) cabinet->SetHighWater(GetCabinetIndex(), number);
}

void ArticleList::UpdateCabinetCounts() {
  Cabinet* cabinet = GetCabinet();
  // With the database closed the row keeps the figures it last had, so callers that close it must
  // update the row first.
  if (!cabinet || !file_) return;
  cabinet->SetUnreadCount(GetCabinetIndex(), static_cast<std::uint32_t>(file_->GetUnreadCount()));
  // One flag covers both sets: an article marked for retrieval or one marked for decoding is
  // enough to raise it.
  cabinet->SetHasMarked(GetCabinetIndex(),
                        !file_->MarkedSet().IsEmpty() || !file_->DecodeSet().IsEmpty());
}

void ArticleList::NotifyEach(std::int16_t sub, const SetN& changed) {
  SetNIterator it(changed);
  // Next gives a negative number once the set is exhausted, which ends the loop; an empty set
  // sends nothing.
  for (std::int32_t i; (i = it.Next()) >= 0;) NotifyViews(HINT_ITEM_CHANGED, sub, i);
}

// ---- reading

std::int32_t ArticleList::GetCount() const { return file_ ? file_->GetCount() : 0; }

ArticleItem ArticleList::GetItem(std::int32_t i, std::int32_t rangeEnd) {
  return file_ ? file_->GetItem(i, rangeEnd) : ArticleItem();
}

std::uint32_t ArticleList::GetStreamId(std::int32_t i) { return file_ ? file_->GetStreamId(i) : 0; }

std::uint32_t ArticleList::GetArticleNumber(std::int32_t i) {
  return file_ ? file_->GetArticleNumber(i) : 0;
}

std::string ArticleList::GetMessageId(std::int32_t i) {
  return file_ ? file_->GetMessageId(i) : std::string();
}

// A closed database answers true, in line with GetThreadExtent, which then reports a thread of one
// article.
bool ArticleList::IsLastInThread(std::int32_t i) { return !file_ || file_->IsLastInThread(i); }

bool ArticleList::HasBody(std::int32_t i) { return file_ && file_->HasBody(i); }

std::int32_t ArticleList::GetThreadExtent(std::int32_t i, std::int32_t& first) {
  first = 0;
  return file_ ? file_->GetThreadExtent(i, first) : 1;
}

bool ArticleList::FindNextUnread(std::int32_t from, bool skipThread, std::int32_t& index) {
  return file_ && file_->FindNextUnread(from, skipThread, index);
}

bool ArticleList::FindText(const std::string& text, std::int32_t from, std::int32_t& index) {
  return file_ && file_->FindText(text, from, index);
}

std::string ArticleList::GetSavedFileName(std::int32_t i) {
  return file_ ? file_->GetSavedFileName(i) : std::string();
}

void ArticleList::ReadBody(std::int32_t i, ArticleBodyReader& reader) {
  if (file_) {
    file_->ReadBody(i, reader);
  } else {
    // The reader is called even when the database is closed, so it can rely on getting an answer;
    // null and 0 mean there is no body.
    reader.Receive(nullptr, 0);
  }
}

std::unique_ptr<IStreamFile> ArticleList::OpenArticleStream(std::int32_t i) {
  return file_ ? file_->OpenArticleStream(i) : nullptr;
}

namespace {

std::vector<std::uint16_t> ThreadBitsOf(ArticleFile* file) {
  std::vector<std::uint16_t> bits;
  if (!file || file->GetCount() == 0) return bits;
  // Record 0 of the index is not an article, hence the extra element and the loop from 1: with 3
  // articles, 4 records are read and records 1 to 3 become bits 0 to 2. A failed read gives the
  // same empty result as a group without articles.
  std::vector<ArticleRec> records(static_cast<std::size_t>(file->GetCount()) + 1);
  if (!file->ReadAllRecords(records.data())) return bits;
  bits.reserve(records.size() - 1);
  for (std::size_t k = 1; k < records.size(); ++k) bits.push_back(records[k].threadBits);
  return bits;
}

}  // namespace

void ArticleList::FillThreadRows(ThreadFilter& rows, bool collapsed) {
  rows.Fill(ThreadBitsOf(file_.get()), collapsed);
}

void ArticleList::RefillThreadRows(bool collapseNew, ThreadFilter& rows, ChangeList& rowChanges,
                                   const ChangeList& articleChanges, const ThreadFilter& oldRows) {
  rows.Refill(ThreadBitsOf(file_.get()), collapseNew, oldRows, articleChanges, rowChanges);
}

DocId ArticleList::MakeArticleDocId(std::int32_t i) {
  return DocId::ForArticle(docId_, GetCabinetIndex(),
                           static_cast<std::int32_t>(GetArticleNumber(i)), i);
}

// ---- fetching

namespace {

// The settings are read afresh on each call, so the merge follows the values in force when it
// runs, even if they changed after its buffer was created. MergeNewArticles sets add and
// numberListComplete itself.
MergeOptions MergeOptionsFromSettings() {
  MergeOptions options;
  options.purgeByNumber = ParamTable::GetInt(kParamPurgingPurgeByNumber) != 0;
  options.purgeOnNewHeaders = ParamTable::GetInt(kParamPurgingPurgeOnNewHeaders) != 0;
  options.alwaysPurgeUnavailable = ParamTable::GetInt(kParamPurgingAlwaysPurgeUnavailable) != 0;
  options.threading.newSubjectStartsNewThread =
      ParamTable::GetInt(kParamBrowserNewSubjectStartsNewThread) != 0;
  options.threading.subjectThreading = ParamTable::GetInt(kParamBrowserSubjectThreading) != 0;
  return options;
}

}  // namespace

std::unique_ptr<NewArticlesBuf> ArticleList::CreateNewArticlesBuf(std::uint16_t mode,
                                                                  std::int32_t serverFirst,
                                                                  std::int32_t serverLast) {
  if (!Writable()) return nullptr;
  Cabinet* cabinet = GetCabinet();
  const bool subscribed = cabinet && cabinet->GetItem(GetCabinetIndex()).subscribed;
  // Remembered for AskKeepSampled. Each new fetch sets it again, so a later fetch in another mode,
  // or into a group that already has articles, clears it.
  sampled_ = mode == kHeadersSample && GetCount() == 0 && !subscribed;
  const std::int32_t highWater = cabinet ? cabinet->GetHighWater(GetCabinetIndex()) : 0;
  auto buffer = ArticleMerge(*file_, &pending_, this)
                    .CreateNewArticlesBuf(mode, serverFirst, serverLast, highWater,
                                          MergeOptionsFromSettings());
  // Purge and Compact stay refused until MergeNewArticles takes this back. Counting after the
  // creation means that a creation that throws leaves no count behind.
  ++intakes_;
  return buffer;
}

bool ArticleList::MergeNewArticles(NewArticlesBuf& buffer, bool add, bool numberListComplete) {
  // Given back before the Writable test, so a merge that is refused also stops blocking
  // maintenance.
  if (intakes_ > 0) --intakes_;
  if (!Writable()) return false;
  Document::KeepAlive hold(*this);
  // Sized to the article count before the merge, because it maps old indexes to new ones.
  ChangeList changes(static_cast<std::uint32_t>(GetCount()));
  SetN retrieve;
  MergeOptions options = MergeOptionsFromSettings();
  options.add = add;
  options.numberListComplete = numberListComplete;
  const bool changed =
      ArticleMerge(*file_, &pending_, this).MergeNewArticles(buffer, changes, retrieve, options);
  NotifyViews(changed ? HINT_LIST_CHANGED : HINT_REPAINT, 0, ToHintArg(changes));
  UpdateCabinetCounts();
  if (!retrieve.IsEmpty()) {
    ArticleListHost* host = GetArticleListHost();
    // With no host, or no task queued, nobody would fetch these bodies, so they must not remain
    // pending.
    if (!host || !host->RetrieveBodies(*this, retrieve, false)) ClearPending(retrieve);
  }
  return changed;
}

void ArticleList::GetHeaders(std::uint16_t mode) {
  if (Cabinet* cabinet = GetCabinet()) {
    cabinet->GetNewHeaders(mode, SetN(static_cast<std::uint32_t>(GetCabinetIndex()), true));
  }
}

void ArticleList::RefusePending(const SetN& set) { ClearPending(set); }

void ArticleList::RetrieveBodies(const SetN& set, bool selection) {
  if (!file_ || Defer(DeferredChanges::OfSet(DeferredChanges::Kind::kRetrieve, set, selection))) {
    return;
  }
  Document::KeepAlive hold(*this);
  // The set to fetch is fixed before anything is marked read below, so that step cannot alter what
  // is retrieved.
  const SetN queued = file_->FilterForRetrieval(set);
  if (queued.IsEmpty()) return;
  // Applies to retrievals that do not come from a selection: if the group's properties ask for it,
  // the articles UnreadPlain names are marked read. The properties are taken with defaults filled
  // in.
  if (!selection && file_->GetGroupProps(true).GetMarkMarkedRead()) {
    const SetN plain = file_->UnreadPlain();
    SetReadSet(&plain, true);
  }
  NotifyEach(1, queued);
  ArticleListHost* host = GetArticleListHost();
  if (!host || !host->RetrieveBodies(*this, queued, selection)) RefusePending(queued);
}

void ArticleList::RetrieveMarked() {
  if (!file_) return;
  RetrieveBodies(file_->MarkedSet().Bits(), false);
  // RetrieveBodies calls out to the host and the views, which may have let the last reference go,
  // so file_ is tested again.
  if (file_ && !file_->DecodeSet().IsEmpty()) {
    if (ArticleListHost* host = GetArticleListHost()) {
      host->SaveBinaryAttachments(*this, file_->DecodeSet().Bits());
    }
  }
}

void ArticleList::AddPending(const SetN& set) {
  pending_ |= set;
  NotifyEach(1, set);
}

void ArticleList::ClearPending(const SetN& set) {
  // Taking the common part first matters because ^= would switch on bits that were not pending.
  // With pending {2,5,7} and set {5,9}, removed is {5} and {2,7} remains; without this step 9
  // would become pending. Views hear only about articles that really changed.
  const SetN removed = set & pending_;
  pending_ ^= removed;
  NotifyEach(1, removed);
}

std::unique_ptr<OStreamFile> ArticleList::OpenBodyWriter(std::int32_t i) {
  if (!Writable()) return nullptr;
  std::unique_ptr<OStreamFile> writer = file_->OpenBodyWriter(i);
  // Each writer handed out has to come back through StoreBody or AbortBody; until then Purge and
  // Compact are refused. A null writer is not counted.
  if (writer) ++writers_;
  return writer;
}

void ArticleList::StoreBody(std::int32_t i, std::unique_ptr<OStreamFile> writer) {
  // The writer counts as returned even if the database has been closed meanwhile; otherwise
  // maintenance would stay blocked after a reopening.
  if (writer && writers_ > 0) --writers_;
  if (!file_) return;
  // No writer is handed out while busy; "no longer available" waits.
  if (!writer && Defer(DeferredChanges::Single(DeferredChanges::Kind::kBodyUnavailable, i))) return;
  file_->StoreBody(i, std::move(writer));
  NotifyViews(HINT_ITEM_CHANGED, 1, i);
  UpdateCabinetCounts();
}

void ArticleList::AbortBody(std::int32_t i, std::unique_ptr<OStreamFile> writer) {
  if (writer && writers_ > 0) --writers_;
  if (!file_) return;
  file_->AbortBody(i, std::move(writer));
  NotifyViews(HINT_ITEM_CHANGED, 1, i);
}

void ArticleList::ReplaceBodyWithSavedNote(std::int32_t i, const std::string& path) {
  if (!file_) return;
  DeferredChanges::Change note = DeferredChanges::Single(DeferredChanges::Kind::kSavedNote, i);
  note.path = path;
  // note is moved into Defer whether or not a run is on, so the direct path below works from i and
  // path and must not touch note.
  if (Defer(std::move(note))) return;
  file_->ReplaceWithSavedNote(i, path, false, false);
  NotifyViews(HINT_ITEM_CHANGED, 1, i);
  UpdateCabinetCounts();
}

// ---- states

void ArticleList::SetRead(std::int32_t i, bool read) {
  if (!file_ || Defer(DeferredChanges::Single(DeferredChanges::Kind::kSetRead, i, read))) return;
  // The database answers false when there is nothing to report, and then neither the views nor the
  // cabinet are bothered.
  if (!file_->SetRead(i, read)) return;
  NotifyViews(HINT_ITEM_CHANGED, 2, i);
  UpdateCabinetCounts();
}

void ArticleList::SetReadSet(const SetN* set, bool read) {
  if (!file_) return;
  using Kind = DeferredChanges::Kind;
  // A null set means the whole group and gets a kind of its own, because once stored it could not
  // be told from an empty set. The replay turns kSetAllRead back into null.
  if (Defer(set ? DeferredChanges::OfSet(Kind::kSetReadSet, *set, read)
                : DeferredChanges::OfSet(Kind::kSetAllRead, SetN(), read))) {
    return;
  }
  file_->SetReadSet(set, read);
  UpdateCabinetCounts();
}

void ArticleList::SetAllRead(bool read) { SetReadSet(nullptr, read); }

void ArticleList::SetMarked(const SetN& set, bool on) {
  if (!file_ || Defer(DeferredChanges::OfSet(DeferredChanges::Kind::kSetMarked, set, on))) return;
  NotifyEach(2, file_->SetMarked(set, on));
  UpdateCabinetCounts();
}

void ArticleList::MarkForDecode(const SetN& set) {
  if (!file_ || Defer(DeferredChanges::OfSet(DeferredChanges::Kind::kMarkForDecode, set))) return;
  NotifyEach(2, file_->MarkForDecode(set));
  UpdateCabinetCounts();
}

void ArticleList::SetThreadWatch(const SetN& set, std::uint16_t state) {
  if (!file_ ||
      Defer(DeferredChanges::OfSet(DeferredChanges::Kind::kThreadWatch, set, false, state))) {
    return;
  }
  NotifyEach(2, file_->SetThreadWatch(set, state));
  UpdateCabinetCounts();
}

void ArticleList::SetKept(const SetN& set, bool on) {
  if (!file_ || Defer(DeferredChanges::OfSet(DeferredChanges::Kind::kSetKept, set, on))) return;
  // The cabinet row is left alone here, since its figures come from the unread, marked and decode
  // states and not from the kept one.
  NotifyEach(2, file_->SetKept(set, on));
}

// ---- deleting

void ArticleList::DeleteBodies(const SetN& set) {
  if (!file_ || set.IsEmpty()) return;
  // The question comes before Defer, so the user answers at the time of the request and the replay
  // needs no dialog. Checking for a run after the answer also catches one that began while the
  // question was open.
  if (!ConfirmAction(kParamConfirmDeleteArticle, kDeleteBodiesText)) return;
  if (Defer(DeferredChanges::OfSet(DeferredChanges::Kind::kDeleteBodies, set))) return;
  DeleteBodiesConfirmed(set);
}

void ArticleList::DeleteBodiesConfirmed(const SetN& set) {
  // Tested again although DeleteBodies checked file_, because the database may have closed since
  // then.
  if (!Writable()) return;
  SetNIterator it(set);
  for (std::int32_t i; (i = it.Next()) >= 0;) {
    if (file_->DeleteBody(i)) NotifyViews(HINT_ITEM_CHANGED, 1, i);
  }
  // The store is flushed once after the loop instead of after each body.
  file_->FlushStore();
}

void ArticleList::DeleteArticles(const SetN& set) {
  if (!file_ || set.IsEmpty()) return;
  if (!ConfirmAction(kParamConfirmDeleteArticle, kDeleteArticlesText)) return;
  if (Defer(DeferredChanges::OfSet(DeferredChanges::Kind::kDeleteArticles, set))) return;
  DeleteArticlesConfirmed(set);
}

void ArticleList::DeleteArticlesConfirmed(const SetN& set) {
  if (!Writable()) return;
  Document::KeepAlive hold(*this);
  if (file_->DeleteArticles(set)) UpdateCabinetCounts();
}

void ArticleList::DeleteSavedFiles(const SetN& set) {
  if (!file_ || set.IsEmpty()) return;
  if (Defer(DeferredChanges::OfSet(DeferredChanges::Kind::kDeleteSavedFiles, set))) return;
  HourGlass wait;
  ArticleListHost* host = GetArticleListHost();
  // The host may widen the set to all parts of the attachment files it touches, and is given the
  // kept articles to take into account. Without a host just the given articles are treated.
  const SetN parts = host ? host->CollectAttachmentParts(*this, set, file_->KeptSet().Bits()) : set;
  SetNIterator it(parts);
  for (std::int32_t i; (i = it.Next()) >= 0;) {
    const std::string path = file_->GetSavedFileName(i);
    // A file that cannot be removed keeps its note, so the user still sees
    // where it is.
    if (!path.empty() && !durable::Remove(path).ok()) continue;
    file_->RewriteHeaderOnly(i, true);
    NotifyViews(HINT_ITEM_CHANGED, 2, i);
  }
}

void ArticleList::DeleteAll() {
  if (Defer(DeferredChanges::Whole(DeferredChanges::Kind::kDeleteAll))) return;
  Document::KeepAlive hold(*this);
  // The database is held open for the work, whoever asks: emptying it is
  // done by the database itself, which removes its files when it closes.
  AddRef();
  // Taken before Clear, since the change list has to cover the articles as they were.
  const std::int32_t n = GetCount();
  file_->Clear();
  ChangeList removed(static_cast<std::uint32_t>(n));
  // Matters when DeleteAll is itself replayed from the queue: changes behind it still carry old
  // indexes and are remapped so that they do not hit articles that are gone.
  ListChanged(removed);
  NotifyViews(HINT_LIST_CHANGED, 0, ToHintArg(removed));
  // Must come before Release, which may close the database and leave nothing to count from.
  UpdateCabinetCounts();
  Release();
}

// ---- properties, purge, compaction

GroupProps ArticleList::GetGroupProps(bool withDefaults) {
  const bool open = file_ != nullptr;
  // A closed database is opened just for this call and closed again by the Release below; open
  // remembers which case it was.
  if (!open) AddRef();
  GroupProps props = file_->GetGroupProps(withDefaults);
  // During a run the newest edit is still in the queue, so it replaces what the database says and
  // a caller reads back what it has just set. Defaults have to be filled in again because the
  // whole value was replaced.
  if (const GroupProps* waiting = deferred_.LatestProps()) {
    props = *waiting;
    if (withDefaults) props.FillDefaultSections();
  }
  // The cabinet row is the authority for the high-water number, so its value overrides the one
  // stored with the properties.
  if (Cabinet* cabinet = GetCabinet()) props.highWater = cabinet->GetHighWater(GetCabinetIndex());
  if (!open) Release();
  return props;
}

void ArticleList::SetGroupProps(const GroupProps& props) {
  const bool open = file_ != nullptr;
  if (!open) AddRef();
  DeferredChanges::Change edit = DeferredChanges::Whole(DeferredChanges::Kind::kGroupProps);
  edit.props = props;
  if (!Defer(std::move(edit))) file_->SetGroupProps(props);
  // Written at once even if the rest of the edit waits for a run to end, because GetGroupProps
  // takes this number from the row.
  if (Cabinet* cabinet = GetCabinet()) cabinet->SetHighWater(GetCabinetIndex(), props.highWater);
  if (!open) Release();
}

bool ArticleList::Purge(ProgressMeter* progress) {
  // A body writer or intake buffer still outstanding would refer to a database that the purge is
  // rearranging. The false returned here looks the same to the caller as a purge that found
  // nothing to remove.
  if (!Writable() || writers_ > 0 || intakes_ > 0) return false;
  return RunMaintenance([&] {
    const bool removed = PurgeArticles(*file_, &pending_, progress, this);
    // Done inside the work, while the run's own reference still keeps the database open.
    if (removed) UpdateCabinetCounts();
    return removed;
  });
}

bool ArticleList::Compact(ProgressMeter* progress) {
  if (!Writable() || writers_ > 0 || intakes_ > 0) return false;
  // Unlike a purge, this passes neither the pending set nor the owner and leaves the cabinet
  // counts as they are.
  return RunMaintenance([&] { return CompactArticles(*file_, progress); });
}

void ArticleList::GetStoreStats(std::int32_t& fileSize, std::int32_t& usedBytes,
                                std::int32_t& neededBytes) {
  // An open store reports its live figures; otherwise they are worked out from the group's file,
  // which does not open the database.
  if (file_ && file_->Store()) {
    file_->Store()->GetStats(fileSize, usedBytes, neededBytes);
  } else {
    GetArticleStoreStatsOfFile(static_cast<std::uint32_t>(GetGroupId()), fileSize, usedBytes,
                               neededBytes);
  }
}

void ArticleList::AskKeepSampled() {
  if (!sampled_ || GetCount() == 0) return;
  Cabinet* cabinet = GetCabinet();
  if (cabinet && cabinet->GetItem(GetCabinetIndex()).subscribed) return;
  // Cleared before the question, so the same sample is not asked about twice, even if this method
  // is entered again while the message box is open.
  sampled_ = 0;
  const std::string text = FormatString(kKeepSampledFormat, GetGroupName().c_str());
  // Anything but an explicit No keeps the articles.
  if (MessageBoxText(MB_YESNO | MB_ICONQUESTION, 0, kAppCaption, text) != IDNO) return;
  DeleteAll();
  UpdateCabinetCounts();
  // Back to 0 along with the articles, since CreateNewArticlesBuf hands this number to the next
  // fetch and the old value would describe headers that are no longer held.
  if (cabinet) cabinet->SetHighWater(GetCabinetIndex(), 0);
}

// ---- static

std::string ArticleList::DatabaseFilePath(std::int32_t groupId, const char* extension) {
  // Group 26 with "IDX" gives 0000001A.IDX. The cast through 32 bits keeps a negative id at eight
  // digits where long is wider: -1 gives FFFFFFFF.
  return HomeFilePath(
      FormatString("%08lX.%s", static_cast<unsigned long>(static_cast<std::uint32_t>(groupId)),
                   extension)
          .c_str());
}

std::int32_t ArticleList::CountArticles(std::int32_t groupId) {
  const DocId id = DocId::ForGroup(0, groupId, 0);
  DocMgr* mgr = nullptr;
  try {
    mgr = &GetDocMgr();
  } catch (...) {
    // With no document manager to be had, the count is read from the index file instead.
    mgr = nullptr;
  }
  // Asking IsOpen first keeps the view from creating a list just to count it, and the view takes
  // no reference, so the database is not opened either. A list whose database is closed falls
  // through to the file.
  if (mgr && mgr->IsOpen(id)) {
    ArticleListView view(id, false);
    if (view.List() && view.List()->IsOpen()) return view.List()->GetCount();
  }
  return ArticleFile::CountArticlesInFile(static_cast<std::uint32_t>(groupId));
}

bool ArticleList::DatabaseExists(std::int32_t groupId) {
  return ArticleFile::Exists(static_cast<std::uint32_t>(groupId));
}

// ---- ArticleListView

ArticleListView::ArticleListView(const DocId& id, bool takeReference) : View(GetDocMgr(), id) {
  Bind();
  if (takeReference) Open();
}

ArticleListView::ArticleListView() : View(GetDocMgr()) {}

ArticleListView::~ArticleListView() { Close(); }

// list_ is null when there is no document or it is of another type; the other methods test for
// that.
void ArticleListView::Bind() { list_ = dynamic_cast<ArticleList*>(GetDocument()); }

void ArticleListView::Open() {
  // A view holds at most one reference, however often Open is called, so a single Close is enough
  // to return it.
  if (hasReference_ || !list_) return;
  list_->AddRef();
  hasReference_ = true;
}

void ArticleListView::Close() {
  if (!hasReference_) return;
  // Cleared before Release, so that a Close arriving while the database shuts down does not
  // release a second time.
  hasReference_ = false;
  if (list_) list_->Release();
}

void ArticleListView::Rebind(const DocId& id, bool takeReference) {
  // The reference goes back to the old list while the view is still attached to it; after
  // View::Rebind, list_ points to the new one. A view that held a reference loses it unless
  // takeReference is set.
  Close();
  View::Rebind(id);
  Bind();
  if (takeReference) Open();
}

void ArticleListView::Flush() {
  if (list_) list_->FlushState();
}

void ArticleListView::ComposeNewArticle() {
  ArticleListHost* host = GetArticleListHost();
  if (host && list_) host->ComposeNewArticle(*list_);
}

bool ArticleListView::HasGroup(const DocId& id) { return id.name0 != 3 && id.name1 != 0; }

std::uint16_t ArticleListView::GetEmptyGroupAction(std::uint16_t& sampleSize) {
  sampleSize = 0;
  // The count does not need an open database. The properties do, so they are fetched only for a
  // group that turns out to be empty.
  if (!list_ || ArticleList::CountArticles(list_->GetGroupId()) > 0) return kEmptyGroupDoNothing;
  const GroupProps props = list_->GetGroupProps(true);
  sampleSize = props.GetSampleSize();
  return props.GetEmptyGroupAction();
}

// The new list starts with its database closed; the first AddRef opens it.
Document* ArticleListIndexEntry::Create(DocMgr&, const DocId& id) { return new ArticleList(id); }
