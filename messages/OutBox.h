#pragma once
// OutBox: the document of every composed article and e-mail, held, queued
// for sending or kept after sending.  outbox.idx holds one OutBoxRec per
// message (its position is the message's index), outbox.dat the texts: the
// header as MsgFields::WriteAll writes it, an empty line, and the body with
// CR LF line ends.
//
// Two sets stand in for locks: the messages whose mail part and those whose
// article part is being sent.  A message in either is shown as being sent and
// is neither started again nor purged.  They live in memory only.
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "database/docview/DocMgr.h"
#include "database/docview/Document.h"
#include "database/store/BlkFile.h"
#include "database/store/FileArray.h"
#include "database/store/StreamFile.h"
#include "database/store/StreamStore.h"
#include "foundation/SetN.h"
#include "messages/OutBoxFiles.h"
#include "messages/OutBoxItem.h"
#include "messages/OutBoxRec.h"

class FileTransBase;
class MsgFields;
class PartCursor;
class ProgressMeter;
class TextBuf;
struct RecipientList;

// What a store asks for.
enum : std::uint16_t {
  SAVE_SEND_NOW = 0,
  SAVE_SEND_LATER = 1,
  SAVE_KEEP = 2,
};

struct OutBoxStoreStats {
  std::int32_t fileSize = 0;
  std::int32_t usedBytes = 0;
  std::int32_t neededBytes = 0;
};

// The text record of one message opened for reading.
class OutBoxText {
 public:
  OutBoxText(BlkFile& store, std::int32_t head) : reader_(store, head), stream_(reader_) {}
  std::istream& Stream() { return stream_; }
  std::int32_t Length() const { return reader_.Length(); }

 private:
  IStreamFile reader_;
  IStreamStore stream_;
};

class OutBox : public Document {
 public:
  // Opens both files, creating them when missing; raises the file errors.
  OutBox();
  // Closes both files, and deletes them when no message is left.
  ~OutBox() override;

  std::int32_t GetCount() const { return index_.GetCount(); }
  bool IsValidIndex(std::int32_t i) const { return i >= 0 && i < GetCount(); }

  OutBoxItem GetItem(std::int32_t i);
  // Hands the message to its composition window, opened or activated.
  void OpenMessage(std::int32_t i);
  // The header into `fields`, the body copied to `out` in the scanner's
  // reading mode; false out of range.
  bool ReadMessage(std::int32_t i, MsgFields& fields, std::ostream& out, int mode);

  // Stores a composed message: 1 when stored, 0 when the user cancelled.
  // `key` (the head block, 0 for a message never stored) and `i` name the
  // message and receive the stored one's; `fields` gets the Date.
  int SaveMessage(bool isMail, bool mailCopy, std::uint16_t action, bool modified,
                  std::uint32_t& key, std::int32_t& i, MsgFields& fields, const TextBuf& text);
  static std::uint16_t NextState(std::uint16_t old, std::uint16_t action);

  // A posting or mail task's result for one part: SEND_OK, SEND_FAILED or
  // SEND_ABANDONED.
  void RecordSendResult(std::int32_t i, std::int16_t result, bool isMailPart);
  // The "Post Articles and Emails" command: every queued message that is
  // neither being sent nor open in a composition window.
  void SendQueued();
  // Starts the parts that the message still needs and that are not being
  // sent already.
  void StartSending(std::int32_t i, const OutBoxRec& rec);
  bool IsSending(std::int32_t i) const;

  // Deletes the messages of the set, except those being sent or open in a
  // composition window; true when any went.
  bool Purge(const SetN& set);
  // Rewrites both files without the space that deleted texts left; false
  // when cancelled or skipped because a composition window holds a stored
  // message (its key would go stale).
  bool Compact(ProgressMeter* progress);

  // The first index at or after `from` whose subject or destination holds the
  // text, case ignored; -1 when none.
  std::int32_t FindNext(const std::string& text, std::int32_t from);
  OutBoxStoreStats GetStoreStats();

  // The next part of message i as wire text (the writer of outgoing text).
  int WritePart(std::int32_t i, std::ostream& stream, RecipientList* recipients,
                PartCursor& cursor);

  // For the writer of outgoing text: the record, its text, and the time of
  // its first part written back (the views hear HINT_ITEM_CHANGED).
  bool ReadRecord(std::int32_t i, OutBoxRec& rec);
  std::unique_ptr<OutBoxText> OpenText(std::int32_t i);
  void SetRecordTime(std::int32_t i, std::uint32_t time);

 private:
  OutBoxRec RecordAt(std::int32_t i);
  void WriteRecord(std::int32_t i, const OutBoxRec& rec);
  // The index of the stored message that the key and index name, or -1 for
  // a new one.
  std::int32_t FindExisting(std::uint32_t key, std::int32_t i);
  std::int32_t WriteText(std::uint32_t head, const MsgFields& fields, const TextBuf& text);
  bool IsOpenInWindow(std::uint32_t head) const;
  bool ReadAllRecords(std::vector<OutBoxRec>& records);
  // Replaces outbox.idx with the records (through outidx.tmp).
  void CommitIndex(const OutBoxRec* records, std::int32_t count);
  void WriteIndexTemp(const std::string& path, const OutBoxRec* records, std::int32_t count);
  void CommitCompacted(const std::vector<OutBoxRec>& before, const std::vector<OutBoxRec>& after,
                       FileTransBase& storeTrans);
  void StartPart(std::int32_t i, bool mailPart);
  void Notify(std::int16_t hint, HintArg arg) { NotifyViews(hint, 0, arg); }

  OutBoxFiles files_;  // settles the files before they are opened
  FileArray<OutBoxRec> index_;
  BlkFile store_;
  SetN mailing_;
  SetN posting_;
};

// Registers DOC_OUTBOX with the document manager: the factory of the outbox.
class OutBoxIndexEntry : public DocIndexEntry {
 public:
  OutBoxIndexEntry() : DocIndexEntry(DOC_OUTBOX) {}
  Document* Create(DocMgr& docMgr, const DocId& id) override;
};
