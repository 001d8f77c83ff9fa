#pragma once
// What a user does with the keyboard and the mouse that a test needs more
// than one event for: choosing from the menu bar, and answering a modal
// window at the moment it shows (its own event loop runs then, so the
// answer comes from a timer inside that loop).
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

class QMenu;
class QWidget;

// Opens the menu bar's pop-up by Alt and its mnemonic letter and chooses
// the item by its letter.  Answers the pop-up that opened (null: none).
QMenu* ChooseFromMenuBar(QWidget* window, char menuLetter, char itemLetter);

// Watches the modal windows that show while it lives: every label text they
// show is kept once, in order, and the first window whose text `matches`
// gets `answer`.  A message box that shows instead, unanswered for
// `limitMs`, is closed without an answer, so that a fault fails the test
// instead of hanging it.
class ModalWatcher {
 public:
  using Match = std::function<bool(QWidget*)>;
  using Answer = std::function<void(QWidget*)>;

  ModalWatcher(Match matches, Answer answer, int limitMs = 20000);
  ModalWatcher() : ModalWatcher(nullptr, nullptr) {}

  bool Answered() const { return answered_; }
  bool Seen(const std::string& label) const;
  const std::vector<std::string>& Labels() const { return labels_; }

 private:
  void Look();

  Match matches_;
  Answer answer_;
  int limitMs_;
  int waitedMs_ = 0;
  bool answered_ = false;
  std::vector<std::string> labels_;
  QTimer timer_;
};

// A message box whose text is `text`.
ModalWatcher::Match MessageBoxWithText(const std::string& text);
// Types the letter on the modal window, as its button's mnemonic.
ModalWatcher::Answer PressKey(char letter);
// Clicks the window's push button with that text (mnemonic marks removed).
ModalWatcher::Answer ClickButton(const std::string& text);

// Chooses the item with that mnemonic letter from the next pop-up menu that
// opens while it lives (a right-click menu runs its own event loop).
class PopupChooser {
 public:
  explicit PopupChooser(char itemLetter);
  bool Chosen() const { return chosen_; }

 private:
  char letter_;
  bool chosen_ = false;
  QTimer timer_;
};
