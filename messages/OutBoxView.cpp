/*
 * Forwards each request to the attached outbox document; without one it does nothing or returns an
 * empty result. A single message's view also keeps a key and an index, which a successful save
 * replaces. List-change hints renumber the index, so a later write or send result reaches the same
 * message.
 */
#include "messages/OutBoxView.h"

#include "database/docview/ChangeList.h"

OutBoxView::OutBoxView() : OutBoxView(GetDocMgr()) {}

OutBoxView::OutBoxView(DocMgr& docMgr) : View(docMgr, DocId::ForOutBox()) {}

void OutBoxView::SendQueued() {
  if (OutBox* box = GetOutBox()) box->SendQueued();
}

OutBoxStoreStats OutBoxView::GetStoreStats() {
  OutBox* box = GetOutBox();
  return box ? box->GetStoreStats() : OutBoxStoreStats{};
}

bool OutBoxView::Compact(ProgressMeter* progress) {
  OutBox* box = GetOutBox();
  return box && box->Compact(progress);
}

MsgView::MsgView(std::uint32_t key, std::int32_t index) : MsgView(GetDocMgr(), key, index) {}

MsgView::MsgView(DocMgr& docMgr, std::uint32_t key, std::int32_t index)
    : OutBoxView(docMgr), key_(key), index_(index) {}

void MsgView::Update(std::int16_t hint, std::int16_t sub, HintArg arg) {
  // The argument is read as a ChangeList for this hint alone; a negative index names no record to
  // renumber.
  if (hint == HINT_LIST_CHANGED && index_ >= 0) index_ = FromHintArg<ChangeList>(arg).Map(index_);
  OutBoxView::Update(hint, sub, arg);
}

int MsgView::SaveMessage(bool isMail, bool mailCopy, std::uint16_t action, bool modified,
                         MsgFields& fields, const TextBuf& text) {
  OutBox* box = GetOutBox();
  if (!box) return 0;
  // The box gets copies, so a cancelled save puts nothing into key_ or index_.
  std::uint32_t key = key_;
  std::int32_t index = index_;
  const int stored = box->SaveMessage(isMail, mailCopy, action, modified, key, index, fields, text);
  if (stored) {
    key_ = key;
    index_ = index;
  }
  return stored;
}

void MsgView::RecordSendResult(std::int16_t result, bool isMailPart) {
  if (OutBox* box = GetOutBox()) box->RecordSendResult(index_, result, isMailPart);
}
