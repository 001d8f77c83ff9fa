#pragma once
// The clipboard through QClipboard.  The program's bytes are Windows-1252 with
// CR LF line ends; other programs on the desktop expect Unicode with LF, so
// the text is converted on the way out and in (characters Windows-1252
// cannot hold are dropped).  Needs a QGuiApplication.
#include "platform/ClipboardHost.h"

class QtClipboardHost : public ClipboardHost {
 public:
  bool Open(Owner owner) override;
  void Close() override {}
  bool Empty() override;
  bool SetText(const std::string& bytes) override;
  bool GetText(std::string& bytes) override;
};
