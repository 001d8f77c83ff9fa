#pragma once
// OutgoingPartWriter: the final wire text of one part of an outbox message,
// an article for the posting task or a mail for the mail task: the header in
// table order, the wrapped and dot-stuffed body, the signature, the tag line,
// the uuencoded piece of an attachment, and the closing "." line.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "messages/AttachmentParts.h"
#include "messages/OutgoingWriter.h"
#include "msgformat/MsgFields.h"

class AttachmentFile;
class GroupProps;
class StoredMessage;

inline constexpr char kNewsreaderName[] = "Telvo Marivel 1.0.82";

class OutgoingPartWriter {
 public:
  // The attachment is read in pieces of this size (512 lines of 45 bytes).
  static constexpr std::size_t kChunkBytes = 23040;

  // Writes the part that `cursor` names and advances it.  A mail part when
  // `recipients` is given: its sender and recipients are appended to it.
  // 0 and nothing written when the cursor is done or a mail names no
  // recipient.  Raises XError when From names no sender of a mail or the
  // attachment cannot be opened; the cursor, the list and the record's time
  // are then as they were.
  int WritePart(StoredMessage& message, std::ostream& out, RecipientList* recipients,
                PartCursor& cursor);

 private:
  struct Part;

  void ReadStored(const std::string& text, MsgFields& fields, std::string& body) const;
  static void SetDate(MsgFields& fields, std::int64_t partTime);
  void SetAttachmentSubject(MsgFields& fields, const Part& part) const;
  void WriteText(std::ostream& out, const std::string& body, const std::string& signature) const;
  static void WriteSignature(std::ostream& out, const std::string& name);
  static void WriteTagLine(std::ostream& out, const Part& part);
  // The part's piece of the file; true when it reached the end of the file.
  static bool WriteAttachment(std::ostream& out, AttachmentFile& file, const Part& part);
};
