// Storing a composed message, with the questions that keep a sent part from
// going out again unasked.
#include "database/docview/ChangeList.h"
#include "database/text/TextBuf.h"
#include "foundation/AbsDate.h"
#include "foundation/MessageBox.h"
#include "foundation/ParamTable.h"
#include "messages/OutBox.h"
#include "msgformat/MsgFields.h"
#include "platform/SystemClock.h"

namespace {

constexpr char kMailSentAgain[] = "This email message has already been sent.\r\n\r\nSend it again?";
constexpr char kArticleSentAgain[] = "This article has already been sent.\r\n\r\nSend it again?";
constexpr char kResendJustMail[] =
    "The article has already been sent.\r\n\r\nResend just the email message?\r\n"
    "(Answer NO to send both again.)";
constexpr char kResendJustArticle[] =
    "The email message has already been sent.\r\n\r\nResend just the article?\r\n"
    "(Answer NO to send both again.)";

std::string HeaderDateNow() {
  const bool gmt = ParamTable::GetInt(kParamMessageGMTDates) != 0;
  return (gmt ? AbsDate::NowGmt() : AbsDate::NowLocal()).FormatHeader();
}

// Whether a part already sent would go out again in full.
bool WouldResendSentPart(const OutBoxRec& f, bool mailCopy) {
  if (!f.Has(kOutBoxExtended)) return f.State() == OUTBOX_SENT;
  if (f.IsEmail()) return f.Has(kOutBoxMailSent);
  return f.Has(kOutBoxPosted) && (!mailCopy || f.Has(kOutBoxMailSent));
}

// False when the user cancels; else whether both parts go again.
bool AskAboutSentParts(const OutBoxRec& f, bool mailCopy, bool& resendAll) {
  if (WouldResendSentPart(f, mailCopy)) {
    const char* text = f.IsEmail() ? kMailSentAgain : kArticleSentAgain;
    return MessageBoxText(MB_OKCANCEL | MB_ICONQUESTION, 0, nullptr, text) == IDOK;
  }
  const bool posted = f.Has(kOutBoxPosted), mailed = f.Has(kOutBoxMailSent);
  if (!f.Has(kOutBoxExtended) || f.IsEmail() || !mailCopy || posted == mailed) return true;
  const int answer = MessageBoxText(MB_YESNOCANCEL | MB_ICONQUESTION, 0, nullptr,
                                    posted ? kResendJustMail : kResendJustArticle);
  if (answer == IDCANCEL) return false;
  if (answer == IDYES) resendAll = false;
  return true;
}

}  // namespace

std::uint16_t OutBox::NextState(std::uint16_t old, std::uint16_t action) {
  if (action == SAVE_SEND_NOW || action == SAVE_SEND_LATER) return OUTBOX_QUEUED;
  return old == OUTBOX_SENT ? OUTBOX_SENT : OUTBOX_HELD;
}

std::int32_t OutBox::FindExisting(std::uint32_t key, std::int32_t i) {
  if (key == 0) return -1;
  OutBoxRec rec;
  if (ReadRecord(i, rec) && rec.head == key) return i;
  // The index went stale: the key is the message's identity.  A key that no
  // record holds is never written into, since its blocks may be another's.
  std::vector<OutBoxRec> records;
  if (!ReadAllRecords(records)) index_.ReadFailed();
  for (std::size_t k = 0; k < records.size(); ++k) {
    if (records[k].head == key) return static_cast<std::int32_t>(k);
  }
  return -1;
}

std::int32_t OutBox::WriteText(std::uint32_t head, const MsgFields& fields, const TextBuf& text) {
  OStreamFile writer(store_, static_cast<std::int32_t>(head));
  {
    OStreamStore out(writer);
    // WriteAll puts every value through WriteField, which keeps CR, LF and
    // NUL out of the stored header lines.
    fields.WriteAll(out);
    out << "\r\n";
    out.write(text.Text().data(), static_cast<std::streamsize>(text.Length()));
    out.flush();
  }
  writer.CloseAndFlush();
  return writer.Head();
}

int OutBox::SaveMessage(bool isMail, bool mailCopy, std::uint16_t action, bool /*modified*/,
                        std::uint32_t& key, std::int32_t& i, MsgFields& fields,
                        const TextBuf& text) {
  KeepAlive alive(*this);
  const std::int32_t existing = FindExisting(key, i);
  OutBoxRec rec = existing >= 0 ? RecordAt(existing) : OutBoxRec{};
  fields.Set(kFieldDate, HeaderDateNow());
  // A damaged record may name a block that holds no record, a map block
  // even: its text goes to a new record rather than over that block.
  const bool inPlace = existing >= 0 && store_.IsValidBlock(static_cast<std::int32_t>(rec.head));
  const std::int32_t head = WriteText(inPlace ? rec.head : 0, fields, text);
  const auto now = static_cast<std::uint32_t>(SystemClock::UtcSeconds());

  bool resendAll = true;
  if (existing >= 0 && !AskAboutSentParts(rec, mailCopy, resendAll)) {
    if (!inPlace) {
      StreamFile::Delete(store_, head);  // no record will name it
      store_.Flush();
    }
    return 0;
  }
  if (resendAll) rec.Set(kOutBoxPosted | kOutBoxMailSent, false);
  rec.Set(kOutBoxFailed, false);
  rec.time = now;
  rec.Set(kOutBoxMailCopy, !isMail && mailCopy);

  std::int32_t index = existing;
  rec.head = static_cast<std::uint32_t>(head);
  if (existing < 0) {
    rec.SetState(NextState(OUTBOX_HELD, action));
    rec.Set(kOutBoxEmail, isMail);
    rec.MakeExtended();
    index = GetCount();
    WriteRecord(index, rec);
    const ChangeList changes(static_cast<std::uint32_t>(index), index, 1);
    Notify(HINT_LIST_CHANGED, ToHintArg(changes));
  } else {
    rec.SetState(NextState(rec.State(), action));
    if (!rec.Has(kOutBoxExtended)) rec.MakeExtended();
    WriteRecord(existing, rec);
    Notify(HINT_ITEM_CHANGED, existing);
  }
  key = rec.head;
  i = index;
  if (action == SAVE_SEND_NOW) StartSending(index, rec);
  return 1;
}
