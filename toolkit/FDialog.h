#pragma once
// FDialog: the base of every dialog.  The dialog object is made first (with
// its parent, its description's id and its help context), creates its window
// from the description when it is run or created, reads and writes the
// controls while the window exists, and outlives it: callers read the values
// it kept after RunModal returns.
//
// Modality is Qt's: while a dialog runs modal, the program's other windows
// take no input (they are not greyed).  RunModal runs a nested event loop, so
// idle work, the one-second timer and sockets go on while it waits; a caller
// must expect documents to change meanwhile.
#include <QDialog>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "platform/MessageBoxHost.h"
#include "toolkit/DlgControl.h"

// What a dialog ends with: IDOK (1) from OK, IDCANCEL (2) from Cancel, the
// Escape key and the close box (both from platform/MessageBoxHost.h), or
// this when it could not be run at all.
inline constexpr int kDialogNotRun = -1;
// The Help button of every dialog.
inline constexpr int kHelpButtonId = 20;

class DialogWindow;
class QEventLoop;

class FDialog {
 public:
  // The help context is the description's id unless given.
  FDialog(QWidget* parent, int resId);
  FDialog(QWidget* parent, int resId, int helpId);
  virtual ~FDialog();
  FDialog(const FDialog&) = delete;
  FDialog& operator=(const FDialog&) = delete;

  // Runs the dialog modal and returns the value it was closed with (IDOK,
  // IDCANCEL, or what the dialog itself ended with), or kDialogNotRun when
  // it could not be run (no description, a control missing, a window already there, or the
  // application quitting under it).
  int RunModal();
  // Creates the window modeless; shown when the description says "visible".
  bool Create();
  // Ends the dialog with the result: ends the modal run, or destroys the
  // modeless window.  Cancel and the close box come here with IDCANCEL.
  virtual void Destroy(int result);
  // OK comes here with IDOK: asks CanClose (and so every control's validator)
  // and ends the dialog only when it agrees.
  virtual void CloseWindow(int result);

  bool IsRunningModal() const { return modal_; }
  // Null while the dialog has no window.
  QDialog* Window() const;
  QWidget* Parent() const { return parent_.data(); }
  // The parent of the window made next: a property page moves into the tab
  // strip of its sheet before its window is made.
  void SetParent(QWidget* parent) { parent_ = parent; }
  int ResourceId() const { return resId_; }

  virtual int GetHelpId() const { return helpId_; }
  // Opens help at GetHelpId unless that is 0.
  void CmHelp();

  // Sends a command as a press of the button with that id would.
  void Command(int id);

  // The control with that id; null without a window or such a control.
  QWidget* Item(int id) const;
  template <class T>
  T* ItemAs(int id) const {
    return qobject_cast<T*>(Item(id));
  }

  std::string GetDlgItemString(int id) const;
  void SetDlgItemString(int id, const std::string& text);
  // Fills "%s" in the control's text with the product's full name.
  void FormatDlgItemProductName(int id);
  // Sets the text; the user may then type at most `limit` characters (0: no limit).
  void SetDlgItemStringLimited(int id, const std::string& text, int limit);
  // Returns whether the control was disabled before.
  bool EnableDlgItem(int id, bool enable);
  void ShowDlgItem(int id, bool show);
  // In the dialog's client coordinates; empty when there is no such control.
  QRect GetDlgItemRect(int id) const;
  // A control that a layout places is put back at the layout's next pass:
  // this is for controls the dialog places itself.
  void MoveDlgItem(int id, const QRect& rect, bool repaint);
  // Moves the focus as the keyboard would: an edit gets its text selected,
  // and a push button becomes the default while it has the focus.
  void FocusControl(QWidget* control);
  void FocusDlgItem(int id);
  void CheckDlgItem(int id, int state);
  // True only when fully checked (a third-state box reads false).
  bool IsDlgItemChecked(int id) const;
  // Makes that push button the dialog's default, enabling it.
  void SetDefaultButton(int id);
  int DefaultButtonId() const { return defaultId_; }

  // Centres a top-level window over its parent, or over the screen when the
  // parent is minimised, hidden or missing, keeping it on the screen.
  static void CenterWindow(QWidget* window);

 protected:
  // Runs once the window and its controls exist, before it is shown: the
  // controls' own set-up, then the caption ('%' filled with the product's
  // name) and the centring.  Derived dialogs call it first.
  virtual void SetupWindow();
  // A command: a button pressed, or Command.  IDOK ends with
  // CloseWindow(IDOK), IDCANCEL with Destroy(IDCANCEL), kHelpButtonId opens
  // help.  True when handled.
  virtual bool EvCommand(int id);
  // Any other notification of a control.
  virtual void EvNotify(int /*id*/, Notify /*what*/) {}
  // The close box; ends the dialog with IDCANCEL.
  virtual void EvClose();
  // The window was minimised, or brought back from it.
  virtual void EvMinimized(bool /*minimized*/) {}
  // Asked by CloseWindow: every control in the order they were made.
  virtual bool CanClose();

  // Runs just before the window goes, whether the dialog ends or the
  // window's parent deletes it: a dialog takes back the widgets of its own
  // that it lent to the window, so that they do not go with it.
  virtual void WindowGoing() {}

  // The caption to use instead of the description's; before the window exists.
  void SetCaption(const std::string& caption) { caption_ = caption; }
  // The modality a modeless window gets from Create (none by default).
  void SetModelessModality(Qt::WindowModality modality) { modelessModality_ = modality; }

 private:
  friend class DlgControl;
  friend class DialogWindow;

  void Init();
  void Adopt(DlgControl* control);
  void Release(DlgControl* control);
  DlgControl* ControlObject(int id) const;
  bool BuildWindow();
  void ConnectControls();
  // At start the first control in tab order takes the focus, as the keyboard
  // would give it.
  void FocusFirstControl();
  void TearDownWindow();
  void EndModal(int result);
  void Dispatch(int id, Notify what);
  // From the window.
  void HelpKey();
  void EscapeKey();
  void EnterKey();
  void CloseBox();
  void WindowStateChanged(bool minimized);
  // The window is being deleted by someone else (its parent went).
  void WindowDestroyed();

  QPointer<QWidget> parent_;
  int resId_;
  int helpId_;
  bool visibleStyle_ = false;
  QPointer<DialogWindow> window_;
  QPointer<QObject> link_;  // the context of every connection to the window
  std::vector<DlgControl*> controls_;
  std::optional<std::string> caption_;
  Qt::WindowModality modelessModality_ = Qt::NonModal;
  int defaultId_ = 0;
  bool modal_ = false;
  QEventLoop* loop_ = nullptr;
  bool ended_ = false;
  int result_ = kDialogNotRun;
};
