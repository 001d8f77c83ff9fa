// The large text control under real key and mouse events: wrapping and
// quoted lines, selection, the clipboard, typing, and its commands.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QWheelEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>

#include "database/text/TextBuf.h"
#include "foundation/ParamTable.h"
#include "foundation/XError.h"
#include "platform/ClipboardHost.h"
#include "support/DialogTestKit.h"
#include "support/TempDir.h"
#include "toolkit/BigEdit.h"
#include "toolkit/CommandChain.h"
#include "toolkit/FileOpenHook.h"

namespace {

using namespace testkit;

// Keeps what would have been shown instead of opening a modal box, which would hold up the test
// until someone closed it. The answer is IDOK at once, and tests read the boxes afterwards in the
// order they came.
class BoxRecorder : public MessageBoxHost {
 public:
  Owner ActiveOwner() override { return nullptr; }
  std::string OwnerTitle(Owner) override { return {}; }
  int Show(Owner, unsigned flags, const std::string& caption, const std::string& text) override {
    boxes.push_back({flags, caption, text});
    return IDOK;
  }
  struct Box {
    unsigned flags;
    std::string caption;
    std::string text;
  };
  std::vector<Box> boxes;
};

// Goes through the same host as the control, so a test sees what Ctrl+C really left there. The
// host is opened before reading and closed again, so that the control can open it for the next
// command.
std::string Clipboard() {
  std::string text;
  ClipboardHost& host = GetClipboardHost();
  host.Open(nullptr);
  host.GetText(text);
  host.Close();
  return text;
}

// Empties the clipboard before setting it, so that nothing copied earlier remains beside the new
// text.
void SetClipboard(const std::string& text) {
  ClipboardHost& host = GetClipboardHost();
  host.Open(nullptr);
  host.Empty();
  host.SetText(text);
  host.Close();
}

// Runs one control in a real window over a buffer the fixture owns. The control edits that buffer
// in place, so a test acts through events and then compares Text(), the caret and the selection.
class BigEditTest : public testing::Test {
 protected:
  // Settings are opened in a temporary directory, so a URL pattern or page-down mode set by one
  // test does not reach the next one or the user's own settings.
  void SetUp() override {
    InstallMessageBoxHost(&recorder);
    ParamTable::ResetForTesting();
    ParamTable::Open(settingsDir.Path().c_str());
  }
  // The hook goes first because test lambdas capture locals by reference, and those are gone by
  // now. The window has to be deleted before the fixture's buffer, which the control points to,
  // and the recorder is taken out before it dies with the fixture.
  void TearDown() override {
    SetFileOpenHook({});
    delete window;
    DeleteTopLevelWidgets();
    InstallMessageBoxHost(nullptr);
    ParamTable::ResetForTesting();
  }

  // Builds buffer, window and control afresh. With wrap false and wrapColumn 0, lines break at
  // line ends alone. A second call in one test must come after deleting the old window, since the
  // first assignment here frees the buffer the old control still uses.
  BigEdit* Make(const std::string& body, bool readOnly, bool wrap = false, int wrapColumn = 0,
                QSize size = QSize(420, 300)) {
    text = std::make_unique<TextBuf>();
    text->Clear();
    text->Append(body.data(), static_cast<std::uint32_t>(body.size()));
    // Reset after filling, so that IsModified() later tells of edits made through the control and
    // not of this setup.
    text->SetModified(false);
    window = new QWidget;
    auto* box = new QVBoxLayout(window);
    box->setContentsMargins(0, 0, 0, 0);
    BigEdit::Appearance look;
    look.wrapColumn = wrapColumn;
    look.normalColour = MakeColor(0, 0, 0);
    look.quotedColour = MakeColor(0, 0, 160);
    edit = new BigEdit(window, readOnly, wrap, look);
    box->addWidget(edit);
    edit->SetText(text.get());
    window->resize(size);
    window->show();
    window->activateWindow();
    edit->setFocus();
    // Tests measure rows, widths and focus straight away, so the events from showing, resizing and
    // focusing have to be handled first.
    Pump();
    return edit;
  }

  std::string Text() const { return std::string(text->Text()); }

  // The middle of the row at the column's left edge, in the text area.
  QPoint PointOf(std::int32_t line, std::int32_t column) const {
    const int x = edit->LeftMargin() + edit->Layout().XOfColumn(*text, line, column) -
                  edit->HorizontalOffset();
    const int y = (line - edit->TopLine()) * edit->LineHeight() + edit->LineHeight() / 2;
    return {x, y};
  }

