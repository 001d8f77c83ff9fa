// The outbox window over a real outbox in a temporary directory, inside an
// MDI area of the test's own: the list and its states, opening, deleting
// with its question, finding, and the column edges kept across windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "foundation/IniAccess.h"
#include "foundation/ParamTable.h"
#include "foundation/SetN.h"
#include "messages/support/OutBoxFixture.h"
#include "messages/windows/OutBoxClient.h"
#include "messages/windows/OutBoxColumns.h"
#include "messages/windows/OutBoxCommands.h"
#include "messages/windows/OutBoxWin.h"
#include "messages/OutgoingWriter.h"
#include "platform/Color.h"
#include "toolkit/CommandChain.h"
#include "toolkit/FDialog.h"
#include "toolkit/HeaderWin.h"
#include "toolkit/ListBrowser.h"
#include "toolkit/support/DialogTestKit.h"

namespace {

// Opens the real outbox window over messages that a test composes first, while the base class's
// scripted host records what the window asks to open. Keys and mouse events are sent to the list,
// then the outbox, the host and the message boxes are checked.
class OutBoxWinTest : public OutBoxTest {
 protected:
  void SetUp() override {
    OutBoxTest::SetUp();
    area = std::make_unique<QMdiArea>();
    area->resize(900, 400);
    area->show();
  }
  void TearDown() override {
    // The area goes first and takes the outbox window with it, while the outbox that the window
    // shows still exists. Remaining top-level widgets follow, and only then the base fixture.
    area.reset();
    testkit::DeleteTopLevelWidgets();
    OutBoxTest::TearDown();
  }

  OutBoxClient* Open() {
    sub = OpenOutBoxWin(area.get(), [this] { ++closedCount; });
    auto* win = static_cast<OutBoxWin*>(sub->widget());
    // Key sends its events to the list, and row colours depend on the focus too, so a test starts
    // with the list focused.
    win->Client()->List()->setFocus();
    testkit::Pump();
    return win->Client();
  }
  void CloseWindow() {
    sub->close();
    // Deferred deletions are not carried out by ordinary event processing at this level, so they
    // are forced here. Without this the closed window would still exist when the next one is
    // opened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    testkit::Pump();
  }
  // Asks along the command chain starting at the list, so the answer covers handlers further up
  // and not just the list's own.
  static bool Enabled(OutBoxClient* c, int id) { return CommandChain::Query(id, c->List()).IsEnabled(); }
  static void Key(OutBoxClient* c, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    testkit::SendKey(c->List(), key, mods);
    testkit::Pump();
  }

