#pragma once
// OutBoxClient: the inside of the outbox window, a view on the outbox that
// lists every message with its state, subject, destination and date under a
// column header.  It opens, deletes and finds messages; its keys and
// commands travel the command chain from the list outward.
#include <QColor>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/DateFmtSpec.h"
#include "messages/OutBoxView.h"
#include "toolkit/AcceleratorTable.h"
#include "toolkit/CommandChain.h"
#include "toolkit/HeaderMsgHandler.h"
#include "toolkit/IconRow.h"
#include "toolkit/ListIterator.h"
#include "toolkit/ListPainter.h"

class HeaderWin;
class ListBrowser;
class QMenu;
class SetN;

class OutBoxClient : public QWidget,
                     public CommandTarget,
                     public AcceleratorTarget,
                     public ListIterator,
                     public ListPainter,
                     public BrowseHeaderMsgHandler,
                     public OutBoxView {
 public:
  // The Date column shares the article list's date format; the application
  // installs it.  Without one the short date and time of the locale serve.
  using DateFormatSource = std::function<DateFmtSpec()>;
  static void SetDateFormatSource(DateFormatSource source);

  // The pictures of the Status column: the first shows a failed send (0)
  // of a held or queued message or a sent one (1), the second a queued
  // message (0) or one being sent (1); -1 shows nothing.
  static std::array<int, 2> StateIcons(const OutBoxItem& item);

  explicit OutBoxClient(QWidget* parent);
  ~OutBoxClient() override;

  HeaderWin* Header() const { return header_; }
  ListBrowser* List() const { return list_; }
  const std::string& FindText() const { return findText_; }
  // The pop-up menu shown last, while it is open.
  QMenu* PopupMenu() const;

  // The settings that change the look of the list (the time zone, the list
  // colours and fonts) were changed.
  void SettingsChanged(const SetN& changed);
  // The locale's formats may have changed.
  void IntlChanged();

  // The commands.
  void CmOpenMessage();
  void CmDeleteMessages();
  void CmFind();
  void CmFindNext();
  // Searches from the row after the caret (from the first row when asked);
  // a match becomes the caret and the only selected row.  True when found;
  // a miss has told the user.
  bool FindFrom(bool fromStart, const std::string& text);

  // OutBoxView.
  void Update(std::int16_t hint, std::int16_t sub, HintArg arg) override;

  // ListIterator.
  std::int32_t GetCount() override;
  bool RowAction(std::uint16_t code, std::uint16_t keyFlags, std::int32_t row,
                 const QPoint& point) override;

  // ListPainter.
  void PaintRow(QPainter& dc, const QPalette& palette, const ListRow& row) override;
  void AdjustRowHeight(QPaintDevice* device, int& rowHeight, int normalHeight,
                       int boldHeight) override;

  // BrowseHeaderMsgHandler.
  void ColumnClicked(std::int16_t) override {}
  void ColumnsChanged() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void AddCommands();
  void AddAccelerators();
  void LoadColours();
  void RecomputeColumns();
  void ShowPopupMenu(const QPoint& listPoint);
  bool HasCaretRow();
  std::string FormatDate(std::uint32_t time) const;

  HeaderWin* header_ = nullptr;
  ListBrowser* list_ = nullptr;
  IconRow icons_;
  std::vector<int> columnX_;  // the columns' left edges in the list's pixels
  std::string findText_;
  QColor normalColour_;
  QColor unreadColour_;
  QColor selectedUnreadColour_;
  DateFmtSpec dateFormat_;
};