  // A mouse event at a point of the viewport, sent to the window as the
  // window system would.
  void Mouse(QEvent::Type type, QPoint point, Qt::MouseButtons buttons,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* view = edit->viewport();
    // The event goes to the top-level window, so its local position must be in window coordinates.
    // Qt then finds the child under it, as it does for a real mouse.
    const QPointF local = view->mapTo(window, QPointF(point));
    const QPointF global = view->mapToGlobal(QPointF(point));
    // By Qt's convention a move names no button of its own; the buttons held are passed apart from
    // it.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, local, global, button, buttons, modifiers);
    QCoreApplication::sendEvent(WindowOf(window), &event);
  }
  void Press(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
    Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, m);
  }
  // The left button is reported as held, which is what makes this a drag and not a plain hover.
  void Drag(QPoint p) { Mouse(QEvent::MouseMove, p, Qt::LeftButton); }
  // The held buttons are those after the event, hence none.
  void Release(QPoint p) { Mouse(QEvent::MouseButtonRelease, p, Qt::NoButton); }
  void ClickAt(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
    Press(p, m);
    Release(p);
  }

  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1) {
    for (int i = 0; i < times; ++i) SendKey(edit, key, modifiers);
  }
  void Ctrl(int key) { SendKey(edit, key, Qt::ControlModifier); }
  void TypeText(const QString& s) { Type(edit, s); }

  TempDir settingsDir;
  BoxRecorder recorder;
  // The control keeps a pointer to this, so it must outlive window.
  std::unique_ptr<TextBuf> text;
  // Owns edit as its Qt parent. TearDown deletes whatever is here, so a test that deletes it
  // midway sets it to null.
  QWidget* window = nullptr;
  BigEdit* edit = nullptr;
};

TEST_F(BigEditTest, WrapsAtTheColumnExceptQuotedLinesAndColoursThem) {
  Make("> a quoted line that is longer than twenty\r\nplain text that is longer than twenty\r\n",
       false, false, 20);
  const BigEditLayout& lines = edit->Layout();
  // The quoted line stays one row of 42 although the column is 20, and the plain line makes two.
  // The final CR LF starts no fourth row.
  ASSERT_EQ(lines.LineCount(), 3);
  EXPECT_EQ(lines.LineLength(*text, 0), 42);
  EXPECT_EQ(edit->RowColour(0), QColor(0, 0, 160));
  // The plain line starts at 44, which is 42 bytes and a CR LF. Its first row ends after 19,
  // because "longer" would run past column 20.
  EXPECT_EQ(lines.LineStart(2), 44u + 19u);  // "plain text that is " is 19 bytes
  EXPECT_EQ(edit->RowColour(1), QColor(0, 0, 0));

  // With word wrap a quoted line wraps at the window, and all its rows keep
  // the quoted colour.
  edit->SetWordWrap(true);
  // Narrow enough that the quoted line needs several rows. Row 1 is then its second row, which has
  // no ">" of its own but still counts as quoted.
  window->resize(200, 300);
  Pump();
  ASSERT_GT(lines.LineCount(), 3);
  EXPECT_TRUE(lines.IsQuotedLine(1));
  EXPECT_EQ(edit->RowColour(1), QColor(0, 0, 160));
  // A row keeps the blank it wrapped at, and that blank may stick out past the edge, so one
  // blank's width is taken off before comparing.
  for (std::int32_t i = 0; i < lines.LineCount(); ++i)
    EXPECT_LE(edit->Layout().XOfColumn(*text, i, lines.LineLength(*text, i)) -
                  edit->Layout().CharWidth(' '),
              edit->viewport()->width()) << i;
}

TEST_F(BigEditTest, TheMouseSelectsByPressDragAndShiftClick) {
  Make("first line\r\nsecond line\r\nthird\r\n", true);
  QWidget* view = edit->viewport();
  // Focus is taken away so that the later check proves the press itself brings it back.
  edit->clearFocus();
  Press(PointOf(0, 6));
  Drag(PointOf(1, 6));
  Release(PointOf(1, 6));
  // The drag runs from before "line" to after "second", and the line end between them is part of
  // the selection as CR LF.
  EXPECT_EQ(edit->SelectedText(), "line\r\nsecond");
  EXPECT_TRUE(edit->hasFocus());

  ClickAt(PointOf(2, 3), Qt::ShiftModifier);
  EXPECT_EQ(edit->SelectedText(), "line\r\nsecond line\r\nthi");
  // Below the text: the end of the last line.
  ClickAt(QPoint(5, view->height() - 2));
  // The x of 5 pixels lies near the left edge, but below the last row it does not count: the caret
  // goes to column 5, after "third".
  EXPECT_EQ(edit->Caret(), (BigEditPos{2, 5}));
  EXPECT_FALSE(edit->HasSelection());
}

