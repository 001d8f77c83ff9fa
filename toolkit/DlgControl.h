#pragma once
// The base of the control objects of a dialog (FEdit, NumEdit, FComboBox,
// FListBox).  Like its dialog, a control object outlives its window: it is
// made in the dialog's constructor with the control id, bound to the widget
// of that id when the dialog's window is created, and let go when the window
// goes.  The dialog owns its control objects and deletes them with itself.
#include <QPointer>
#include <QWidget>

class FDialog;

// What a control tells its dialog.
enum class Notify {
  Clicked,    // a button was pressed
  Change,     // an edit's text changed, by the user or the program
  SelChange,  // the user chose another entry of a list or combo box
  DblClk,     // an entry of a list box was double-clicked
};

class DlgControl {
 public:
  DlgControl(FDialog* dialog, int id);
  virtual ~DlgControl();
  DlgControl(const DlgControl&) = delete;
  DlgControl& operator=(const DlgControl&) = delete;

  int Id() const { return id_; }
  FDialog* Dialog() const { return dialog_; }
  // The widget while the dialog's window exists, else null.
  QWidget* Widget() const { return widget_.data(); }

  // Asked before the dialog closes with OK; false keeps it open.
  virtual bool CanClose() { return true; }

 protected:
  // The widget has just been bound: connect what the control needs.
  virtual void Attached() {}
  // Runs within the dialog's set-up, before the dialog's own.
  virtual void SetupWindow() {}
  // The control's own notification, before its dialog sees it; true keeps
  // it from the dialog.
  virtual bool EvNotify(Notify /*what*/) { return false; }
  // Lives exactly as long as the binding: the context of connections.
  QObject* Link() const { return link_.data(); }

 private:
  friend class FDialog;
  void Attach(QWidget* widget);
  void Detach();

  FDialog* dialog_;
  int id_;
  QPointer<QWidget> widget_;
  QPointer<QObject> link_;
};
