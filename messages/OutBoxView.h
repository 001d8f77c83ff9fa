#pragma once
// The views of the outbox: OutBoxView for the whole outbox (the outbox
// window, the commands), MsgView for one message (a composition window, a
// posting or mail task), which follows its message through renumbering.
#include <cstdint>
#include <ostream>

#include "database/docview/View.h"
#include "messages/OutBox.h"

class MsgFields;
class PartCursor;
class ProgressMeter;
class TextBuf;
struct RecipientList;

class OutBoxView : public View {
 public:
  // Attaches through the program's document manager (GetDocMgr).
  OutBoxView();
  explicit OutBoxView(DocMgr& docMgr);

  OutBox* GetOutBox() const { return static_cast<OutBox*>(GetDocument()); }

  void SendQueued();
  OutBoxStoreStats GetStoreStats();
  bool Compact(ProgressMeter* progress);
};

class MsgView : public OutBoxView {
 public:
  // A message never stored has key 0 and index -1.
  MsgView(std::uint32_t key = 0, std::int32_t index = -1);
  MsgView(DocMgr& docMgr, std::uint32_t key, std::int32_t index);

  void Update(std::int16_t hint, std::int16_t sub, HintArg arg) override;

  // Stores the message under this view's key and index and takes the stored
  // message's; 1 when stored, 0 when cancelled.
  int SaveMessage(bool isMail, bool mailCopy, std::uint16_t action, bool modified,
                  MsgFields& fields, const TextBuf& text);
  int WritePart(std::ostream& stream, RecipientList* recipients, PartCursor& cursor);
  void RecordSendResult(std::int16_t result, bool isMailPart);

  std::uint32_t GetKey() const { return key_; }
  std::int32_t GetIndex() const { return index_; }

 private:
  std::uint32_t key_;
  std::int32_t index_;
};
