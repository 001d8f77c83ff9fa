#pragma once
// MsgWin: a composition window, the MDI child that holds one MsgWinClient.
// The main frame puts it into a sub-window of its MDI area.  Windows of
// stored messages are registered by the message's outbox key, so that a
// stored message opens once and is neither sent nor purged while open.
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "toolkit/AcceleratorTable.h"

class MsgFields;
class MsgWinClient;
class QMdiArea;
class QMdiSubWindow;
class SetN;
class TextBuf;

class MsgWin : public QWidget, public AcceleratorTarget {
 public:
  ~MsgWin() override;

  // The MDI area that new windows open in (the main frame's); null: none,
  // and OpenOrActivate does nothing.
  static void SetMdiArea(QMdiArea* area);
  // Activates the window registered for a key not 0, else opens a window
  // with the e-mail or news form.  It opens maximized when the area has no
  // active window or its active window is maximized.  The window opened or
  // activated, or null.
  static MsgWin* OpenOrActivate(std::uint32_t key, std::int32_t index, bool isMail,
                                std::unique_ptr<MsgFields> fields, std::unique_ptr<TextBuf> text);
  // kind 0 news, 1 e-mail.
  static MsgWin* OpenNew(int kind, std::unique_ptr<MsgFields> fields, std::unique_ptr<TextBuf> text);
  static bool IsOpen(std::uint32_t key);
  // Every composition window of the MDI area takes the settings a flush
  // wrote (the frame's settings-changed notification).
  static void NotifySettingsChanged(const SetN& changed);

  MsgWinClient& Client() const { return *client_; }
  QMdiSubWindow* SubWindow() const;
  // Closes the sub-window without asking (the message was stored).
  void CloseNow();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  MsgWin(std::uint32_t key, std::int32_t index, bool isMail, std::unique_ptr<MsgFields> fields,
         std::unique_ptr<TextBuf> text);
  void SetCaption(const std::string& caption);

  std::unique_ptr<MsgWinClient> client_;
  std::uint32_t registeredKey_ = 0;
  bool closing_ = false;
};