  std::unique_ptr<QMdiArea> area;
  // Becomes null by itself when the window is deleted, so it does not dangle after CloseWindow.
  QPointer<QMdiSubWindow> sub;
  int closedCount = 0;
};

// The Status column's pictures for every state a message can be in.
TEST(OutBoxStateIconsTest, EachStateShowsItsMarks) {
  struct Case {
    std::uint16_t state;
    std::uint16_t failed;
    // In this table the first mark is 0 for failed and 1 for sent, the second is 0 for queued and
    // 1 for being sent, and -1 leaves the place blank. A queued message that failed before shows
    // both, {0, 0}; one that is sent or being sent drops its failed mark.
    std::array<int, 2> icons;
  } cases[] = {
      {OUTBOX_HELD, 0, {-1, -1}},   {OUTBOX_HELD, 1, {0, -1}},  {OUTBOX_QUEUED, 0, {-1, 0}},
      {OUTBOX_QUEUED, 1, {0, 0}},   {OUTBOX_SENT, 0, {1, -1}},  {OUTBOX_SENT, 1, {1, -1}},
      {OUTBOX_SENDING, 1, {-1, 1}}, {OUTBOX_SENDING, 0, {-1, 1}},
  };
  for (const Case& c : cases) {
    OutBoxItem item;
    item.state = c.state;
    item.failed = c.failed;
    EXPECT_EQ(OutBoxClient::StateIcons(item), c.icons) << c.state << " " << c.failed;
  }
}

// Pixels of exactly that colour in one row of the list.
int CountColour(OutBoxClient* c, int row, QColor colour) {
  // Counts what is really painted. Blended edge pixels of the text do not match exactly, so
  // callers ask for zero or more than zero, not for a fixed number.
  const QImage image = c->List()->viewport()->grab().toImage();
  const int h = c->List()->RowHeight();
  int n = 0;
  // Leaves out the first and last pixel line of the row, so a neighbour's edge does not count.
  // With a row height of 20, row 1 covers y from 21 to 38. The list must not be scrolled, as rows
  // are counted from the top of the viewport.
  for (int y = row * h + 1; y < (row + 1) * h - 1; ++y)
    for (int x = 2; x < image.width() - 2; ++x)
      if (image.pixelColor(x, y) == colour) ++n;
  return n;
}

TEST_F(OutBoxWinTest, ListsEveryMessageWithItsStateColour) {
  // Two pure colours that share no component, so a pixel of one can't be taken for the other.
  ParamTable::SetColor(kParamColorsBrowserNormalColor, MakeColor(0, 0, 255));
  ParamTable::SetColor(kParamColorsBrowserUnreadColor, MakeColor(255, 0, 0));
  Compose(true, false, SAVE_SEND_LATER, "Queued mail");
  MsgView& failed = Compose(false, false, SAVE_SEND_NOW, "Failed post");
  // Compose returns a reference to the stored message, and the result is reported on it directly,
  // as no real task runs here.
  failed.RecordSendResult(SEND_FAILED, false);  // back to queued, marked failed
  Compose(false, false, SAVE_SEND_NOW, "Being sent");
  Compose(true, false, SAVE_KEEP, "Held");
  OutBoxClient* c = Open();
  c->List()->clearFocus();  // no highlight: the colours are the rows' own
  testkit::Pump();

  EXPECT_EQ(c->GetCachedCount(), 4);
  EXPECT_EQ(Box().GetItem(1).state, OUTBOX_QUEUED);
  EXPECT_EQ(Box().GetItem(1).failed, 1);
  EXPECT_EQ(Box().GetItem(2).state, OUTBOX_SENDING);
  const QColor red(255, 0, 0), blue(0, 0, 255);
  // Rows 0 and 1 are both queued, one fresh and one after a failure, and both use the unread
  // colour. Rows 2 and 3, being sent and held, use the normal one.
  for (int row : {0, 1}) {
    EXPECT_GT(CountColour(c, row, red), 0) << row;
    EXPECT_EQ(CountColour(c, row, blue), 0) << row;
  }
  for (int row : {2, 3}) {
    EXPECT_EQ(CountColour(c, row, red), 0) << row;
    EXPECT_GT(CountColour(c, row, blue), 0) << row;
  }

  // A colour changed in the settings shows at once.
  ParamTable::SetColor(kParamColorsBrowserUnreadColor, MakeColor(0, 160, 0));
  // The window is told which parameters changed; the new colour must then replace the old one in a
  // row that was already painted.
  SetN changed;
  changed.Add(kParamColorsBrowserUnreadColor);
  c->SettingsChanged(changed);
  testkit::Pump();
  EXPECT_GT(CountColour(c, 0, QColor(0, 160, 0)), 0);
  EXPECT_EQ(CountColour(c, 0, red), 0);

  // A message stored while the window is open joins the list.
  Compose(true, false, SAVE_KEEP, "Late");
  // The same client is asked again without reopening: the count went from 4 to 5 through the
  // outbox's own notice.
  EXPECT_EQ(c->GetCachedCount(), 5);
}

TEST_F(OutBoxWinTest, EnterDoubleClickAndTheMenuOpenTheCaretMessage) {
  Compose(true, false, SAVE_KEEP, "First");
  Compose(false, false, SAVE_KEEP, "Second");
  OutBoxClient* c = Open();
  // The caret starts on row 0, so one step down puts it on \"Second\".
  Key(c, Qt::Key_Down);
  Key(c, Qt::Key_Return);
  ASSERT_EQ(host.opened.size(), 1u);
  EXPECT_EQ(host.opened[0].subject, "Second");
  EXPECT_FALSE(host.opened[0].isMail);

  const int h = c->List()->RowHeight();
  const QPoint first(40, h / 2);
  // A double click arrives as press, release, double-click and release. The count of two opened
  // messages afterwards shows that the first press and release alone opened nothing.
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                            QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
    // A release reports no button as still held, while a press and a double click report the left
    // one.
    const bool down = type != QEvent::MouseButtonRelease;
    QMouseEvent event(type, first, c->List()->viewport()->mapToGlobal(first), Qt::LeftButton,
                      down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(c->List()->viewport(), &event);
  }
  testkit::Pump();
  ASSERT_EQ(host.opened.size(), 2u);
  EXPECT_EQ(host.opened[1].subject, "First");
  EXPECT_TRUE(host.opened[1].isMail);

  // A right click shows the pop-up menu whose first item opens the message.
  QTest::mouseClick(c->List()->viewport(), Qt::RightButton, {}, QPoint(40, h / 2));
  testkit::Pump();
  QMenu* menu = c->PopupMenu();
  ASSERT_NE(menu, nullptr);
  QList<QAction*> items;
  for (QAction* action : menu->actions())
    if (!action->isSeparator()) items.push_back(action);
  ASSERT_EQ(items.size(), 5);
  EXPECT_EQ(menu->title().toStdString(), "&Outbox");
  // Qt shows what follows the tab as the shortcut, in a column of its own.
  EXPECT_EQ(items[0]->text().toStdString(), "&Open Message\tEnter");
  menu->actions()[0]->trigger();
  menu->close();
  testkit::Pump();
  EXPECT_EQ(host.opened.size(), 3u);
}

TEST_F(OutBoxWinTest, DeleteAsksAndKeepsAMessageOpenInAWindow) {
  Compose(true, false, SAVE_KEEP, "One");
  MsgView& open = Compose(true, false, SAVE_KEEP, "Open");
  Compose(true, false, SAVE_KEEP, "Three");
  // Makes the host report this message as open in a window. It is known by its key, not by its
  // index, which changes as other messages are deleted.
  host.openKeys.insert(open.GetKey());
  OutBoxClient* c = Open();
  Key(c, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(c->GetSelectedCount(), 3u);

  boxes.Answer({IDNO});
  Key(c, Qt::Key_Delete);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Delete the selected message(s)?");
  // After No the outbox still has the three messages.
  EXPECT_EQ(Subjects().size(), 3u);

  boxes.Answer({IDYES});
  Key(c, Qt::Key_Delete);
  // Yes deletes two of the three selected messages; the one that is open in a window is passed
  // over.
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"Open"}));
  EXPECT_EQ(c->GetCachedCount(), 1);
}

