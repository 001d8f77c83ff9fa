#pragma once
// The two small dialogs of the Signatures dialog that ask for a name: Add
// Signature adds a new, empty signature to the table; Rename Signature
// renames one.  Either refuses a name the table holds already (case
// ignored) and stays open.
#include <string>

#include "toolkit/FDialog.h"

class FEdit;
class SignatureTable;

// The longest signature name, as the group properties keep it.
inline constexpr int kSignatureNameLimit = 80;

class AddSigDlg : public FDialog {
 public:
  static constexpr int kResId = 20518;

  // `name` receives the new name on OK.
  AddSigDlg(QWidget* parent, SignatureTable& table, std::string& name);

 protected:
  bool CanClose() override;

 private:
  FEdit* edit_;
  SignatureTable& table_;
  std::string& name_;
};

class RenameSigDlg : public FDialog {
 public:
  static constexpr int kResId = 20519;

  // `name` holds the old name and receives the new one on OK.
  RenameSigDlg(QWidget* parent, SignatureTable& table, std::string& name);

 protected:
  void SetupWindow() override;
  bool CanClose() override;

 private:
  FEdit* edit_;
  SignatureTable& table_;
  std::string& name_;
};
