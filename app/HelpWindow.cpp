/*
 * Shows help pages in one window, built on the first Show and reused afterwards. Show turns a help
 * command into a page name, Open loads it, and Find looks in the help directory before the
 * compiled-in pages. Clicked links go through Open as well.
 */
#include "app/HelpWindow.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include "app/NewsReaderApp.h"
#include "toolkit/SafeCall.h"

HelpWindow::HelpWindow(const std::string& helpDir) : dir_(QFile::decodeName(helpDir.c_str())) {}

// The window has no parent to delete it; its child widgets go with it. If help was never shown
// there is nothing to delete.
HelpWindow::~HelpWindow() { delete window_.data(); }

void HelpWindow::Build() {
  window_ = new QWidget(nullptr, Qt::Window);
  window_->setWindowTitle(QStringLiteral("Marivel Help"));
  window_->resize(640, 520);
  auto* layout = new QVBoxLayout(window_);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("&Search:"), window_));
  search_ = new QLineEdit(window_);
  // The label's mnemonic, Alt+S, moves the focus to its buddy.
  qobject_cast<QLabel*>(row->itemAt(0)->widget())->setBuddy(search_);
  row->addWidget(search_);
  layout->addLayout(row);
  browser_ = new QTextBrowser(window_);
  // Links stay inside the help; nothing outside is opened from a page.
  browser_->setOpenExternalLinks(false);
  // The browser does not load links itself but still emits anchorClicked, so the handler below
  // decides; an address with a scheme is not relative and is ignored.
  browser_->setOpenLinks(false);
  layout->addWidget(browser_);
  QObject::connect(browser_, &QTextBrowser::anchorClicked, window_, Guarded([this](const QUrl& url) {
                     if (url.isRelative()) Open(url.toString());
                   }));
  // Searches on from the cursor; when nothing is found it starts once more from the top, so
  // repeated Return presses cycle through the matches.
  QObject::connect(search_, &QLineEdit::returnPressed, window_, Guarded([this] {
                     if (!browser_->find(search_->text())) {
                       browser_->moveCursor(QTextCursor::Start);
                       browser_->find(search_->text());
                     }
                   }));
}

QString HelpWindow::Find(const QString& page) const {
  // Drops the anchor: "using.html#keys" looks for the file "using.html".
  QString file = page.section('#', 0, 0);
  // Only a file counts: a directory of a page's name would show a blank page
  // in place of the compiled-in one.
  if (!dir_.isEmpty() && QFileInfo(dir_ + '/' + file).isFile()) return dir_ + '/' + file;
  if (QFile::exists(QStringLiteral(":/help/") + file)) return QStringLiteral(":/help/") + file;
  return {};
}

void HelpWindow::Open(const QString& page) {
  page_ = page;
  QString path = Find(page);
  QFile file(path);
  // A page that cannot be read says so rather than showing nothing.
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
    browser_->setPlainText(QStringLiteral("There is no help page for this topic (%1) yet.").arg(page.section('.', 0, 0)));
    return;
  }
  browser_->setHtml(QString::fromUtf8(file.readAll()));
  // The anchor can be reached only after setHtml has loaded the text.
  QString anchor = page.section('#', 1);
  if (!anchor.isEmpty()) browser_->scrollToAnchor(anchor);
}

// data counts only for HELP_CONTEXT, where 4140 opens "4140.html". Unknown commands show the
// index.
void HelpWindow::Show(int command, int data) {
  if (!window_) Build();
  switch (command) {
    case HELP_CONTEXT:
      Open(QStringLiteral("%1.html").arg(data));
      break;
    case HELP_HELPONHELP:
      Open(QStringLiteral("using.html"));
      break;
    case HELP_PARTIALKEY:
      Open(QStringLiteral("index.html"));
      search_->setFocus();
      break;
    default:
      Open(QStringLiteral("index.html"));
      break;
  }
  window_->show();
  // show alone would leave an already open window behind the others.
  window_->raise();
  window_->activateWindow();
}
