/*
 * Plays keys and clicks into Qt menus and modal windows. The menu bar is driven directly, while
 * ModalWatcher and PopupChooser poll with a timer, because a modal window or a context menu runs a
 * nested event loop that holds up the code that opened it. MessageBoxWithText, PressKey and
 * ClickButton build the match and answer functions a ModalWatcher is given.
 */
#include "app/e2e/UserInput.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cctype>

namespace {

constexpr int kLookEveryMs = 5;

// Qt numbers the letter keys in a row from Key_A, so 'c' and 'C' both give Key_A + 2; the letter
// must be A to Z in either case.
Qt::Key KeyOf(char letter) {
  return static_cast<Qt::Key>(Qt::Key_A + (std::toupper(static_cast<unsigned char>(letter)) - 'A'));
}

QString WithoutMnemonic(QString text) { return text.remove(QLatin1Char('&')); }

}  // namespace

QMenu* ChooseFromMenuBar(QWidget* window, char menuLetter, char itemLetter) {
  QTest::keyClick(window, KeyOf(menuLetter), Qt::AltModifier);
  auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (!popup) return nullptr;
  QTest::keyClick(popup, KeyOf(itemLetter));
  QApplication::processEvents();
  return popup;
}

ModalWatcher::ModalWatcher(Match matches, Answer answer, int limitMs)
    : matches_(std::move(matches)), answer_(std::move(answer)), limitMs_(limitMs) {
  QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
  timer_.start(kLookEveryMs);
}

bool ModalWatcher::Seen(const std::string& label) const {
  return std::find(labels_.begin(), labels_.end(), label) != labels_.end();
}

void ModalWatcher::Look() {
  QWidget* window = QApplication::activeModalWidget();
  if (!window || !window->isVisible()) return;
  for (QLabel* label : window->findChildren<QLabel*>()) {
    const std::string text = label->text().toStdString();
    if (!text.empty() && !Seen(text)) labels_.push_back(text);
  }
  if (!answer_ || answered_) return;
  if (matches_(window)) {
    // Set before the call: the answer may run a nested event loop in which this timer fires again,
    // and Look would then answer twice.
    answered_ = true;
    answer_(window);
    return;
  }
  auto* box = qobject_cast<QMessageBox*>(window);
  if (!box) return;
  // Counts looks, not clock time, and is never reset, so successive unmatched boxes share one
  // allowance: with 20000 ms, the 4001st look closes the box.
  waitedMs_ += kLookEveryMs;
  if (waitedMs_ > limitMs_) {
    // Not the box the test expected: it must not hold the test forever.
    answer_ = nullptr;
    box->done(0);
  }
}

ModalWatcher::Match MessageBoxWithText(const std::string& text) {
  return [text](QWidget* window) {
    auto* box = qobject_cast<QMessageBox*>(window);
    return box && box->text().toStdString() == text;
  };
}

ModalWatcher::Answer PressKey(char letter) {
  return [letter](QWidget* window) { QTest::keyClick(window, KeyOf(letter)); };
}

ModalWatcher::Answer ClickButton(const std::string& text) {
  return [text](QWidget* window) {
    for (QPushButton* button : window->findChildren<QPushButton*>())
      if (WithoutMnemonic(button->text()).toStdString() == text) {
        QTest::mouseClick(button, Qt::LeftButton);
        return;
      }
  };
}

PopupChooser::PopupChooser(char itemLetter) : letter_(itemLetter) {
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!popup || chosen_) return;
    // Marked and stopped before the key goes out, since the chosen item's action may open another
    // menu while this call is still running.
    chosen_ = true;
    timer_.stop();
    QTest::keyClick(popup, KeyOf(letter_));
  });
  timer_.start(kLookEveryMs);
}
