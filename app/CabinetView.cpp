/*
 * Passes document updates, selection changes and row actions on to the owner.
 */
#include "app/CabinetView.h"

#include "database/docview/DocMgr.h"
#include "foundation/XError.h"

CabinetView::CabinetView(CabinetRowsOwner& owner, const DocId& id)
    : View(GetDocMgr(), id), owner_(owner), cabinet_(dynamic_cast<Cabinet*>(GetDocument())) {
  // The cast gives null for a document of another kind; throwing here lets every other method use
  // cabinet_ unchecked.
  if (!cabinet_) throw XError(0, -1);
}

void CabinetView::Update(std::int16_t hint, std::int16_t, HintArg arg) {
  owner_.CabinetNotice(this, hint, arg);
}

void CabinetView::SelectionChanged() {
  // Set before the call, so the owner's handler already sees it.
  justSelected_ = true;
  owner_.CabinetSelectionChanged();
}

bool CabinetView::RowAction(std::uint16_t code, std::uint16_t, std::int32_t row,
                            const QPoint& point) {
  owner_.CabinetAction(code, row, point);
  return false;
}
