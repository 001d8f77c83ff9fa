#include "toolkit/AcceleratorFilter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

#include "toolkit/AcceleratorTable.h"
#include "toolkit/CommandChain.h"
#include "toolkit/SafeCall.h"

namespace {

class AcceleratorFilter : public QObject {
 public:
  explicit AcceleratorFilter(QObject* parent) : QObject(parent) { setObjectName(kName); }

  static constexpr const char* kName = "vorelAcceleratorFilter";

  bool eventFilter(QObject* receiver, QEvent* event) override {
    QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
    if (!receiver->isWidgetType()) return false;
    auto* origin = static_cast<QWidget*>(receiver);
    auto* key = static_cast<QKeyEvent*>(event);
    std::optional<int> command;
    GuardedCall([&] { command = TranslateAccelerator(origin, *key); });
    if (!command) return false;
    // Eaten even when the command fails: the key must not go on to an outer
    // level and run it once more.  The override only claims the key, so
    // that the press comes to us.
    key->accept();
    if (type == QEvent::KeyPress) GuardedCall([&] { CommandChain::Execute(*command, origin); });
    return true;
  }
};

}  // namespace

void InstallAcceleratorFilter(QCoreApplication* app) {
  if (!app || app->findChild<QObject*>(AcceleratorFilter::kName, Qt::FindDirectChildrenOnly)) return;
  app->installEventFilter(new AcceleratorFilter(app));
}

std::optional<int> TranslateAccelerator(QWidget* origin, const QKeyEvent& key) {
  if (!origin || (origin->window()->windowFlags() & Qt::WindowType_Mask) == Qt::Popup) return std::nullopt;
  for (QWidget* w = origin; w; w = w->parentWidget()) {
    if (const AcceleratorTable* table = AcceleratorTableOf(w))
      if (std::optional<int> command = table->Find(key)) return command;
    // A dialog, modal or not, handles its own keys: its owner's do not reach into it.
    if (w->isWindow()) break;
  }
  return std::nullopt;
}
