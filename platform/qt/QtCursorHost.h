#pragma once
// The wait cursor as the application's override cursor.
#include "platform/Cursor.h"

class QtCursorHost : public CursorHost {
 public:
  void PushWaitCursor() override;
  void PopCursor() override;
};
