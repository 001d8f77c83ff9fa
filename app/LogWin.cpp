/*
 * Connects the log list to the task manager's document: a log-line hint reaches Update, which
 * appends its text, and other hints are ignored. Closing the window deletes it, and its destructor
 * tells the owner, which must therefore outlive it.
 */
#include "app/LogWin.h"

#include <QMdiArea>

#include "database/docview/DocMgr.h"
#include "toolkit/ProgramPicture.h"

LogWinClient::LogWinClient(QWidget* parent, DocMgr& docMgr)
    : LogList(parent), View(docMgr, DocId::ForTaskMgr()) {}

void LogWinClient::Update(std::int16_t hint, std::int16_t, HintArg arg) {
  if (hint == HINT_LOG_LINE) AddLine(FromHintArg<std::string>(arg));
}

LogWin::LogWin(QMdiArea* mdi, LogWinOwner* owner) : QMdiSubWindow(nullptr), owner_(owner) {
  setAttribute(Qt::WA_DeleteOnClose);
  client_ = new LogWinClient(this, GetDocMgr());
  setWidget(client_);
  setWindowTitle(QStringLiteral("Log"));
  setWindowIcon(ProgramPicture::Icon(kIconId));
  // Read before the window joins the area, so that the answer concerns the earlier active child.
  const QMdiSubWindow* active = mdi ? mdi->activeSubWindow() : nullptr;
  const bool maximized = !active || active->isMaximized();
  if (mdi) mdi->addSubWindow(this);
  if (maximized) {
    showMaximized();
  } else {
    show();
  }
}

LogWin::~LogWin() {
  if (owner_) owner_->LogWinClosed();
}
