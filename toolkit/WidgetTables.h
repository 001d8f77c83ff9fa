#pragma once
// Tables kept for widgets that cannot carry one themselves (a QLineEdit, a
// frame made by Qt): the command chain's and the keyboard's tables are
// attached and found the same way.
#include <QHash>
#include <QObject>
#include <QWidget>

template <class Table>
class WidgetTables {
 public:
  // The table is not owned; the attachment ends with the widget or a null table.
  void Attach(QWidget* widget, Table* table) {
    if (!widget) return;
    if (!table) {
      attached_.remove(widget);
      return;
    }
    if (!attached_.contains(widget))
      QObject::connect(widget, &QObject::destroyed, [this, widget] { attached_.remove(widget); });
    attached_.insert(widget, table);
  }

  const Table* Find(const QWidget* widget) const {
    auto it = attached_.constFind(widget);
    return it == attached_.constEnd() ? nullptr : it.value();
  }

 private:
  QHash<const QWidget*, Table*> attached_;
};
