// Kept apart from the rest of the outbox so that only the programs that send
// anything need the writer of outgoing text.
#include "messages/OutBox.h"
#include "messages/OutBoxView.h"
#include "messages/OutgoingWriter.h"

int OutBox::WritePart(std::int32_t i, std::ostream& stream, RecipientList* recipients,
                      PartCursor& cursor) {
  return WriteOutgoingPart(*this, i, stream, recipients, cursor);
}

int MsgView::WritePart(std::ostream& stream, RecipientList* recipients, PartCursor& cursor) {
  OutBox* box = GetOutBox();
  return box ? box->WritePart(index_, stream, recipients, cursor) : 0;
}
