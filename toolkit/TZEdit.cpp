/*
 * Fills a combo box from a fixed table of time zones and translates between its rows and the pair
 * of offset and index word. SetupWindow adds the rows in table order, and the selected row number
 * is then used directly as a position in the table. SelectZone goes from the pair to a row,
 * GetMinutes and GetZoneIndex from the row back to the pair.
 */
#include "toolkit/TZEdit.h"

#include <cstdlib>

#include "foundation/TextHelpers.h"

const std::array<TimeZoneEntry, TZEdit::kZoneCount>& TZEdit::Zones() {
  // The number of rows has to match kZoneCount: with fewer, the array would end in entries whose
  // name is null, and ZoneText would format them.
  static const std::array<TimeZoneEntry, kZoneCount> zones = {{
      {0, 0, "Greenwich Mean Time, Dublin, Edinburgh, London"},
      {0, 1, "Monrovia, Casablanca"},
      {60, 2, "Berlin, Stockholm, Rome, Bern, Brussels, Vienna"},
      {60, 3, "Lisbon, Warsaw"},
      {60, 4, "Paris, Madrid"},
      {60, 5, "Prague"},
      {120, 6, "Athens, Helsinki, Istanbul"},
      {120, 7, "Cairo"},
      {120, 8, "Eastern Europe"},
      {120, 9, "Harare, Pretoria"},
      {120, 10, "Israel"},
      {180, 11, "Baghdad, Kuwait, Nairobi, Riyadh"},
      {180, 12, "Moscow, St. Petersburg"},
      {180, 13, "Tehran"},
      {240, 14, "Abu Dhabi, Muscat, Tbilisi, Kazan, Volgograd"},
      {270, 15, "Kabul"},
      {300, 16, "Islamabad, Karachi, Sverdlovsk, Tashkent"},
      {330, 17, "Bombay, Calcutta, Madras, New Delhi, Colombo"},
      {360, 18, "Alma Ata, Dhaka"},
      {420, 19, "Bangkok, Jakarta, Hanoi"},
      {480, 20, "Beijing, Chongqing, Urumqi"},
      {480, 21, "Hong Kong, Perth, Singapore, Taipei"},
      {540, 22, "Tokyo, Osaka, Sapporo, Seoul, Yakutsk"},
      {570, 23, "Adelaide"},
      {570, 24, "Darwin"},
      {600, 25, "Brisbane, Melbourne, Sydney"},
      {600, 26, "Guam, Port Moresby, Vladivostok"},
      {600, 27, "Hobart"},
      {660, 28, "Magadan, Soloman Is., New Caledonia"},
      {720, 29, "Fiji, Kamchatka, Marshall Is."},
      {720, 30, "Wellington, Auckland"},
      {-60, 31, "Azores, Cape Verde Is."},
      {-120, 32, "Mid-Atlantic"},
      {-180, 33, "Buenos Aries, Georgetown"},
      {-180, 34, "Rio de Janeiro"},
      {-210, 35, "Newfoundland"},
      {-240, 36, "Atlantic Time (Canada)"},
      {-240, 37, "Caracas, La Paz"},
      {-300, 38, "Eastern Time (US & Canada)"},
      {-300, 39, "Indiana (East)"},
      {-300, 40, "Bogota, Lima"},
      {-360, 41, "Central Time (US & Canada)"},
      {-360, 42, "Mexico City, Tegucigalpa"},
      {-360, 43, "Saskatchewan"},
      {-420, 44, "Mountain Time (US & Canada)"},
      {-420, 45, "Arizona"},
      {-480, 46, "Pacific Time ( US & Canada)"},
      {-540, 47, "Alaska"},
      {-600, 48, "Hawaii"},
      {-660, 49, "Midway Island, Samoa"},
      {-720, 50, "Enewetak, Kwajalein"},
  }};
  return zones;
}

std::string TZEdit::ZoneText(const TimeZoneEntry& zone) {
  // The sign is printed separately, since dividing a negative offset would make both hours and
  // minutes negative. For -210 the size is 210, which gives 3 and 30 and so "(GMT-03:30)
  // Newfoundland".
  int size = std::abs(zone.minutes);
  return FormatString("(GMT%c%02d:%02d) %s", zone.minutes < 0 ? '-' : '+', size / 60, size % 60, zone.name);
}

// For 60 minutes, index 4 finds row 4 (Paris), while an index of no such row, say 99, falls back
// to row 2 (Berlin). An offset that is not in the table, say 45, gives row 0.
int TZEdit::FindZone(int minutes, int index) {
  const auto& zones = Zones();
  int sameOffset = -1;
  for (int row = 0; row < kZoneCount; ++row) {
    if (zones[row].minutes != minutes) continue;
    if (zones[row].index == index) return row;
    if (sameOffset < 0) sameOffset = row;
  }
  return sameOffset < 0 ? 0 : sameOffset;
}

void TZEdit::SetupWindow() {
  // Table order, whether or not the description asks for a sorted box.
  for (const TimeZoneEntry& zone : Zones()) InsertString(ZoneText(zone), -1);
}

void TZEdit::SelectZone(int minutes, int index) { SetSelIndex(FindZone(minutes, index)); }

int TZEdit::GetMinutes() const {
  int row = GetSelIndex();
  // Without a selection the result equals that of the Greenwich row, so a caller that must tell
  // them apart has to look at the selection itself.
  return row >= 0 && row < kZoneCount ? Zones()[row].minutes : 0;
}

int TZEdit::GetZoneIndex() const {
  int row = GetSelIndex();
  return row >= 0 && row < kZoneCount ? Zones()[row].index : 0;
}
