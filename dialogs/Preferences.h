#pragma once
// The Preferences sheet: nine pages over the numbered settings.  The
// settings change only when the sheet closes with OK, and then only those
// the user changed; one flush writes them and tells every open window which
// settings changed.
#include <cstdint>

class QWidget;
class TPropertyDialog;

inline constexpr int kPreferencesDialogId = 20524;
// Several rows of justified tabs; a page's window is made when its tab is
// chosen and goes when it is left.
inline constexpr std::uint16_t kPreferencesStyle = 0x00A0;

// Runs the sheet modal over the parent.  A failure to write the settings
// file is raised (XError) with the file as it was.
void ShowPreferences(QWidget* parent);

// The sheet with its nine pages, not yet run; for ShowPreferences and for
// drawing the pages.
class PreferencesSheet {
 public:
  explicit PreferencesSheet(QWidget* parent);
  ~PreferencesSheet();
  PreferencesSheet(const PreferencesSheet&) = delete;
  PreferencesSheet& operator=(const PreferencesSheet&) = delete;

  TPropertyDialog& Sheet() { return *sheet_; }
  // Runs the sheet; after OK saves every page and flushes.  The sheet's result.
  int Run();

 private:
  void SaveAll();

  TPropertyDialog* sheet_;
};
