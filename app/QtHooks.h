#pragma once
// The Qt side of the platform hooks (message boxes, the cursor, the
// clipboard, the tick source), installed for the lifetime of the object:
// the program's entry makes one for the run, and so does a test that runs
// the program as the entry does.
#include "platform/qt/QtClipboardHost.h"
#include "platform/qt/QtCursorHost.h"
#include "platform/qt/QtMessageBoxHost.h"
#include "platform/qt/QtTickSource.h"

class QtHooks {
 public:
  QtHooks();
  ~QtHooks();
  QtHooks(const QtHooks&) = delete;
  QtHooks& operator=(const QtHooks&) = delete;

 private:
  QtMessageBoxHost boxes_;
  QtCursorHost cursor_;
  QtClipboardHost clipboard_;
  QtTickSource ticks_;
};
