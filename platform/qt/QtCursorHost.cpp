#include "platform/qt/QtCursorHost.h"

#include <QCursor>
#include <QGuiApplication>

// Qt keeps the override cursors on a stack, which gives the nesting.
void QtCursorHost::PushWaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

void QtCursorHost::PopCursor() { QGuiApplication::restoreOverrideCursor(); }
