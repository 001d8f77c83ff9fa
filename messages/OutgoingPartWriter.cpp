/*
 * Turns a stored outbox message into wire text, one part per call. Each call parses the stored
 * text again, fills in header defaults, date and subject, then writes header, text, tag line and
 * attachment piece in that order. Between calls only the caller's cursor and the time kept in the
 * record carry over: the first call sets that time and later calls date their parts from it. The
 * cursor therefore has to come back unchanged for the next part.
 */
#include "messages/OutgoingPartWriter.h"

#include <ostream>
#include <sstream>
#include <vector>

#include "database/articles/GroupProps.h"
#include "foundation/AbsDate.h"
#include "foundation/AnsiCase.h"
#include "foundation/ParamTable.h"
#include "foundation/TextHelpers.h"
#include "messages/AttachmentFile.h"
#include "messages/BodyWrapper.h"
#include "messages/PostingProfile.h"
#include "messages/RecipientListBuilder.h"
#include "messages/SignatureTable.h"
#include "messages/StoredMessage.h"
#include "messages/TagLine.h"
#include "messages/Uuencoder.h"
#include "msgformat/MSGScanner.h"
#include "platform/SystemClock.h"

namespace {

// Attachment/TextMode.
enum : int {
  kTextAsPrefacePart = 0,  // the text goes out as part 0
  kTextInFirstPart = 1,    // the text comes before the "begin" line of part 1
  kNoText = 2,
};

// A stored body of fewer bytes than this counts as empty.
constexpr std::size_t kMinBodyBytes = 3;

}  // namespace

// What one call knows about the part it writes; it is built afresh each time from the cursor, the
// stored body and the attachment.
struct OutgoingPartWriter::Part {
  std::int32_t number = 0;  // 0: no attachment, or the preface part
  bool hasAttachment = false;
  bool bodyEmpty = false;
  int textMode = kTextAsPrefacePart;
  AttachmentParts parts;
  std::int64_t length = 0;
  std::string name;

  // With an attachment the text goes out at most once, in part 0 or part 1 depending on the mode;
  // with kNoText it is left out. Without an attachment the message is one part and has its text
  // here.
  bool CarriesText() const {
    if (!hasAttachment) return true;
    if (bodyEmpty) return false;
    return (textMode == kTextAsPrefacePart && number == 0) ||
           (textMode == kTextInFirstPart && number == 1);
  }
  // Picks the first part sent: part 0 where there is one, otherwise part 1. With
  // kTextAsPrefacePart and a real body, part 0 has had the line already, so part 1 goes without.
  bool CarriesTagLine() const {
    return number == 0 || (number == 1 && (textMode != kTextAsPrefacePart || bodyEmpty));
  }
};

int OutgoingPartWriter::WritePart(StoredMessage& message, std::ostream& out,
                                  RecipientList* recipients, PartCursor& cursor) {
  if (cursor.IsDone()) return 0;
  const std::uint16_t mode = recipients ? kFieldMail : kFieldNews;

  MsgFields fields;
  std::string body;
  ReadStored(message.ReadText(), fields, body);
  NormalizeNewsgroups(fields);
  const GroupProps profile = PostingProfileFor(fields);
  profile.AddHeaderDefaults(fields, mode);

  // Everything that can refuse the part comes before the record changes.
  RecipientList found;
  if (recipients) {
    RecipientListBuilder builder(fields, found);
    builder.Build();
    if (found.Count() == 0) return 0;
  }
  Part part;
  std::string attachment;
  std::unique_ptr<AttachmentFile> file;
  if (fields.Get(kFieldXAttachment, attachment) && !attachment.empty()) {
    file = std::make_unique<AttachmentFile>(attachment);
    part.hasAttachment = true;
    part.length = file->Length();
    part.parts = AttachmentParts::ForLength(part.length);
    part.name = AttachmentFile::WireName(attachment);
  }

  std::int64_t partTime;
  // Later parts depend on the time stored here. If the first call stores 1000 and writes part 1,
  // the cursor becomes 2 and the next part is dated 1002.
  if (cursor.Get() == 0) {
    partTime = SystemClock::UtcSeconds();
    message.SetTime(static_cast<std::uint32_t>(partTime));
  } else {
    // One second per part number, so that every part has a Date of its own.
    partTime = static_cast<std::int64_t>(message.Time()) + cursor.Get();
  }
  SetDate(fields, partTime);
  fields.Set(kFieldXNewsreader, kNewsreaderName);

  std::string signature;
  // The profile's signature is only the fallback for a message without the field. The name is
  // fetched before StripForMode changes the fields.
  if (!fields.Get(kFieldXSignature, signature)) signature = profile.GetSignatureName();

  fields.StripForMode(mode);
  // Blind copies reach their addressees through the recipient list alone.
  if (recipients) fields.Remove(kFieldBcc);

  if (part.hasAttachment) {
    // A body of just CR LF is 2 bytes, so it counts as empty and gets no preface part.
    part.bodyEmpty = body.size() < kMinBodyBytes;
    part.textMode = ParamTable::GetInt(kParamAttachmentTextMode);
    part.number = cursor.Get();
    // Cursor 0 means "nothing written yet", not always part 0: when no preface is due, the first
    // call goes straight to part 1.
    if (part.number == 0) part.number = part.textMode != kTextAsPrefacePart || part.bodyEmpty ? 1 : 0;
    SetAttachmentSubject(fields, part);
  }

  fields.WriteAll(out);
  out << "\r\n";
  if (part.CarriesText()) WriteText(out, body, signature);
  if (ParamTable::GetInt(kParamMessageSendTagLine) != 0 && part.CarriesTagLine()) {
    WriteTagLine(out, part);
  }

  PartCursor next;
  next.Set(PartCursor::kDone);
  // After the preface comes part 1; after a piece that stops short of the file's end comes the
  // following number. In the remaining cases, including a message without attachment, the cursor
  // stays at kDone.
  if (part.hasAttachment && part.number == 0) {
    next.Set(1);
  } else if (part.hasAttachment && !WriteAttachment(out, *file, part)) {
    next.Set(part.number + 1);
  }
  out << ".\r\n";
  out.flush();

  // The caller's cursor and list change only after the whole part is written, so an exception on
  // the way leaves both as they were.
  cursor = next;
  if (recipients) {
    recipients->addresses.insert(recipients->addresses.end(), found.addresses.begin(),
                                 found.addresses.end());
  }
  return 1;
}

