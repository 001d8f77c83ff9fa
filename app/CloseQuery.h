#pragma once
// A window of the workspace that may refuse the program's closing (a
// composition window with unsaved text asks its own question).

class CloseQuery {
 public:
  virtual ~CloseQuery() = default;
  // True when the window may close; it may ask the user.
  virtual bool CanClose() = 0;
};
