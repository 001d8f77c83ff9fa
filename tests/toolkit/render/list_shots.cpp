// The list browser with a selection and a caret (with and without the
// focus), and a column header over a list while an edge is dragged.
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>

#include "ControlShots.h"
#include "toolkit/HeaderMsgHandler.h"
#include "toolkit/HeaderWin.h"
#include "toolkit/ListBrowser.h"
#include "toolkit/ListIterator.h"
#include "toolkit/ListPainter.h"

namespace {

// Registers four pictures at program start: a focused list under a header, a list without header
// or focus, a header in the middle of a drag, and a one-column header alone. Pane joins model,
// painter, header and list, and the painter asks the header for its column edge while drawing, so
// the text follows the header. A shot's `make` builds the widget, and its `act`, run once the
// window is shown, sends the keys or mouse events that bring it into the wanted state. The model
// reports just a row count; the text is worked out from the row number.
class Rows : public ListIterator {
 public:
  std::int32_t GetCount() override { return 32000; }
};

// Two columns at the header's edges, as the panes draw them.
class ColumnPainter : public ListPainter {
 public:
  // Stays null in a pane without a header, and PaintRow then starts the second column at 120.
  HeaderWin* header = nullptr;
  void PaintRow(QPainter& dc, const QPalette& palette, const ListRow& row) override {
    dc.setFont(NormalFont());
    dc.setPen(TextColour(palette, row, NormalColour()));
    // drawText takes the baseline, not the top of the text. A row at 40 with an offset of 2 and an
    // ascent of 12 gives 54.
    const int baseline = row.rect.top() + NormalTextOffset() + dc.fontMetrics().ascent();
    const int second = header ? header->GetColumnPixelPositions()[1] : 120;
    dc.drawText(QPoint(4, baseline), QStringLiteral("Article %1").arg(row.row));
    dc.drawText(QPoint(second + 4, baseline),
                QStringLiteral("poster%1@example.org").arg(row.row % 97));
  }
};

class Handler : public BrowseHeaderMsgHandler {
 public:
  using BrowseHeaderMsgHandler::BrowseHeaderMsgHandler;
  // A click on a title does nothing here.
  void ColumnClicked(std::int16_t) override {}
};

// A pane: a header over a list; the model and painter live with it.
class Pane : public QWidget {
 public:
  explicit Pane(bool withHeader) : handler(this) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    list = new ListBrowser(this, &rows, &painter);
    if (withHeader) {
      header = new HeaderWin(this, list, &handler, 2, true, false);
      // Two columns share one edge, so one position is enough.
      const std::int16_t edges[] = {160};
      header->SetColumnPositions(edges);
      header->SetColumnTitle(0, "Subject");
      header->SetColumnTitle(1, "From");
      header->SetActive(true);
      painter.header = header;
      layout->addWidget(header);
    }
    layout->addWidget(list);
    // Focus given to the pane goes on to the list.
    setFocusProxy(list);
  }
  Rows rows;
  ColumnPainter painter;
  Handler handler;
  ListBrowser* list = nullptr;
  HeaderWin* header = nullptr;
};

void Select(Pane& pane) {
  pane.list->SetCaret(3, false);
  pane.list->setFocus();
  // Rows 3 to 5 and 8, the caret on 8.
  for (int key : {Qt::Key_Down, Qt::Key_Down}) {
    // Shift+Down twice stretches the selection from row 3 to row 5.
    QKeyEvent press(QEvent::KeyPress, key, Qt::ShiftModifier);
    QApplication::sendEvent(pane.list, &press);
  }
  for (int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Space}) {
    // Ctrl+Down three times moves the caret alone from 5 to 8, and Ctrl+Space then adds row 8.
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
    QApplication::sendEvent(pane.list, &press);
  }
}

// Call this after the window is shown, because windowHandle() is null before that. `held` is the
// button state after the event, and a move names no button of its own.
void Mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
  QPointF local = widget->mapTo(widget->window(), at);
  QPointF global = widget->mapToGlobal(at);
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, local, local, global, button, held, Qt::NoModifier);
  QApplication::sendEvent(widget->window()->windowHandle(), &event);
}

const bool added = [] {
  ControlShots::Add({"list_browser_selection", QSize(360, 220),
                     [] { return std::make_unique<Pane>(true); },
                     [](QWidget& w) {
                       // The window has to be active before Select sets the focus, or the list
                       // would be drawn without it.
                       w.activateWindow();
                       QApplication::processEvents();
                       Select(static_cast<Pane&>(w));
                     }});
  ControlShots::Add({"list_browser_unfocused", QSize(360, 220),
                     [] { return std::make_unique<Pane>(false); },
                     [](QWidget& w) {
                       auto& pane = static_cast<Pane&>(w);
                       Select(pane);
                       // Last, because Select itself gives the list the focus.
                       pane.list->clearFocus();
                     }});
  ControlShots::Add(
      {"header_mid_drag", QSize(360, 220), [] { return std::make_unique<Pane>(true); },
       [](QWidget& w) {
         auto& pane = static_cast<Pane&>(w);
         pane.activateWindow();
         QApplication::processEvents();
         const int edge = pane.header->GetColumnPixelPositions()[1];
         const int y = pane.header->height() / 2;
         Mouse(pane.header, QEvent::MouseMove, QPoint(edge, y), {});
         Mouse(pane.header, QEvent::MouseButtonPress, QPoint(edge, y), Qt::LeftButton);
         // No release follows, so the picture catches the edge still being dragged, 70 pixels to
         // the right.
         Mouse(pane.header, QEvent::MouseMove, QPoint(edge + 70, y), Qt::LeftButton);
       }});
  // The article pane's header: one column, not clickable, with the corner
  // mark of the active pane.
  ControlShots::Add({"header_corner_mark",
                     QSize(240, 40),
                     [] {
                       auto header =
                           std::make_unique<HeaderWin>(nullptr, nullptr, nullptr, 1, false, true);
                       header->SetColumnTitle(0, "Article");
                       header->SetActive(true);
                       return header;
                     },
                     {}});
  return true;
}();

}  // namespace
