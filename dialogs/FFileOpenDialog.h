#pragma once
// The program's file dialogs over a FileDlgData: FFileOpenDialog chooses a
// file to read, FFileSaveDialog a name to write.  Each has a Help button for
// its help context.  A dialog made from a template adds that description's
// controls below the file controls (the Save Articles As dialog) and may
// check a chosen name before the dialog closes.
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

#include "dialogs/FileDlgData.h"
#include "toolkit/FDialog.h"

class FFileOpenDialog {
 public:
  // `id` is the string id of the title and the help context.  A title given
  // here takes the string's place.
  FFileOpenDialog(QWidget* parent, FileDlgData& data, int id, const std::string& title = std::string());
  // The template's controls are added; its id is the help context; no title.
  FFileOpenDialog(QWidget* parent, int templateId, FileDlgData& data);
  virtual ~FFileOpenDialog();
  FFileOpenDialog(const FFileOpenDialog&) = delete;
  FFileOpenDialog& operator=(const FFileOpenDialog&) = delete;

  // IDOK with the chosen name and file type in the data, else IDCANCEL.
  int Execute();
  void CmHelp() const;

  FileDlgData& Data() const { return data_; }
  int HelpId() const { return helpId_; }
  const std::string& Title() const { return title_; }

 protected:
  // The template's controls, while the dialog runs; null without a template.
  FDialog* Template() const { return template_.get(); }
  // The template's window exists: show the values.
  virtual void SetupTemplate() {}
  // A chosen name, before the dialog closes; false keeps it open.
  virtual bool CheckFileName(const std::string& /*path*/) { return true; }
  virtual bool SavesFile() const { return false; }

 private:
  QPointer<QWidget> parent_;
  FileDlgData& data_;
  int helpId_;
  std::string title_;
  std::unique_ptr<FDialog> template_;
};

class FFileSaveDialog : public FFileOpenDialog {
 public:
  FFileSaveDialog(QWidget* parent, FileDlgData& data, int id, const std::string& title = std::string())
      : FFileOpenDialog(parent, data, id, title) {}

 protected:
  bool SavesFile() const override { return true; }
};
