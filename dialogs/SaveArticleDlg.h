#pragma once
// SaveArticleDlg: the file dialog of Save Articles As, with the header
// fields to include (body only, four fields, all fields) and whether to
// append to an existing file.  A name that names an existing file is
// replaced only when the user says so; one that names something other than
// a regular file (a directory, a FIFO, a device) is refused.
#include <memory>

#include "dialogs/FFileOpenDialog.h"

class RadioGroup;

inline constexpr int kSaveArticlesDlg = 20647;
inline constexpr char kSaveArticleCaption[] = "Save Article As";

class SaveArticleDlg : public FFileOpenDialog {
 public:
  SaveArticleDlg(QWidget* parent, FileDlgData& data);
  ~SaveArticleDlg() override;

  // 0 body only, 1 four header fields, 2 all header fields.
  int FieldMode() const { return fieldMode_; }
  bool Append() const { return append_; }

 protected:
  void SetupTemplate() override;
  bool CheckFileName(const std::string& path) override;
  bool SavesFile() const override { return true; }

 private:
  std::unique_ptr<RadioGroup> fields_;
  int fieldMode_ = 0;
  bool append_ = false;
};

// Whether the path may be written: it names nothing yet, or a regular file.
// Shows why not ("Unable to create file ...") when it may not.
bool CheckSaveTarget(const std::string& path);
