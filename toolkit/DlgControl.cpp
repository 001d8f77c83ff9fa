/*
 * Ties a control object to its widget and dialog; deleting link_ in Detach also cuts the
 * connections that have it as context.
 */
#include "toolkit/DlgControl.h"

#include "toolkit/FDialog.h"

DlgControl::DlgControl(FDialog* dialog, int id) : dialog_(dialog), id_(id) {
  if (dialog_) dialog_->Adopt(this);
}

DlgControl::~DlgControl() {
  Detach();
  if (dialog_) dialog_->Release(this);
}

void DlgControl::Attach(QWidget* widget) {
  Detach();
  widget_ = widget;
  link_ = new QObject(widget);
  Attached();
}

void DlgControl::Detach() {
  delete link_.data();
  link_ = nullptr;
  widget_ = nullptr;
}
