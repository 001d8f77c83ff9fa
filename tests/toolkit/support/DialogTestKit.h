#pragma once
// Driving dialogs in tests.  Input goes to the window (windowHandle()), as
// the window system delivers it, so that Qt's modality applies: a window
// that a modal dialog blocks does not get it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QKeyEvent>
#include <QPointer>
#include <QMouseEvent>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/AppHooks.h"
#include "toolkit/DialogDescription.h"
#include "toolkit/FDialog.h"

namespace testkit {

inline QWindow* WindowOf(QWidget* widget) {
  QWidget* top = widget->window();
  if (!top->windowHandle()) top->winId();
  return top->windowHandle();
}

inline void SendKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QCoreApplication::sendEvent(WindowOf(widget), &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QCoreApplication::sendEvent(WindowOf(widget), &release);
}

// Types into whatever has the focus in the widget's window.
inline void Type(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    int key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode();
    SendKey(widget, key, Qt::NoModifier, QString(c));
  }
}

// Where the user points at the widget.  A check box or radio button that its
// layout stretches takes the mouse only on its box and label (hitButton), so
// the middle of its rectangle may be empty space that the click falls through.
inline QPoint ClickPoint(QWidget* widget) {
  QStyle::SubElement area;
  if (qobject_cast<QRadioButton*>(widget))
    area = QStyle::SE_RadioButtonClickRect;
  else if (qobject_cast<QCheckBox*>(widget))
    area = QStyle::SE_CheckBoxClickRect;
  else
    return widget->rect().center();
  auto* button = static_cast<QAbstractButton*>(widget);
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  option.icon = button->icon();
  option.iconSize = button->iconSize();
  return widget->style()->subElementRect(area, &option, widget).center();
}

// A left click at a point of the widget, through its window.
inline void ClickAt(QWidget* widget, QPoint point) {
  QWidget* top = widget->window();
  QPointF local = widget->mapTo(top, point);
  QPointF global = widget->mapToGlobal(point);
  QMouseEvent press(QEvent::MouseButtonPress, local, local, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(WindowOf(widget), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(WindowOf(widget), &release);
}

inline void Click(QWidget* widget) { ClickAt(widget, ClickPoint(widget)); }

inline void CloseBox(QWidget* window) {
  QCloseEvent close;
  QCoreApplication::sendEvent(WindowOf(window), &close);
}

// Deletes the windows a test left, except `keep`.  A window that belongs to
// another (a combo box's popup) goes with its owner and is not deleted twice.
inline void DeleteTopLevelWidgets(QWidget* keep = nullptr) {
  std::vector<QPointer<QWidget>> windows;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != keep && !w->parentWidget()) windows.emplace_back(w);
  for (const QPointer<QWidget>& w : windows) delete w.data();
}

// Lets posted and window-system events through.
inline void Pump() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Runs the dialog modal and `script` inside its loop once it is up.  Should
// the script leave the dialog open, a watchdog ends it with kScriptLeftOpen.
inline constexpr int kScriptLeftOpen = -2;
inline int RunModalWith(FDialog& dialog, std::function<void()> script) {
  QObject context;
  QTimer::singleShot(0, &context, [script] {
    Pump();
    script();
  });
  QTimer::singleShot(10000, &context, [&dialog] { dialog.Destroy(kScriptLeftOpen); });
  return dialog.RunModal();
}

// Records the help the dialogs ask for.
class HelpRecorder {
 public:
  HelpRecorder() {
    SetHelpContextHook([this](int id) { ids.push_back(id); });
  }
  ~HelpRecorder() { SetHelpContextHook({}); }
  std::vector<int> ids;
};

// Records the errors handed to the application's error handler.
class ErrorRecorder {
 public:
  ErrorRecorder() {
    SetErrorHandlerHook([this](const std::exception& e) { texts.emplace_back(e.what()); });
  }
  ~ErrorRecorder() { SetErrorHandlerHook({}); }
  std::vector<std::string> texts;
};

// Adds a description for a test's own dialog.
inline bool AddDialog(const std::string& text) {
  std::string error;
  bool ok = DialogDescriptions::Instance().Add(text, "test", &error);
  if (!ok) ADD_FAILURE() << error;
  return ok;
}

}  // namespace testkit
