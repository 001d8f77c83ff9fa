/*
 * Moves text between the dialogs' controls and their members: the error dialog fills its controls
 * during set-up, and the password dialog reads its own back only once the base class agrees to
 * close, so a refused close leaves the members unchanged.
 */
#include "online/TaskMgrDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>

bool PasswordDlg::CanClose() {
  if (!FDialog::CanClose()) return false;
  password_ = GetDlgItemString(kPasswordId);
  remember_ = IsDlgItemChecked(kRememberId);
  return true;
}

TaskErrorDlg::TaskErrorDlg(QWidget* parent, std::string when, std::string reason, bool ask)
    : FDialog(parent, ask ? kAskResId : kResId), when_(std::move(when)), reason_(std::move(reason)) {}

void TaskErrorDlg::SetupWindow() {
  FDialog::SetupWindow();
  SetDlgItemString(kWhenId, when_);
  SetDlgItemString(kReasonId, reason_);
  if (auto* icon = ItemAs<QLabel>(kIconId)) {
    const int size = QApplication::style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(size, size));
  }
}