TEST_F(OutBoxWinTest, FindMovesTheCaretAndTellsWhenNoMoreMatch) {
  OutBoxClient* empty = Open();
  // With no messages there is nothing to search, so both commands are off.
  EXPECT_FALSE(Enabled(empty, kCmOutBoxFind));
  EXPECT_FALSE(Enabled(empty, kCmOutBoxFindNext));
  CloseWindow();

  Compose(true, false, SAVE_KEEP, "Lunch");  // e-mails go to ann@example.com
  Compose(false, false, SAVE_KEEP, "Minutes");  // to alt.test
  Compose(true, false, SAVE_KEEP, "Dinner");
  OutBoxClient* c = Open();
  EXPECT_TRUE(Enabled(c, kCmOutBoxFind));
  EXPECT_FALSE(Enabled(c, kCmOutBoxFindNext));  // nothing searched yet

  // The dialog takes the text, searches from the row after the caret (the
  // destination counts, case ignored) and closes on a match.
  QString caption;
  // Queued before the key is sent, because the dialog is modal and Key does not return until it
  // has closed. An assertion that fails in here leaves only the lambda.
  QTimer::singleShot(0, [&] {
    testkit::Pump();
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    caption = dialog->windowTitle();
    testkit::Type(dialog, "EXAMPLE");
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
      if (b->text() == "Find &Next") testkit::Click(b);
  });
  Key(c, Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(caption.toStdString(), "Find Message");
  EXPECT_EQ(c->FindText(), "EXAMPLE");
  EXPECT_EQ(c->List()->GetCaret(), 2);
  EXPECT_EQ(c->GetSelectedCount(), 1u);

  Key(c, Qt::Key_G, Qt::ControlModifier);
  EXPECT_EQ(c->List()->GetCaret(), 2);
  // The repeated search starts after row 2 and finds nothing. It does not wrap round to row 0,
  // although that row matches, and the caret stays where it was.
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, "Find Message");
  EXPECT_EQ(boxes.Boxes()[0].text, "No more messages contain \"EXAMPLE\".");

  Key(c, Qt::Key_Home);
  // Lower case finds \"Minutes\" in row 1, this time by its subject.
  EXPECT_TRUE(c->FindFrom(false, "minutes"));
  EXPECT_EQ(c->List()->GetCaret(), 1);
}