TEST_F(BigEditTest, TheKeysMoveAndExtendTheCaret) {
  Make("one two\r\nthree\r\nfour\r\n", false);
  Key(Qt::Key_Right, Qt::ShiftModifier, 3);
  EXPECT_EQ(edit->SelectedText(), "one");
  // The active end moves on while the anchor stays at column 0, so the selection grows from "one"
  // by the blank.
  Key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(edit->SelectedText(), "one ");  // to the start of the next word
  Key(Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(edit->SelectedText(), "one two");
  Key(Qt::Key_Right);  // end of a line: the start of the next
  EXPECT_EQ(edit->Caret(), (BigEditPos{1, 0}));
  EXPECT_FALSE(edit->HasSelection());
  // From column 0 the caret steps back over the whole CR LF to column 7, after "one two".
  Key(Qt::Key_Left);
  EXPECT_EQ(edit->Caret(), (BigEditPos{0, 7}));
  Key(Qt::Key_Down);  // "three" is shorter
  EXPECT_EQ(edit->Caret(), (BigEditPos{1, 5}));
  Key(Qt::Key_Up);  // nearest the pixel position, not the column
  EXPECT_EQ(edit->Caret().line, 0);
  // Up aims at the x where the caret stood after "three", not at the column 7 it came from. No
  // column of "one two" need lie exactly there, so a difference of one letter's width is allowed.
  EXPECT_LE(std::abs(edit->CaretX() - edit->Layout().XOfColumn(*text, 1, 5)),
            edit->Layout().CharWidth('w'));
  Key(Qt::Key_End, Qt::ControlModifier);
  // The end of the text is after "four", before the final CR LF.
  EXPECT_EQ(edit->Caret(), (BigEditPos{2, 4}));
  Key(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
  // The caret is now ahead of the anchor, and the text still comes out in reading order.
  EXPECT_EQ(edit->SelectedText(), "one two\r\nthree\r\nfour");
}

TEST_F(BigEditTest, TypingBackspaceAndEnterEditTheText) {
  Make("ab\r\ncd\r\n", false);
  Key(Qt::Key_Down);
  TypeText("x");
  EXPECT_EQ(Text(), "ab\r\nxcd\r\n");
  Key(Qt::Key_Home);
  // One Backspace at column 0 takes both CR and LF, leaving the caret at column 2 where the lines
  // met.
  Key(Qt::Key_Backspace);  // joins the lines
  EXPECT_EQ(Text(), "abxcd\r\n");
  EXPECT_EQ(edit->Caret(), (BigEditPos{0, 2}));
  // Return puts in CR LF, and Tab types a tab character instead of moving the focus.
  Key(Qt::Key_Return);
  Key(Qt::Key_Tab);
  EXPECT_EQ(Text(), "ab\r\n\txcd\r\n");
  EXPECT_EQ(edit->Caret(), (BigEditPos{1, 1}));
  EXPECT_TRUE(text->IsModified());
  // Typed text is kept as Windows-1252.
  TypeText(QString::fromUtf8("\xc3\xa9"));
  // The two UTF-8 bytes are one character for Qt and become the single byte E9 in the buffer.
  EXPECT_EQ(Text(), "ab\r\n\t\xe9xcd\r\n");
}

TEST_F(BigEditTest, TypingIntoATextWithoutItsLineEndKeepsTheOrder) {
  Make("", false);
  text->Clear();
  // The buffer was emptied behind the control's back, so it is handed over again for the layout
  // and caret to match it. With no CR LF in it, the caret must still advance with the typing: if
  // it stayed at column 0, the letters would come out reversed.
  edit->SetText(text.get());
  TypeText("abc");
  EXPECT_EQ(Text(), "abc");
  EXPECT_EQ(edit->Caret(), (BigEditPos{0, 3}));
}

TEST_F(BigEditTest, BackspaceAtAWrappedLineRemovesTheBlankItWrappedAt) {
  Make("aaaa bbbb\r\n", false, false, 5);
  // The rows are "aaaa " and "bbbb". No line end lies between them, so Backspace at the start of
  // the second deletes the byte before it, which is the blank.
  ASSERT_EQ(edit->LineCount(), 2);
  Key(Qt::Key_Down);
  Key(Qt::Key_Home);
  Key(Qt::Key_Backspace);
  EXPECT_EQ(Text(), "aaaabbbb\r\n");
}

TEST_F(BigEditTest, CutCopyAndPasteGoThroughTheClipboard) {
  Make("alpha beta\r\n", false);
  Key(Qt::Key_Right, Qt::ShiftModifier, 5);
  Ctrl(Qt::Key_C);
  EXPECT_EQ(Clipboard(), "alpha");
  // Copying left the selection as it was, so Ctrl+X cuts the same five letters.
  Ctrl(Qt::Key_X);
  EXPECT_EQ(Text(), " beta\r\n");
  Key(Qt::Key_End);
  Ctrl(Qt::Key_V);
  EXPECT_EQ(Text(), " betaalpha\r\n");
  // A bare line feed from the clipboard is stored as CR LF, and the caret ends after the pasted
  // "lines", at column 5 of the new row.
  SetClipboard("two\nlines");
  Key(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(Text(), " betaalphatwo\r\nlines\r\n");
  EXPECT_EQ(edit->Caret(), (BigEditPos{1, 5}));
}

TEST_F(BigEditTest, TheReadOnlyViewerCopiesButNeverEdits) {
  Make("read only text\r\n", true);
  Key(Qt::Key_Right, Qt::ShiftModifier);  // scrolls instead
  EXPECT_FALSE(edit->HasSelection());
  Ctrl(Qt::Key_A);
  // Everything stays selected from here on, so a key that edited after all would visibly change
  // the text compared below.
  Ctrl(Qt::Key_C);
  EXPECT_EQ(Clipboard(), "read only text");
  Ctrl(Qt::Key_X);
  TypeText("z");
  Key(Qt::Key_Delete);
  SetClipboard("pasted");
  Ctrl(Qt::Key_V);
  EXPECT_EQ(Text(), "read only text\r\n");
  EXPECT_FALSE(text->IsModified());
}

TEST_F(BigEditTest, CommandsAreEnabledAsTheControlStands) {
  Make("\r\n", false);
  // The lambda reads the member edit at the time of the call, so after the second Make it asks the
  // new control.
  auto enabled = [&](int id) { return CommandChain::Query(id, edit).IsEnabled(); };
  EXPECT_FALSE(enabled(CM_UNDO));
  EXPECT_FALSE(enabled(CM_CUT));
  EXPECT_FALSE(enabled(CM_COPY));
  EXPECT_TRUE(enabled(CM_PASTE));
  // Delete needs no selection, since it can also act at the caret, whereas Cut and Copy do need
  // one.
  EXPECT_TRUE(enabled(CM_DELETE));
  EXPECT_TRUE(enabled(CM_SELECT_ALL));
  EXPECT_FALSE(enabled(CM_ROT13));
  EXPECT_TRUE(enabled(CM_INSERT_TEXT_FILE));
  EXPECT_FALSE(enabled(CM_FIND));  // only the final CR LF
  EXPECT_FALSE(enabled(CM_FIND_NEXT));
  EXPECT_TRUE(enabled(CM_COPY_URL));
  // Find on such a text does nothing; Find Next before any Find does nothing.
  Ctrl(Qt::Key_F);
  Ctrl(Qt::Key_G);
  EXPECT_TRUE(recorder.boxes.empty());

  // The old control must go before Make replaces the buffer it points to.
  delete window;
  window = nullptr;
  Make("some text\r\n", true);
  Ctrl(Qt::Key_A);
  EXPECT_FALSE(enabled(CM_CUT));
  EXPECT_TRUE(enabled(CM_COPY));
  EXPECT_FALSE(enabled(CM_PASTE));
  EXPECT_FALSE(enabled(CM_INSERT_TEXT_FILE));
  // ROT13 wants a selection and, unlike Cut and Paste, is offered in the read-only viewer too.
  EXPECT_TRUE(enabled(CM_ROT13));
  EXPECT_TRUE(enabled(CM_FIND));
  EXPECT_TRUE(CommandChain::Execute(CM_COPY, edit));
  EXPECT_EQ(Clipboard(), "some text");
}

// The Edit menu's Delete and Ctrl+Del of the main window send Clear.
TEST_F(BigEditTest, ClearDeletesTheSelectionLikeDeleteAndNeverInTheViewer) {
  Make("some text\r\n", false);
  // Covers "some " with its blank, so that "text" remains.
  edit->SelectRange(0, 5);
  ASSERT_TRUE(CommandChain::Query(CM_CLEAR, edit).IsEnabled());
  EXPECT_TRUE(CommandChain::Execute(CM_CLEAR, edit));
  EXPECT_EQ(Text(), "text\r\n");

  delete window;
  window = nullptr;
  Make("some text\r\n", true);
  edit->SelectRange(0, 5);
  EXPECT_FALSE(CommandChain::Query(CM_CLEAR, edit).IsEnabled());
}

TEST_F(BigEditTest, Rot13TwiceRestoresTheTextAndKeepsTheSelection) {
  Make("Hello, World \xe9!\r\n", true);
  Ctrl(Qt::Key_A);
  Ctrl(Qt::Key_R);
  // Letters move 13 places, so H becomes U and keeps its case; punctuation and the byte E9 stay. A
  // second turn makes 26 places, which is the start again. It works only because the selection
  // survives the first.
  EXPECT_EQ(Text(), "Uryyb, Jbeyq \xe9!\r\n");
  EXPECT_EQ(edit->SelectedText(), "Uryyb, Jbeyq \xe9!");
  Ctrl(Qt::Key_R);
  EXPECT_EQ(Text(), "Hello, World \xe9!\r\n");
}

TEST_F(BigEditTest, SelectAllThenDeleteLeavesTheFinalLineEnd) {
  Make("line one\r\nline two\r\n", false);
  Ctrl(Qt::Key_A);
  // Select All stops before the final CR LF, which is why Delete leaves that line end behind.
  EXPECT_EQ(edit->SelectedText(), "line one\r\nline two");
  Key(Qt::Key_Delete);
  EXPECT_EQ(Text(), "\r\n");
  Key(Qt::Key_Delete);  // at the end of the last line: nothing
  EXPECT_EQ(Text(), "\r\n");
}

TEST_F(BigEditTest, FindIgnoresCaseAndFindNextStopsAtTheEnd) {
  Make("The fox. A FOX!\r\nfoxes\r\n", true);
  EXPECT_TRUE(edit->FindText(true, "FOX"));
  EXPECT_EQ(edit->Anchor(), (BigEditPos{0, 4}));
  // The match is selected as the text spells it, not as it was searched for.
  EXPECT_EQ(edit->SelectedText(), "fox");
  EXPECT_TRUE(CommandChain::Query(CM_FIND_NEXT, edit).IsEnabled());
  Ctrl(Qt::Key_G);
  EXPECT_EQ(edit->Anchor(), (BigEditPos{0, 11}));
  Ctrl(Qt::Key_G);
  // "foxes" counts, so a match may be part of a longer word.
  EXPECT_EQ(edit->Anchor(), (BigEditPos{1, 0}));
  Ctrl(Qt::Key_G);  // no wrap to the start
  EXPECT_EQ(edit->Anchor(), (BigEditPos{1, 0}));
  // A failed search leaves the last match in place and tells the user once, quoting the search
  // text as given.
  ASSERT_EQ(recorder.boxes.size(), 1u);
  EXPECT_EQ(recorder.boxes[0].caption, "Find");
  EXPECT_EQ(recorder.boxes[0].text, "Unable to find \"FOX\".");
}

TEST_F(BigEditTest, TheFindDialogSearchesAndClosesOnAMatch) {
  Make("one Two three two\r\n", true);
  bool ran = false;
  // Queued before Ctrl+F because that key does not return until the dialog closes; the timer fires
  // inside the dialog's own event loop. An ASSERT here leaves just the lambda, so ran shows that
  // it got to its end.
  QTimer::singleShot(0, [&] {
    Pump();
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Find");
    Type(dialog, "TWO");
    SendKey(dialog, Qt::Key_Return);  // Find First
    ran = true;
  });
  Ctrl(Qt::Key_F);
  EXPECT_TRUE(ran);
  // "Two" starts at column 4. The second search goes on from there and finds "two" at column 14.
  EXPECT_EQ(edit->Anchor(), (BigEditPos{0, 4}));
  EXPECT_EQ(edit->SearchText(), "TWO");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  // The next time the dialog opens with the last text; Find Next goes on
  // from the caret.
  QTimer::singleShot(0, [&] {
    Pump();
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLineEdit*>()->text(), "TWO");
    // The label is compared with its mnemonic mark, so "&" has to stand where the dialog puts it.
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
      if (button->text() == "Find &Next") Click(button);
  });
  Ctrl(Qt::Key_F);
  EXPECT_EQ(edit->Anchor(), (BigEditPos{0, 14}));
}

TEST_F(BigEditTest, CopyUrlTakesTheNextAddressWithoutTrailingPunctuation) {
  Make("See (http://example.com/a/b). Or ftp://files.example.org/pub.\r\n", true);
  Ctrl(Qt::Key_U);
  EXPECT_EQ(Clipboard(), "http://example.com/a/b");
  EXPECT_EQ(edit->SelectedText(), "http://example.com/a/b");
  // The first address is still selected, and the search goes on behind it. The closing bracket and
  // the full stops are left off both addresses.
  Ctrl(Qt::Key_U);
  EXPECT_EQ(Clipboard(), "ftp://files.example.org/pub");
  Ctrl(Qt::Key_U);
  ASSERT_EQ(recorder.boxes.size(), 1u);
  EXPECT_EQ(recorder.boxes[0].caption, "Copy URL");
  EXPECT_EQ(recorder.boxes[0].text, "Unable to find a URL.");
  EXPECT_EQ(recorder.boxes[0].flags & MB_ICONMASK, 0u);
  // A search that finds nothing keeps the previous selection.
  EXPECT_EQ(edit->SelectedText(), "ftp://files.example.org/pub");

  // The pattern is 505 characters long and the message quotes its first 400: the five of "*http"
  // and 395 of the x's.
  ParamTable::SetString(kParamArticleURLPattern, "*http" + std::string(500, 'x'));
  CommandChain::Execute(CM_COPY_URL, edit);
  ASSERT_EQ(recorder.boxes.size(), 2u);
  EXPECT_EQ(recorder.boxes[1].text,
            "The URL Pattern \"*http" + std::string(395, 'x') + "\" is invalid.");
}

// Makes n numbered lines. As a final CR LF starts no row, Lines(60) gives rows 0 to 59.
std::string Lines(int n) {
  std::string body;
  for (int i = 0; i < n; ++i) body += "line " + std::to_string(i) + "\r\n";
  return body;
}

TEST_F(BigEditTest, DraggingAboveTheWindowScrollsUpWhileTheButtonIsHeld) {
  Make(Lines(60), true);
  edit->ScrollTo(20);
  Press(PointOf(22, 2));
  Drag(QPoint(10, -5));  // above the window, then held still
  // The move may scroll by itself, so the count starts after it. Three further lines must then
  // come without another mouse event.
  const std::int32_t afterMove = edit->TopLine();
  // The time limit ends the loop if nothing scrolls, so the test fails instead of hanging.
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 300 && edit->TopLine() > afterMove - 3) QApplication::processEvents();
  EXPECT_LE(edit->TopLine(), afterMove - 3);
  // The caret follows the top row as it scrolls, while the anchor stays where the button went
  // down.
  EXPECT_EQ(edit->Caret().line, edit->TopLine());
  EXPECT_EQ(edit->Anchor(), (BigEditPos{22, 2}));
  Release(QPoint(10, -5));
  // Events are handled for 50 ms more, and an unchanged top line shows that the release ended the
  // scrolling.
  const std::int32_t released = edit->TopLine();
  QElapsedTimer idle;
  idle.start();
  while (idle.elapsed() < 50) QApplication::processEvents();
  EXPECT_EQ(edit->TopLine(), released);
}

TEST_F(BigEditTest, TheViewerScrollsByKeysWheelAndScrollBar) {
  Make(Lines(60), true);
  // A page is one row less than fits, so one row of the old view stays visible.
  const std::int32_t page = edit->VisibleRows() - 1;
  ASSERT_GT(page, 2);
  Key(Qt::Key_PageDown);
  EXPECT_EQ(edit->TopLine(), page);
  Key(Qt::Key_Down);
  EXPECT_EQ(edit->TopLine(), page + 1);
  EXPECT_EQ(edit->Caret(), (BigEditPos{0, 0}));  // the keys scroll, the caret stays
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(edit->TopLine(), 60 - edit->VisibleRows());
  // The bar's value is a percentage of the last line's number, rounded down. With 15 visible rows
  // the top line is 45, and 4500 / 59 gives 76.
  EXPECT_EQ(edit->verticalScrollBar()->value(), (60 - edit->VisibleRows()) * 100 / 59);
  Key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(edit->TopLine(), 0);

  auto wheel = [&](int dy) {
    // The pixel delta is left empty, so the control has to work from the angle, where 120 is one
    // notch.
    QWheelEvent event(QPointF(20, 20), edit->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
                      QPoint(0, dy), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(edit->viewport(), &event);
  };
  wheel(-120);  // one notch: three lines
  EXPECT_EQ(edit->TopLine(), 3);
  // Half a notch moves nothing yet but is remembered; the next half makes it 120 and scrolls three
  // lines.
  wheel(60);
  EXPECT_EQ(edit->TopLine(), 3);
  wheel(60);  // half notches add up
  EXPECT_EQ(edit->TopLine(), 0);
  wheel(-120);
  EXPECT_EQ(edit->TopLine(), 3);
  edit->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(edit->TopLine(), 4);
  edit->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(edit->TopLine(), 0);

  // With Article/PageDownMode on, Page Down at the end does nothing.
  Key(Qt::Key_End, Qt::ControlModifier);
  // Ctrl+End leaves the top at 60 minus the visible rows. A page of one row less brings it to 59,
  // with the last line alone at the top.
  Key(Qt::Key_PageDown);
  EXPECT_EQ(edit->TopLine(), 59);
  // Set while the control exists, so the mode must be read when the key comes.
  ParamTable::SetInt(kParamArticlePageDownMode, 1);
  Key(Qt::Key_End, Qt::ControlModifier);
  Key(Qt::Key_PageDown);
  EXPECT_EQ(edit->TopLine(), 60 - edit->VisibleRows());
}

TEST_F(BigEditTest, APopUpMenuKeepsTheSelectionShown) {
  Make("selected words\r\n", true);
  Ctrl(Qt::Key_A);
  const QImage shown = edit->viewport()->grab().toImage();
  auto highlighted = [&](const QImage& image) {
    const QRgb highlight = edit->palette().color(QPalette::Highlight).rgb();
    // One pixel of the exact colour is enough, since letters cover part of this row of pixels.
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, edit->LineHeight() / 2) == highlight) return true;
    return false;
  };
  EXPECT_TRUE(highlighted(shown));
  // Sent by hand, so the widget does not really lose the focus: the reason in the event is what
  // tells the control whether to go on showing the selection.
  QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
  QCoreApplication::sendEvent(edit, &popup);
  EXPECT_TRUE(highlighted(edit->viewport()->grab().toImage()));
  QFocusEvent away(QEvent::FocusOut, Qt::OtherFocusReason);
  QCoreApplication::sendEvent(edit, &away);
  EXPECT_FALSE(highlighted(edit->viewport()->grab().toImage()));
}

