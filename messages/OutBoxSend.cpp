// Starting the sends of queued messages and recording what the tasks report.
#include "foundation/ParamTable.h"
#include "messages/OutBox.h"
#include "messages/OutBoxHost.h"
#include "messages/OutgoingWriter.h"

void OutBox::StartPart(std::int32_t i, bool mailPart) {
  SetN& sending = mailPart ? mailing_ : posting_;
  const auto m = static_cast<std::uint32_t>(i);
  if (sending.Contains(m)) return;  // its task is on the way already
  OutBoxHost* host = GetOutBoxHost();
  if (!host) return;
  sending.Add(m);
  bool queued = false;
  try {
    queued = mailPart ? host->SendMail(i) : host->PostArticles(i);
  } catch (...) {
    // No task will ever report for it: it must not show as being sent.
    sending.Remove(m);
    Notify(HINT_ITEM_CHANGED, i);
    throw;
  }
  if (!queued) sending.Remove(m);
}

void OutBox::StartSending(std::int32_t i, const OutBoxRec& rec) {
  if (!IsValidIndex(i)) return;
  KeepAlive alive(*this);
  if (rec.NeedsMailPart()) StartPart(i, true);
  if (rec.NeedsArticlePart()) StartPart(i, false);
  Notify(HINT_ITEM_CHANGED, i);
}

void OutBox::SendQueued() {
  KeepAlive alive(*this);
  std::vector<OutBoxRec> records;
  if (!ReadAllRecords(records)) index_.ReadFailed();
  OutBoxHost* host = GetOutBoxHost();
  if (!host) return;
  auto waiting = [&](std::size_t k) {
    return records[k].State() == OUTBOX_QUEUED && !IsSending(static_cast<std::int32_t>(k));
  };
  bool mailChecked = false, newsChecked = false;
  for (std::size_t k = 0; k < records.size(); ++k) {
    if (!waiting(k)) continue;
    if (!mailChecked && records[k].NeedsMailPart()) {
      if (!host->CheckMailServerSet()) return;
      mailChecked = true;
    }
    if (!newsChecked && records[k].NeedsArticlePart()) {
      if (!host->CheckNewsServerSet()) return;
      newsChecked = true;
    }
  }
  for (std::size_t k = 0; k < records.size(); ++k) {
    if (waiting(k) && !IsOpenInWindow(records[k].head)) {
      StartSending(static_cast<std::int32_t>(k), records[k]);
    }
  }
}

void OutBox::RecordSendResult(std::int32_t i, std::int16_t result, bool isMailPart) {
  if (i >= 0) (isMailPart ? mailing_ : posting_).Remove(static_cast<std::uint32_t>(i));
  if (!IsValidIndex(i)) return;
  KeepAlive alive(*this);
  if (result == SEND_ABANDONED) {
    Notify(HINT_ITEM_CHANGED, i);
    return;
  }
  OutBoxRec rec = RecordAt(i);
  if (!rec.Has(kOutBoxExtended)) {
    rec.Set(kOutBoxMailCopy | kOutBoxPosted | kOutBoxMailSent, false);
    rec.MakeExtended();
  }
  bool done = false;
  if (result == SEND_FAILED) {
    rec.Set(kOutBoxFailed, true);
    rec.SetState(OUTBOX_QUEUED);
  } else if (isMailPart) {
    rec.Set(kOutBoxMailSent, true);
    done = rec.IsEmail() || rec.Has(kOutBoxPosted);
  } else {
    rec.Set(kOutBoxPosted, true);
    done = !rec.Has(kOutBoxMailCopy) || rec.Has(kOutBoxMailSent);
  }
  if (done) {
    rec.SetState(OUTBOX_SENT);
    rec.Set(kOutBoxFailed, false);
  }
  // Written before any purge: a message that the purge keeps (open in a
  // composition window, or its other part on the way) must not stay queued,
  // or it would be sent again.
  WriteRecord(i, rec);
  if (done && ParamTable::GetInt(kParamMessageSaveSentMessages) == 0) {
    const SetN one(static_cast<std::uint32_t>(i), true);
    if (Purge(one)) return;
  }
  Notify(HINT_ITEM_CHANGED, i);
}
