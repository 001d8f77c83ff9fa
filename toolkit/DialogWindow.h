#pragma once
// The Qt window of a dialog object (FDialog).  The object outlives its
// window: it creates the window, finds the controls in it by id, and destroys
// it.  The window hands the keyboard, the close box and its state changes to
// its object, each through GuardedCall.  Enter is the object's to decide,
// not QDialog's: QDialog would make some button the default of a dialog
// that has none.
#include <QDialog>
#include <QPointer>
#include <utility>
#include <vector>

class FDialog;

class DialogWindow : public QDialog {
 public:
  DialogWindow(FDialog* owner, QWidget* parent, Qt::WindowFlags flags);
  ~DialogWindow() override;

  FDialog* Owner() const { return owner_; }
  // The object lets go of its window: nothing reaches it from now on.
  void Disown() { owner_ = nullptr; }

  void AddControl(int id, QWidget* control);
  // The first control with that id; null when there is none.
  QWidget* Control(int id) const;
  // Every control with an id, in the order of the description.
  const std::vector<std::pair<int, QPointer<QWidget>>>& Controls() const { return controls_; }

  // True while one of the window's own handlers runs; the window must then
  // not be deleted under it.
  bool InDispatch() const { return depth_ > 0; }

  void setVisible(bool visible) override;

  // Marks a handler of this window as running.
  class DispatchScope {
   public:
    explicit DispatchScope(DialogWindow* window);
    ~DispatchScope();
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

   private:
    QPointer<DialogWindow> window_;
  };

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void reject() override;
  void accept() override;

 private:
  FDialog* owner_;
  std::vector<std::pair<int, QPointer<QWidget>>> controls_;
  int depth_ = 0;
};
