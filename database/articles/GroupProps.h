#pragma once
// GroupProps: the properties of a group, organised in sections for each of
// which the group either has its own values (selector 0) or follows the
// default properties (1; 2 = no change, only in the record edited for several
// groups at once, read as 1).  The stored form is a fixed part of 500 bytes
// and, when any is set, the 14 header-field strings, each ending in NUL.
// DefGroupProps is the one copy of the defaults, kept in grpprops.dat.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>

class MsgFields;

// Section selectors.
enum : std::uint16_t {
  kSelOwn = 0,
  kSelDefault = 1,
  kSelNoChange = 2,
};

// What opening a group without articles does (the Retrieving section).
enum EmptyGroupAction : std::uint16_t {
  kEmptyGroupDoNothing = 0,
  kEmptyGroupGetAllHeaders = 1,
  kEmptyGroupGetSample = 2,
  kEmptyGroupAsk = 3,
};

inline constexpr std::uint16_t kGroupPropsSize = 500;
inline constexpr std::uint16_t kGroupPropsRevision = 3;
inline constexpr int kGroupPropsFieldCount = 14;
// A field value is cut here, so that the 14 strings always fit the 16-bit
// length of the strings block.
inline constexpr std::size_t kMaxFieldValue = 4000;

// The purge rules of one class of articles: a mode and a number of days.
struct PurgeRule {
  std::uint16_t mode = 0;
  std::uint16_t days = 30;
};

struct PurgeRules {
  PurgeRule unreadNoBody;
  PurgeRule unreadBody;
  PurgeRule readNoBody;
  PurgeRule readBody;
};

class GroupProps {
 public:
  // The header row of each of the 14 fields, in index order.
  static const std::array<std::uint16_t, kGroupPropsFieldCount> kFieldRows;

  // The built-in defaults in the fixed part, 14 empty strings.
  GroupProps();

  // Reads a stored record (the fixed part starts as the built-in defaults)
  // and returns the bytes it accounts for: strings length + size found.
  std::uint32_t Read(std::istream& in, bool defaultsFile);
  // The stored form, with the strings length computed.
  void Write(std::ostream& out) const;
  // The stored form as bytes.
  std::string Stored() const;

  void Assign(const GroupProps& other) { *this = other; }
  // A copy of the defaults.
  void ResetToDefaults();
  // Every section and field following the defaults takes their values.
  void FillDefaultSections();
  // A copy of the defaults with every selector 2.
  void InitForGroups();
  // Every section and field whose selector in `edited` is not 2 takes
  // edited's selector and values.
  void MergeChangedSections(const GroupProps& edited);
  // Any section or field selector is 0.
  bool HasOverrides() const;
  // The record itself for selector 0, the defaults for any other.
  static const GroupProps& Resolve(const GroupProps& record, std::uint16_t selector);

  // Section accessors, each through Resolve with its section's selector.
  bool GetMarkNewRead() const;
  bool GetMarkMarkedRead() const;
  void GetRetrieveLimits(bool& allBodies, bool& skipLong, std::uint16_t& lines) const;
  void GetHeaderLimit(bool& limit, std::uint16_t& count) const;
  std::uint16_t GetEmptyGroupAction() const;
  std::uint16_t GetSampleSize() const;
  PurgeRules GetPurgeRules() const;
  std::string GetSignatureName() const;
  std::string GetSpellLanguage() const;
  bool GetCopyToAuthor() const;
  // The directory with blanks trimmed, or the current directory when empty.
  std::string GetAttachDir() const;

  // Header field i (0 ... 13); an index outside gives or changes nothing.
  std::string GetFieldValue(std::uint16_t i) const;
  // A value is one header line: each run of CR, LF and NUL becomes one blank,
  // and the value is cut at kMaxFieldValue bytes.
  void SetFieldValue(std::uint16_t i, const std::string& value);
  // The field of the header row, empty when the row is not one of the 14.
  std::string GetHeaderValue(std::uint16_t row) const;
  // Sets, for each field that applies to the kind and is absent from the
  // message, the record's own value when that is not empty.
  void AddHeaderDefaults(MsgFields& fields, std::uint16_t kindMask) const;
  static bool IsPurgeOnNewHeaders();

