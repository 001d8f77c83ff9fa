#pragma once
// The combo box in which the user picks a time zone.  A zone is kept as its
// offset from GMT in minutes and its row's index word, so that two zones of
// the same offset stay apart.
#include <array>
#include <cstdint>

#include "toolkit/FComboBox.h"

struct TimeZoneEntry {
  std::int16_t minutes;
  std::uint16_t index;
  const char* name;
};

class TZEdit : public FComboBox {
 public:
  static constexpr int kZoneCount = 51;
  static const std::array<TimeZoneEntry, kZoneCount>& Zones();
  // "(GMT+05:30) Bombay, ..." as the box shows the row.
  static std::string ZoneText(const TimeZoneEntry& zone);
  // The row of (minutes, index word); else the first row of that offset;
  // else row 0.
  static int FindZone(int minutes, int index);

  TZEdit(FDialog* dialog, int id) : FComboBox(dialog, id) {}

  void SelectZone(int minutes, int index);
  // Of the selected row; 0 when none is.
  int GetMinutes() const;
  int GetZoneIndex() const;

 protected:
  void SetupWindow() override;
};
