#pragma once
// Message boxes shown with QMessageBox.  Texts are the program's bytes and are
// shown as Windows-1252, always as plain text.
#include <QPointer>
#include <QWidget>

#include "platform/MessageBoxHost.h"

class QtMessageBoxHost : public MessageBoxHost {
 public:
  // The owner of boxes while no window is active; may be null or go away.
  void SetMainWindow(QWidget* window) { mainWindow_ = window; }

  Owner ActiveOwner() override;
  std::string OwnerTitle(Owner owner) override;
  int Show(Owner owner, unsigned flags, const std::string& caption,
           const std::string& text) override;

 private:
  QPointer<QWidget> mainWindow_;
};