  // The fixed part, field by field (offsets in the stored form).
  std::uint16_t markNewRead = 1;          // 2
  std::uint16_t markMarkedRead = 1;       // 4
  std::uint16_t oldPurgeUnreadNoBody = 1; // 6: older layout
  PurgeRule purgeUnreadNoBody{0, 30};     // 8, 10
  std::uint16_t oldPurgeUnreadBody = 1;   // 12: older layout
  PurgeRule purgeUnreadBody{0, 30};       // 14, 16
  std::array<char, 65> text18{};          // 18: kept and copied with its section
  std::uint16_t retrieveAllBodies = 0;    // 83
  std::uint16_t skipLongBodies = 0;       // 85
  std::uint16_t skipLines = 500;          // 87
  std::uint16_t limitHeaders = 0;         // 89
  std::uint16_t headerLimit = 500;        // 91
  std::array<char, 81> signature{};       // 93
  std::int32_t highWater = 0;             // 174: a copy of the group record's
  std::uint16_t selMarkRead = 1;          // 178
  std::uint16_t selPurge = 1;             // 180
  std::uint16_t reserved182 = 1;          // 182: written back as read
  std::uint16_t selText18 = 1;            // 184
  std::uint16_t selRetrieve = 1;          // 186
  std::uint16_t selPosting = 1;           // 188
  std::uint16_t emptyGroupAction = kEmptyGroupAsk;  // 190
  std::uint16_t sampleSize = 50;          // 192
  std::uint16_t selAttach = 1;            // 194
  std::array<char, 256> attachDir{};      // 196
  std::uint16_t revision = kGroupPropsRevision;  // 452
  std::array<char, 4> spellLanguage{{'u', 's', 'a', 0}};  // 454
  std::uint16_t reserved458 = 0;          // 458
  PurgeRule purgeReadNoBody{0, 30};       // 460, 462
  PurgeRule purgeReadBody{0, 30};         // 464, 466
  std::uint16_t copyToAuthor = 0;         // 468
  std::array<std::uint16_t, kGroupPropsFieldCount> fieldSel{};  // 472: all 1

  // A fixed-size text field as a string (up to its NUL).
  template <std::size_t N>
  static std::string Text(const std::array<char, N>& field);
  // Stores at most N - 1 characters and clears the rest.
  template <std::size_t N>
  static void SetText(std::array<char, N>& field, const std::string& text);

 private:
  void EncodeFixed(std::uint8_t* out, std::uint16_t stringsLength) const;
  void DecodeFixed(const std::uint8_t* in);
  std::uint16_t StringsLength() const;
  void ApplyRanges();
  void CopySections(const GroupProps& from, bool (*take)(std::uint16_t selector));

  std::array<std::string, kGroupPropsFieldCount> fields_;
};

template <std::size_t N>
std::string GroupProps::Text(const std::array<char, N>& field) {
  std::size_t n = 0;
  while (n < N && field[n]) ++n;
  return std::string(field.data(), n);
}

template <std::size_t N>
void GroupProps::SetText(std::array<char, N>& field, const std::string& text) {
  field.fill(0);
  text.copy(field.data(), N - 1);
}

class DefGroupProps {
 public:
  // A copy of the defaults (created on first use).
  static GroupProps Get();
  // The defaults themselves.
  static const GroupProps& Instance();
  // The defaults become `edited` and are saved; the profile settings follow
  // the edited From, Organization and Reply-To fields and are flushed.
  static void Update(const GroupProps& edited);
  // At most 80 characters as the defaults' signature name; saved.
  static void SetSignatureName(const std::string& name);
  static std::uint16_t GetSampleSize();
  // Refills the profile fields from the settings (on a settings change).
  static void ReloadProfileFields();
  // Writes grpprops.dat in the home directory through a temporary and a
  // rename; raises XError 0x101C8129 when that fails (memory keeps the values).
  static void Save();
  // Forgets the defaults, so that the next use creates them anew (tests).
  static void ResetForTesting();
};
