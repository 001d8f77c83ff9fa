/*
 * Runs a file dialog over data that the caller owns and that must outlive the dialog. Execute
 * creates the template window if there is one, wraps everything in a session for the chooser, and
 * turns the answer into IDOK or IDCANCEL.
 */
#include "dialogs/FFileOpenDialog.h"

#include "dialogs/FileDialogSession.h"
#include "foundation/TextHelpers.h"
#include "platform/qt/AnsiText.h"
#include "toolkit/AppHooks.h"

FFileOpenDialog::FFileOpenDialog(QWidget* parent, FileDlgData& data, int id, const std::string& title)
    : parent_(parent), data_(data), helpId_(id), title_(title.empty() ? LoadResString(id) : title) {}

FFileOpenDialog::FFileOpenDialog(QWidget* parent, int templateId, FileDlgData& data)
    : parent_(parent), data_(data), helpId_(templateId), template_(std::make_unique<FDialog>(nullptr, templateId)) {}

FFileOpenDialog::~FFileOpenDialog() = default;

int FFileOpenDialog::Execute() {
  QWidget* extras = nullptr;
  if (template_) {
    template_->SetParent(nullptr);
    // A template that cannot be created ends the run as a cancel, with the data untouched.
    if (!template_->Create()) return IDCANCEL;
    extras = template_->Window();
    extras->hide();
    SetupTemplate();
  }
  // A template dialog has no title_ of its own and takes its window's title. The lambda leads the
  // session's name check to the virtual CheckFileName.
  FileDialogSession session(
      data_, title_.empty() && template_ ? ToAnsi(template_->Window()->windowTitle()) : title_, helpId_,
      SavesFile(), [this](const std::string& path) { return CheckFileName(path); }, extras,
      parent_ ? parent_.data() : MainWidget());
  bool ok = RunFileChooser(session);
  // The session points at this window as its extras, so it must last until the chooser returns.
  if (template_) template_->Destroy(IDCANCEL);
  return ok ? IDOK : IDCANCEL;
}

void FFileOpenDialog::CmHelp() const {
  if (helpId_ != 0) CallHelpContextHook(helpId_);
}
