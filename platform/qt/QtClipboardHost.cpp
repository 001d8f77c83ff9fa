/*
 * Carries program text to and from Qt's clipboard, converting it at this edge. Each call fetches
 * the clipboard anew and reports false when there is none.
 */
#include "platform/qt/QtClipboardHost.h"
#include "platform/qt/AnsiText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>

namespace {

QClipboard* Clipboard() {
  // The clipboard belongs to the GUI application object, so a missing or console-only application
  // gives null.
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                       : nullptr;
}

}  // namespace

bool QtClipboardHost::Open(Owner) { return Clipboard() != nullptr; }

bool QtClipboardHost::Empty() {
  QClipboard* clipboard = Clipboard();
  if (!clipboard) return false;
  clipboard->clear();
  return true;
}

bool QtClipboardHost::SetText(const std::string& bytes) {
  QClipboard* clipboard = Clipboard();
  if (!clipboard) return false;
  clipboard->setText(FromAnsiLines(bytes));
  return true;
}

bool QtClipboardHost::GetText(std::string& bytes) {
  QClipboard* clipboard = Clipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  // Returns before bytes is assigned, so the caller's text stays as it was.
  if (!data || !data->hasText()) return false;
  bytes = ToAnsi(data->text());
  return true;
}