TEST_F(BigEditTest, PagingMovesAtLeastOneLineWhenNoRowIsFullyVisible) {
  std::string body;
  for (int i = 0; i < 20; ++i) body += "line\r\n";
  Make(body, false);
  // The difference of the two heights is what surrounds the viewport, so the viewport itself ends
  // up half a row high.
  edit->setFixedHeight(edit->height() - edit->viewport()->height() + edit->LineHeight() / 2);
  Pump();
  ASSERT_EQ(edit->VisibleRows(), 0);
  // One row less than zero visible rows would be a page of -1, so the step has to be held at one
  // line at least.
  Key(Qt::Key_PageDown);
  EXPECT_EQ(edit->Caret().line, 1);
  EXPECT_EQ(edit->TopLine(), 1);
  Key(Qt::Key_PageUp);
  EXPECT_EQ(edit->Caret().line, 0);
  EXPECT_EQ(edit->TopLine(), 0);
}

TEST_F(BigEditTest, EndReachesTheEndOfALineLongerThanSixteenBits) {
  Make(std::string(40000, 'x') + "\r\nshort\r\n", false);
  Key(Qt::Key_End);
  EXPECT_EQ(edit->Caret(), (BigEditPos{0, 40000}));
  // Positions beyond 32767 do not fit a signed 16-bit number: column 40000 would turn into -25536.
  EXPECT_GT(edit->CaretX(), 0x7FFF);
  EXPECT_GT(edit->HorizontalOffset(), 0x7FFF);
  Key(Qt::Key_Home);
  EXPECT_EQ(edit->Caret(), (BigEditPos{0, 0}));
  EXPECT_EQ(edit->HorizontalOffset(), 0);
}