void OutgoingPartWriter::ReadStored(const std::string& text, MsgFields& fields,
                                    std::string& body) const {
  std::istringstream in(text);
  MSGScanner scanner(in);
  scanner.ReadFields(fields);
  // The scanner stands at the body: what it has read of the stream, less
  // what it holds unmatched.
  const std::size_t consumed =
      static_cast<std::size_t>(scanner.CharsRead()) - scanner.Pending().size();
  // If the scanner has read 512 characters and still holds 112, the body starts at offset 400. A
  // text that ends with its header gives an empty body.
  body = consumed < text.size() ? text.substr(consumed) : std::string();
}

void OutgoingPartWriter::SetDate(MsgFields& fields, std::int64_t partTime) {
  const TimeZone zone =
      ParamTable::GetInt(kParamMessageGMTDates) != 0 ? TimeZone(0, false) : TimeZone::Now();
  fields.Set(kFieldDate, AbsDate(partTime, zone, DateTime::kSecond).FormatHeader());
}

void OutgoingPartWriter::SetAttachmentSubject(MsgFields& fields, const Part& part) const {
  std::string subject;
  fields.Get(kFieldSubject, subject);
  const int width = PartNumberWidth(part.parts.count);
  const long number = part.number;
  const long count = static_cast<long>(part.parts.count);
  if (!subject.empty()) {
    // The precision limits keep a long subject or file name from crowding out the part number.
    // With a width of 2, part 3 of 12 ends in "(03/12)" and the preface in "(00/12)".
    subject = FormatString("%.350s - %.100s (%0*ld/%ld)", subject.c_str(), part.name.c_str(),
                           width, number, count);
  } else {
    subject = FormatString("%.400s (%0*ld/%ld)", part.name.c_str(), width, number, count);
  }
  fields.Set(kFieldSubject, subject);
}

void OutgoingPartWriter::WriteText(std::ostream& out, const std::string& body,
                                   const std::string& signature) const {
  std::istringstream in(body);
  WriteWrappedBody(out, in, false);
  if (!signature.empty()) WriteSignature(out, signature);
  // An empty line closes the text.
  out << "\r\n";
}

void OutgoingPartWriter::WriteSignature(std::ostream& out, const std::string& name) {
  SignatureTable table;
  Signature* found = table.Find(name);
  // An unknown signature name, like a missing file below, leaves the signature out without failing
  // the part.
  if (!found) return;
  std::uint16_t kind = SIG_FILE_MISSING;
  const std::string text = found->GetText(kind);
  if (kind == SIG_FILE_MISSING) return;
  std::istringstream in(text);
  WriteWrappedBody(out, in, true);
}

void OutgoingPartWriter::WriteTagLine(std::ostream& out, const Part& part) {
  out << TagLineText() << "\r\n";
  // In part 1 the "begin" line comes next, and the empty line sets it apart.
  if (part.number == 1) out << "\r\n";
}

bool OutgoingPartWriter::WriteAttachment(std::ostream& out, AttachmentFile& file,
                                         const Part& part) {
  if (part.number == 1) {
    out << "begin " << ParamTable::GetString(kParamAttachmentFileMode) << ' ' << part.name
        << "\r\n";
  }
  // Parts count from 1. With a length of 100000 and a part size of 45000, part 3 starts at 90000
  // and has 10000 bytes left, which reaches the end.
  const std::int64_t offset = static_cast<std::int64_t>(part.number - 1) * part.parts.size;
  std::int64_t left = part.length - offset;
  if (left > part.parts.size) left = part.parts.size;
  // An offset beyond the file's length gives an empty piece, which still counts as the end.
  if (left < 0) left = 0;
  std::vector<std::uint8_t> chunk(kChunkBytes);
  std::int64_t at = offset;
  bool atEnd = offset + left >= part.length;
  while (left > 0) {
    const std::size_t want = left < static_cast<std::int64_t>(kChunkBytes)
                                 ? static_cast<std::size_t>(left)
                                 : kChunkBytes;
    // A full chunk is a whole number of 45-byte lines, so a short line can arise only from a
    // final, smaller read.
    const std::size_t got = file.ReadAt(at, chunk.data(), want);
    WriteUuLines(out, chunk.data(), got);
    at += static_cast<std::int64_t>(got);
    left -= static_cast<std::int64_t>(got);
    // A file cut short since it was measured ends here.
    if (got < want) {
      atEnd = true;
      break;
    }
  }
  // The closing lines belong to the last piece alone. The returned value also makes WritePart stop
  // asking for further parts.
  if (atEnd) out << "`\r\nend\r\n";
  return atEnd;
}
