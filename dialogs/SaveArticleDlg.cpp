/*
 * Adds the header field and append choices to the file dialog and checks the chosen name.
 * SetupTemplate presets the controls from the stored settings. CheckFileName copies them into
 * append_ and fieldMode_, which the caller reads after the dialog is done.
 */
#include "dialogs/SaveArticleDlg.h"

#include "foundation/FilePath.h"
#include "foundation/MessageBox.h"
#include "foundation/ParamTable.h"
#include "platform/DurableFile.h"
#include "toolkit/RadioGroup.h"

namespace {

constexpr int kFirstFieldRadio = 101;
constexpr int kAppendBox = 104;

}  // namespace

SaveArticleDlg::SaveArticleDlg(QWidget* parent, FileDlgData& data)
    : FFileOpenDialog(parent, kSaveArticlesDlg, data),
      fields_(std::make_unique<RadioGroup>(Template(), kFirstFieldRadio, 3)) {}

SaveArticleDlg::~SaveArticleDlg() = default;

void SaveArticleDlg::SetupTemplate() {
  fields_->Check(ParamTable::GetInt(kParamArticleSaveArticleFields));
  Template()->CheckDlgItem(kAppendBox, ParamTable::GetInt(kParamArticleSaveArticleAppend));
}

bool CheckSaveTarget(const std::string& path) {
  if (!durable::Exists(path) || FilePath(path).Kind() == FilePath::kFile) return true;
  MessageBoxPrintf(MB_OK | MB_ICONEXCLAMATION, 0, kSaveArticleCaption, "Unable to create file %s (%s).",
                   path.c_str(), "not a regular file");
  return false;
}

bool SaveArticleDlg::CheckFileName(const std::string& path) {
  // Read before the checks because it decides whether the replace question is needed.
  append_ = Template()->IsDlgItemChecked(kAppendBox);
  if (!CheckSaveTarget(path)) return false;
  // Appending keeps the old contents, so only replacing asks; the second button, No, is the
  // default.
  if (!append_ && FilePath(path).Kind() == FilePath::kFile) {
    int answer = MessageBoxPrintf(MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, 0, kSaveArticleCaption,
                                  "%.400s\nThis file already exists.\n\nReplace existing file?", path.c_str());
    if (answer != IDYES) return false;
  }
  int checked = fields_->GetChecked();
  // With no button checked, the mode falls back to 0, body only.
  fieldMode_ = checked < 0 ? 0 : checked;
  return true;
}
