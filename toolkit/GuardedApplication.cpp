/*
 * Installs the accelerator filter at construction and wraps event delivery, so that a thrown
 * exception is reported and the event counts as not handled.
 */
#include "toolkit/GuardedApplication.h"

#include "toolkit/AcceleratorFilter.h"
#include "toolkit/AppHooks.h"

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {
  InstallAcceleratorFilter(this);
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ReportCurrentException();
    return false;
  }
}