// Hovers over the edge between two columns of the header, then drags it by
// dx pixels, as a user does.
void DragEdge(HeaderWin* header, int column, int dx) {
  // The events go to the window in the window's coordinates, so Qt picks the widget under the
  // pointer itself, as with a real mouse.
  auto mouse = [header](QEvent::Type type, int x, Qt::MouseButtons held) {
    const QPoint at(x, header->height() / 2);
    const QPointF local = header->mapTo(header->window(), at);
    const QPointF global = header->mapToGlobal(at);
    // A move has no button of its own; whether it is a drag shows only in the buttons held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, local, global, button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(testkit::WindowOf(header), &event);
  };
  const int x = header->GetColumnPixelPositions()[static_cast<std::size_t>(column)];
  // The first move has no button down and only puts the pointer over the edge; the drag is the
  // press and the second move after it.
  mouse(QEvent::MouseMove, x, {});
  mouse(QEvent::MouseButtonPress, x, Qt::LeftButton);
  mouse(QEvent::MouseMove, x + dx, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, x + dx, {});
  testkit::Pump();
}

TEST_F(OutBoxWinTest, ColumnEdgesDraggedSurviveReopening) {
  Compose(true, false, SAVE_KEEP, "Columns");
  OutBoxClient* c = Open();
  EXPECT_EQ(c->Header()->GetColumnPositions(), (std::vector<std::int16_t>{100, 500, 700}));
  // Edge 2 among the pixel positions is the second value of GetColumnPositions, the 500, so
  // pulling it 60 pixels to the right must raise that value.
  DragEdge(c->Header(), 2, 60);
  const std::vector<std::int16_t> dragged = c->Header()->GetColumnPositions();
  ASSERT_GT(dragged[1], 500);
  const std::string stored = IniReadString(kOutBoxColumnsSection, kOutBoxColumnsKey, "");
  // The edges are written as soon as the drag ends, before the window closes, as numbers joined by
  // commas; the starting edges would read 100,500,700.
  EXPECT_EQ(stored, std::to_string(dragged[0]) + "," + std::to_string(dragged[1]) + "," +
                        std::to_string(dragged[2]));
  CloseWindow();
  // The callback given at opening ran exactly once for the closed window.
  EXPECT_EQ(closedCount, 1);

  OutBoxClient* again = Open();
  EXPECT_EQ(again->Header()->GetColumnPositions(), dragged);
}

TEST_F(OutBoxWinTest, OpensMaximizedUnlessTheActiveChildIsNot) {
  OutBoxClient* c = Open();
  EXPECT_TRUE(sub->isMaximized());
  EXPECT_EQ(sub->windowTitle().toStdString(), "Out Box");
  (void)c;
  CloseWindow();

  QMdiSubWindow* other = area->addSubWindow(new QWidget);
  // A child that is active and not maximized makes the outbox window open at normal size too,
  // whereas in an empty area it opened maximized.
  other->showNormal();
  area->setActiveSubWindow(other);
  Open();
  EXPECT_FALSE(sub->isMaximized());
}

}  // namespace