TEST_F(BigEditTest, InsertTextFileAsksForATextFileAndInsertsItWithCrLf) {
  TempDir dir;
  const std::string file = dir.File("notes.txt");
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // control reads it.
  std::ofstream(file) << "one\ntwo\n";
  FileOpenRequest asked;
  // Answers in place of a dialog and keeps the request, so that its title, filter and parent can
  // be checked later.
  SetFileOpenHook([&](const FileOpenRequest& request) {
    asked = request;
    return std::optional<std::string>(file);
  });
  Make("start\r\nend\r\n", false);
  Key(Qt::Key_Down);
  CommandChain::Execute(CM_INSERT_TEXT_FILE, edit);
  EXPECT_EQ(Text(), "start\r\none\r\ntwo\r\nend\r\n");
  EXPECT_EQ(edit->Caret(), (BigEditPos{3, 0}));
  EXPECT_EQ(asked.title, "Insert Text File");
  EXPECT_EQ(asked.helpId, 20646);
  EXPECT_EQ(asked.filter, "Text Files (*.txt)|*.txt|All Files (*.*)|*.*|");
  EXPECT_EQ(asked.settingIndex, kParamDirectoriesFiles);
  EXPECT_EQ(asked.flags, 0x101Cu);
  EXPECT_EQ(asked.parent, edit);

  // Cancel changes nothing.
  SetFileOpenHook([](const FileOpenRequest&) { return std::optional<std::string>(); });
  CommandChain::Execute(CM_INSERT_TEXT_FILE, edit);
  EXPECT_EQ(Text(), "start\r\none\r\ntwo\r\nend\r\n");
}

