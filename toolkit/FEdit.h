#pragma once
// FEdit: the program's edit control.  Optionally its text is read without
// leading and trailing blanks, tabs, CR and LF; in required mode the
// dialog's OK button (id 1) is enabled, and made the default, only while the
// text is not empty.  An optional validator checks what is typed and, when
// the dialog closes with OK, the whole text.
#include <memory>
#include <string>

#include "toolkit/DlgControl.h"
#include "toolkit/Validator.h"

class FEdit : public DlgControl {
 public:
  // The text limit is the most characters plus one; 0 (or 1): no limit.
  // It applies to what the user types, not to what the program sets.
  FEdit(FDialog* dialog, int id, bool required, bool trim, int textLimit);
  ~FEdit() override;

  std::string GetText() const;
  void SetText(const std::string& text);
  // In required mode: OK enabled exactly while the text is not empty.
  void UpdateOk();

  void SetValidator(std::unique_ptr<Validator> validator);
  Validator* GetValidator() const { return validator_.get(); }
  // The validator's verdict on the text, while the edit is enabled; a fault
  // is reported by the validator and the edit takes the focus back.
  bool IsValid();
  bool CanClose() override { return IsValid(); }

  bool IsRequired() const { return required_; }
  bool IsTrimmed() const { return trim_; }
  int TextLimit() const { return textLimit_; }

 protected:
  void Attached() override;
  void SetupWindow() override;
  bool EvNotify(Notify what) override;

 private:
  void FocusLeft();
  std::string WindowText() const;

  bool required_;
  bool trim_;
  int textLimit_;
  std::unique_ptr<Validator> validator_;
  // The widget's typing filter reaches the edit through this, so that it
  // finds nothing once the edit is gone.
  std::shared_ptr<FEdit*> self_;
  bool checking_ = false;
};
