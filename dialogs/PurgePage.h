#pragma once
// The What to Purge page: for read and unread articles, with and without
// bodies, a combo box of purge modes with a days edit for the modes that
// take days; four presets; and the global choice of asking the server for
// its complete list of articles.
#include <array>
#include <cstdint>

#include "dialogs/GroupPropPage.h"
#include "toolkit/FComboBox.h"

class NumEdit;
class PurgePage;

struct PurgeModeEntry {
  const char* text;
  std::uint16_t mode;  // as the record stores it
  bool takesDays;
};

struct PurgePreset {
  std::uint16_t mode;
  std::uint16_t days;  // 0 leaves the days as they are
};

struct PurgeControlDesc {
  int labelId;
  int comboId;
  int daysLabelId;
  int daysId;
  const PurgeModeEntry* modes;
  int modeCount;
  std::array<PurgePreset, 4> presets;
};

// One row: the combo box of modes with its days edit.
class PurgeControl : public FComboBox {
 public:
  PurgeControl(PurgePage& page, const PurgeControlDesc& desc, PurgeRule& rule);

  void Load();
  void Read();
  void Enable(bool on);
  void ApplyPreset(int n);
  void EnableDaysEdit();

 protected:
  void SetupWindow() override;
  bool EvNotify(Notify what) override;

 private:
  void SelectMode(std::uint16_t mode);
  const PurgeModeEntry* Selected() const;

  PurgePage* page_;
  const PurgeControlDesc* desc_;
  PurgeRule* rule_;
  NumEdit* days_;
};

class PurgePage : public GroupPropPage {
 public:
  PurgePage(GroupProps& record, bool defaultsMode);
  bool ReadControls() override;
  void ApplyPreset(int n);

 protected:
  void SetupWindow() override;
  bool EvCommand(int id) override;
  void EnableControls() override;

 private:
  std::array<PurgeControl*, 4> controls_;
  bool shownByNumber_ = false;
};
