#pragma once
// CabinetView: the list model of one group list of the group pane (all,
// subscribed or new groups), a view of its Cabinet document.  Its owner,
// the group pane, hears the cabinet's notifications and the list's
// selection changes and row actions.
#include <cstdint>

#include "database/docview/Cabinet.h"
#include "database/docview/View.h"
#include "toolkit/ListIterator.h"

class QPoint;

class CabinetRowsOwner {
 public:
  virtual ~CabinetRowsOwner() = default;
  virtual void CabinetNotice(ListIterator* rows, std::int16_t hint, HintArg arg) = 0;
  virtual void CabinetSelectionChanged() = 0;
  virtual bool CabinetAction(std::uint16_t code, std::int32_t row, const QPoint& point) = 0;
};

class CabinetView : public View, public ListIterator {
 public:
  CabinetView(CabinetRowsOwner& owner, const DocId& id);

  Cabinet& GetCabinet() const { return *cabinet_; }
  // Set by a selection change, cleared by the next search for unread.
  bool JustSelected() const { return justSelected_; }
  void ClearJustSelected() { justSelected_ = false; }

  void Update(std::int16_t hint, std::int16_t sub, HintArg arg) override;
  std::int32_t GetCount() override { return cabinet_->GetCount(); }
  void SelectionChanged() override;
  bool RowAction(std::uint16_t code, std::uint16_t keys, std::int32_t row,
                 const QPoint& point) override;

 private:
  CabinetRowsOwner& owner_;
  Cabinet* cabinet_;
  bool justSelected_ = false;
};

// The kind made for the three group lists.
class GroupCabinetView : public CabinetView {
 public:
  using CabinetView::CabinetView;
};
