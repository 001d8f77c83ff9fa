#pragma once
// What a column header reports to its owner: a column button pressed and
// released over it, and the drag of a column edge (start, moves, end; x in
// the header's pixels, limits applied).  The owner reads the new edges back
// in ColumnsChanged.
#include <QPointer>
#include <cstdint>

class QWidget;

class HeaderMsgHandler {
 public:
  virtual ~HeaderMsgHandler() = default;
  virtual void ColumnClicked(std::int16_t column) = 0;
  virtual void ResizeStart(std::int16_t x) = 0;
  virtual void ResizeMove(std::int16_t x) = 0;
  virtual void ResizeEnd(std::int16_t x) = 0;
  virtual void ColumnsChanged() {}
};

// The handler of the browser panes and the outbox window: while an edge is
// dragged it shows the edge's new place as a dotted, inverted line across
// the owner window.
class BrowseHeaderMsgHandler : public HeaderMsgHandler {
 public:
  explicit BrowseHeaderMsgHandler(QWidget* owner) : owner_(owner) {}
  ~BrowseHeaderMsgHandler() override;

  void ResizeStart(std::int16_t x) override;
  void ResizeMove(std::int16_t x) override;
  void ResizeEnd(std::int16_t x) override;

  // The x of the line shown, -1 while none is.
  int LineX() const;

 private:
  QPointer<QWidget> owner_;
  QPointer<QWidget> line_;
  std::int16_t x_ = 0;
};
