// The large text control: a quoted article with a selection, and the
// message editor with its caret.
#include <QApplication>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "database/text/TextBuf.h"
#include "render/ControlShots.h"
#include "toolkit/BigEdit.h"

namespace {

// The texts live as long as the program: the shots are grabbed after the
// widgets are made.
TextBuf* TextOf(const std::string& body) {
  // The vector holds pointers, so when it grows the buffers themselves stay where they are and the
  // addresses already handed out remain valid.
  static std::vector<std::unique_ptr<TextBuf>> texts;
  auto* text = texts.emplace_back(std::make_unique<TextBuf>()).get();
  text->Clear();
  text->Append(body.data(), static_cast<std::uint32_t>(body.size()));
  return text;
}

// Returned by value, so MakeEditor() can set a wrap column on its own copy without changing the
// article's look.
BigEdit::Appearance Look() {
  BigEdit::Appearance look;
  look.normalColour = MakeColor(0, 0, 0);
  look.quotedColour = MakeColor(0, 0, 160);
  return look;
}

// The edit is a child of the window and goes with it. Its text does not: that belongs to the list
// in TextOf().
std::unique_ptr<QWidget> MakeArticle() {
  auto window = std::make_unique<QWidget>();
  auto* box = new QVBoxLayout(window.get());
  box->setContentsMargins(0, 0, 0, 0);
  auto* edit = new BigEdit(window.get(), true, true, Look());
  box->addWidget(edit);
  // The sample has one of each kind of line: single and double quoting, an empty line, a link,
  // tabs and a signature after "-- ".
  edit->SetText(TextOf(
      "Alice Example wrote:\r\n"
      "> The new release fixes the crash on start that several of us saw,\r\n"
      "> and it reads the old settings files without a complaint.\r\n"
      ">> Has anyone tried it with a large newsgroup yet?\r\n"
      "\r\n"
      "Yes: it opened a group of 30,000 articles in a few seconds. The notes are\r\n"
      "at http://example.com/release/notes.html (read them first).\r\n"
      "\r\n"
      "\tTabbed\tcolumns\tline\tup.\r\n"
      "-- \r\n"
      "Bob\r\n"));
  return window;
}

std::unique_ptr<QWidget> MakeEditor() {
  auto window = std::make_unique<QWidget>();
  auto* box = new QVBoxLayout(window.get());
  box->setContentsMargins(0, 0, 0, 0);
  BigEdit::Appearance look = Look();
  // Set before the edit is made, because the constructor receives the look. The long sample
  // paragraph has 103 characters, so at 40 a line it needs at least three lines.
  look.wrapColumn = 40;
  auto* edit = new BigEdit(window.get(), false, false, look);
  box->addWidget(edit);
  edit->SetText(TextOf(
      "> Could you send the figures again?\r\n"
      "\r\n"
      "Here they are; the column of totals wraps at forty characters because the "
      "editor's line length says so.\r\n"
      "\r\n"
      "Regards\r\n"));
  return window;
}

// Searches by type, which is enough while each window holds a single BigEdit.
BigEdit* EditIn(QWidget& window) { return window.findChild<BigEdit*>(); }

// The lambda runs during static initialisation, so both shots are registered before main() starts.
// The functions given as last member run later, after the window is shown and its first events are
// delivered.
const bool added = [] {
  ControlShots::Add({"bigedit_article_selection", QSize(480, 240), MakeArticle, [](QWidget& w) {
                       BigEdit* edit = EditIn(w);
                       w.activateWindow();
                       // The window is activated first, since a widget has the keyboard focus only
                       // while its window is active.
                       edit->setFocus();
                       edit->SelectRange(25, 150);
                     }});
  ControlShots::Add({"bigedit_editor_caret", QSize(360, 160), MakeEditor, [](QWidget& w) {
                       BigEdit* edit = EditIn(w);
                       w.activateWindow();
                       edit->setFocus();
                       // Both ends are the same, so nothing is selected and only the caret is left
                       // to see.
                       edit->SelectRange(60, 60);
                     }});
  return true;
}();

}  // namespace
