#pragma once
// The progress window of a purge or compaction run, owned by the main
// window and closed when the run leaves its scope, also by an error.
#include <QWidget>

#include "platform/MessageBoxHost.h"
#include "toolkit/AppHooks.h"
#include "toolkit/ProgressDlg.h"

class RunProgress {
 public:
  RunProgress(int resId, const char* textFormat) : dlg_(MainWidget(), resId, textFormat) {
    dlg_.Create();
  }
  ~RunProgress() { Close(); }
  RunProgress(const RunProgress&) = delete;
  RunProgress& operator=(const RunProgress&) = delete;

  ProgressDlg& Dlg() { return dlg_; }
  void EnableCancel(bool enable) {
    if (QWidget* button = dlg_.Item(IDCANCEL)) button->setEnabled(enable);
  }
  void Close() {
    if (dlg_.Window()) dlg_.Destroy(IDOK);
  }

 private:
  ProgressDlg dlg_;
};