TEST_F(BigEditTest, InsertTextFileRefusesWhatIsNotARegularFile) {
  TempDir dir;
  const std::string fifo = dir.File("pipe.txt");
  // Opening a FIFO for reading normally waits for a writer, so it must be refused without such a
  // wait or the test would hang.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Too long for a file name, so it cannot be opened; the message then quotes just its first 400
  // characters.
  const std::string longName = dir.Path() + std::string(600, 'n') + ".txt";
  struct Case {
    std::string name;
    std::string message;
  } cases[] = {
      {fifo, "Unable to open file " + fifo + "."},
      {dir.Path(), "Unable to open file " + dir.Path() + "."},
      {dir.File("missing.txt"), "Unable to open file " + dir.File("missing.txt") + "."},
      {longName, "Unable to open file " + longName.substr(0, 400) + "."},
  };
  Make("keep\r\n", false);
  // An insertion would replace this selection. That the text survives shows the file is checked
  // before the selection is deleted.
  Ctrl(Qt::Key_A);
  for (const Case& c : cases) {
    SetFileOpenHook([&](const FileOpenRequest&) { return std::optional<std::string>(c.name); });
    try {
      CommandChain::Execute(CM_INSERT_TEXT_FILE, edit);
      ADD_FAILURE() << c.name << " was opened";
    } catch (const XError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
    EXPECT_EQ(Text(), "keep\r\n");  // the selection is not deleted either
    EXPECT_EQ(edit->SelectedText(), "keep");
  }
}

TEST_F(BigEditTest, AReadErrorLeavesTheSelectionDeletedAndShown) {
  // The kernel's memory file is a regular file whose first page cannot be read.
  if (::access("/proc/self/mem", R_OK) != 0) GTEST_SKIP() << "no /proc/self/mem to read";
  SetFileOpenHook([](const FileOpenRequest&) { return std::optional<std::string>("/proc/self/mem"); });
  Make("gone\r\n", false);
  Ctrl(Qt::Key_A);
  try {
    CommandChain::Execute(CM_INSERT_TEXT_FILE, edit);
    ADD_FAILURE() << "no read error";
  } catch (const XError& e) {
    EXPECT_STREQ(e.what(), "An error occurred reading the file.");
  }
  // Unlike a refused file, this one opened, and the selection was already deleted when reading
  // failed. The deletion stands, leaving the final CR LF and the caret at the start.
  EXPECT_EQ(Text(), "\r\n");
  EXPECT_EQ(edit->Caret(), (BigEditPos{0, 0}));
  EXPECT_FALSE(edit->HasSelection());
}

}  // namespace
