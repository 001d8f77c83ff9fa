#include "platform/qt/QtMessageBoxHost.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Characters of Windows-1252 bytes 0x80-0x9F; the undefined ones map to the
// C1 control of the same number, as Windows does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString FromAnsi(const std::string& bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto b = static_cast<unsigned char>(bytes[i]);
    // A box shows CR LF as one line break.
    if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
  }
  return text;
}

// Characters that Windows-1252 cannot hold are dropped.
std::string ToAnsi(const QString& text) {
  std::string bytes;
  for (QChar c : text) {
    char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u < 0x100)) {
      bytes += static_cast<char>(u);
      continue;
    }
    for (int i = 0; i < 32; ++i)
      if (kCp1252High[i] == u) {
        bytes += static_cast<char>(0x80 + i);
        break;
      }
  }
  return bytes;
}

QMessageBox::StandardButton StandardButtonOf(int id) {
  switch (id) {
    case IDOK: return QMessageBox::Ok;
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    default: return QMessageBox::NoButton;
  }
}

QMessageBox::Icon IconOf(unsigned flags) {
  switch (flags & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

// QMessageBox lets Escape pick a No button; a Windows box with Yes/No or
// Abort/Retry/Ignore ignores Escape and its close box.
class WindowsStyleBox : public QMessageBox {
 public:
  WindowsStyleBox(QWidget* parent, bool escapeAnswers)
      : QMessageBox(parent), escapeAnswers_(escapeAnswers) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (!escapeAnswers_ && event->matches(QKeySequence::Cancel)) return;
    QMessageBox::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    if (!escapeAnswers_) {
      event->ignore();
      return;
    }
    QMessageBox::closeEvent(event);
  }

 private:
  bool escapeAnswers_;
};

QWidget* OwnerWidget(MessageBoxHost::Owner owner) {
  return const_cast<QWidget*>(static_cast<const QWidget*>(owner));
}

// A window that was never shown has no native window: it cannot own a box.
bool CanOwn(const QWidget* window) { return window && window->windowHandle(); }

}  // namespace

MessageBoxHost::Owner QtMessageBoxHost::ActiveOwner() {
  QWidget* active = QApplication::activeWindow();
  if (CanOwn(active)) return active;
  return CanOwn(mainWindow_) ? mainWindow_.data() : nullptr;
}

std::string QtMessageBoxHost::OwnerTitle(Owner owner) {
  return owner ? ToAnsi(OwnerWidget(owner)->windowTitle()) : std::string();
}

int QtMessageBoxHost::Show(Owner owner, unsigned flags, const std::string& caption,
                           const std::string& text) {
  int escapeId = MessageBoxEscapeId(flags);
  int defaultId = MessageBoxDefaultId(flags);
  QPointer<WindowsStyleBox> box = new WindowsStyleBox(OwnerWidget(owner), escapeId != 0);
  box->setWindowTitle(FromAnsi(caption));
  box->setTextFormat(Qt::PlainText);
  box->setText(FromAnsi(text));
  box->setIcon(IconOf(flags));
  int ids[3];
  int count = MessageBoxButtonIds(flags, ids);
  QPushButton* buttons[3] = {};
  for (int i = 0; i < count; ++i) {
    buttons[i] = box->addButton(StandardButtonOf(ids[i]));
    if (ids[i] == defaultId) box->setDefaultButton(buttons[i]);
    if (ids[i] == escapeId) box->setEscapeButton(buttons[i]);
  }
  box->exec();
  // The owner may have been destroyed, and the box with it, in the nested loop.
  if (!box) return 0;
  int answer = 0;
  for (int i = 0; i < count; ++i)
    if (box->clickedButton() == buttons[i]) answer = ids[i];
  delete box.data();
  return answer;
}
