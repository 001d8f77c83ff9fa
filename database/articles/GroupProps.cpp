/*
 * Converts group properties between memory and their stored bytes, and decides for each section
 * whether a group's own values or the shared defaults count. Read starts from built-in values,
 * lays the stored bytes over them, upgrades older layouts and then forces values into range;
 * Stored produces the current layout. The section getters go through Resolve, whereas the header
 * strings are returned as the record holds them. FillDefaultSections, InitForGroups and
 * MergeChangedSections walk the same section list and copy whole sections at a time.
 */
#include "database/articles/GroupProps.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <ostream>

#include "database/store/LittleEndian.h"
#include "foundation/ParamTable.h"
#include "foundation/PathHelpers.h"
#include "foundation/TextHelpers.h"
#include "msgformat/MsgFields.h"

// The position in this table is also the index of the stored string and of its selector, so
// reordering it would attach existing data to other headers. Index 10 is Organization and 11
// Reply-To, which the defaults code relies on by number.
const std::array<std::uint16_t, kGroupPropsFieldCount> GroupProps::kFieldRows = {
    kFieldFrom,     kFieldCc,       kFieldBcc,      kFieldControl,      kFieldApproved,
    kFieldFollowupTo, kFieldDistribution, kFieldKeywords, kFieldSummary, kFieldSender,
    kFieldOrganization, kFieldReplyTo, kFieldExpires, kFieldNewsgroups};

namespace {

// The sections and where their selectors are.
enum class Section { kMarkRead, kPurge, kText18, kRetrieve, kPosting, kAttach };
// The loops that fill, initialise and merge run over this list, so a section left out of it would
// be skipped by them. The order has no effect, because the sections share no members.
constexpr Section kSections[] = {Section::kMarkRead, Section::kRetrieve, Section::kPurge,
                                 Section::kText18,   Section::kPosting,  Section::kAttach};

std::uint16_t& SelectorOf(GroupProps& p, Section s) {
  switch (s) {
    case Section::kMarkRead: return p.selMarkRead;
    case Section::kPurge: return p.selPurge;
    case Section::kText18: return p.selText18;
    case Section::kRetrieve: return p.selRetrieve;
    case Section::kPosting: return p.selPosting;
    case Section::kAttach: break;
  }
  return p.selAttach;
}

// The cast only lets the one switch serve const records too; nothing is written through it.
std::uint16_t SelectorValue(const GroupProps& p, Section s) {
  return SelectorOf(const_cast<GroupProps&>(p), s);
}

// Copies the values of one section (not its selector).
void CopyValues(GroupProps& to, const GroupProps& from, Section s) {
  switch (s) {
    case Section::kMarkRead:
      to.markNewRead = from.markNewRead;
      to.markMarkedRead = from.markMarkedRead;
      break;
    case Section::kPurge:
      to.purgeUnreadNoBody = from.purgeUnreadNoBody;
      to.oldPurgeUnreadBody = from.oldPurgeUnreadBody;
      to.purgeUnreadBody = from.purgeUnreadBody;
      to.purgeReadNoBody = from.purgeReadNoBody;
      to.purgeReadBody = from.purgeReadBody;
      break;
    case Section::kText18: to.text18 = from.text18; break;
    case Section::kRetrieve:
      to.retrieveAllBodies = from.retrieveAllBodies;
      to.skipLongBodies = from.skipLongBodies;
      to.skipLines = from.skipLines;
      to.limitHeaders = from.limitHeaders;
      to.headerLimit = from.headerLimit;
      to.emptyGroupAction = from.emptyGroupAction;
      to.sampleSize = from.sampleSize;
      break;
    case Section::kPosting:
      to.signature = from.signature;
      to.spellLanguage = from.spellLanguage;
      to.copyToAuthor = from.copyToAuthor;
      break;
    case Section::kAttach: to.attachDir = from.attachDir; break;
  }
}

// The values are unsigned, so an upper bound is enough. The replacement need not be the bound: a
// skipLines of 40000 becomes 500, not 32766.
std::uint16_t Ranged(std::uint16_t value, std::uint16_t max, std::uint16_t replacement) {
  return value <= max ? value : replacement;
}

constexpr std::uint16_t kMaxDays = 32766;

// Copies the whole array, including bytes after the NUL, so the offsets that follow stay fixed.
void PutText(std::uint8_t* out, const char* text, std::size_t n) { std::memcpy(out, text, n); }

template <std::size_t N>
void GetText(const std::uint8_t* in, std::array<char, N>& field) {
  std::memcpy(field.data(), in, N);
}

// A field value is one line (the one rule of MsgFields), cut to what the
// record keeps.
std::string OneLine(const std::string& value) {
  // Line breaks are folded before the cut, so the limit applies to the text as it will be stored.
  std::string out = MsgFields::OneLineValue(value);
  if (out.size() > kMaxFieldValue) out.resize(kMaxFieldValue);
  return out;
}

}  // namespace

// Zero-initialised selectors would mean "own values", so the array has to be filled with the
// default selector.
GroupProps::GroupProps() { fieldSel.fill(kSelDefault); }

// Writes exactly kGroupPropsSize bytes, which the caller must provide. The offsets are packed
// without alignment: text18 takes 65 bytes from 18, so the next value starts at the odd offset 83.
// Any change here needs the same change in DecodeFixed.
void GroupProps::EncodeFixed(std::uint8_t* out, std::uint16_t stringsLength) const {
  std::memset(out, 0, kGroupPropsSize);
  PutLE16(out + 0, kGroupPropsSize);
  PutLE16(out + 2, markNewRead);
  PutLE16(out + 4, markMarkedRead);
  PutLE16(out + 6, oldPurgeUnreadNoBody);
  PutLE16(out + 8, purgeUnreadNoBody.mode);
  PutLE16(out + 10, purgeUnreadNoBody.days);
  PutLE16(out + 12, oldPurgeUnreadBody);
  PutLE16(out + 14, purgeUnreadBody.mode);
  PutLE16(out + 16, purgeUnreadBody.days);
  PutText(out + 18, text18.data(), text18.size());
  PutLE16(out + 83, retrieveAllBodies);
  PutLE16(out + 85, skipLongBodies);
  PutLE16(out + 87, skipLines);
  PutLE16(out + 89, limitHeaders);
  PutLE16(out + 91, headerLimit);
  PutText(out + 93, signature.data(), signature.size());
  PutLE32s(out + 174, highWater);
  PutLE16(out + 178, selMarkRead);
  PutLE16(out + 180, selPurge);
  PutLE16(out + 182, reserved182);
  PutLE16(out + 184, selText18);
  PutLE16(out + 186, selRetrieve);
  PutLE16(out + 188, selPosting);
  PutLE16(out + 190, emptyGroupAction);
  PutLE16(out + 192, sampleSize);
  PutLE16(out + 194, selAttach);
  PutText(out + 196, attachDir.data(), attachDir.size());
  PutLE16(out + 452, revision);
  PutText(out + 454, spellLanguage.data(), spellLanguage.size());
  PutLE16(out + 458, reserved458);
  PutLE16(out + 460, purgeReadNoBody.mode);
  PutLE16(out + 462, purgeReadNoBody.days);
  PutLE16(out + 464, purgeReadBody.mode);
  PutLE16(out + 466, purgeReadBody.days);
  PutLE16(out + 468, copyToAuthor);
  PutLE16(out + 470, stringsLength);
  // The last selector lies at 472 + 2 * 13 = 498 and ends the 500-byte part exactly.
  for (int i = 0; i < kGroupPropsFieldCount; ++i) PutLE16(out + 472 + 2 * i, fieldSel[i]);
}

// Leaves out the size at 0 and the strings length at 470, which Read handles itself.
void GroupProps::DecodeFixed(const std::uint8_t* in) {
  markNewRead = GetLE16(in + 2);
  markMarkedRead = GetLE16(in + 4);
  oldPurgeUnreadNoBody = GetLE16(in + 6);
  purgeUnreadNoBody = {GetLE16(in + 8), GetLE16(in + 10)};
  oldPurgeUnreadBody = GetLE16(in + 12);
  purgeUnreadBody = {GetLE16(in + 14), GetLE16(in + 16)};
  GetText(in + 18, text18);
  retrieveAllBodies = GetLE16(in + 83);
  skipLongBodies = GetLE16(in + 85);
  skipLines = GetLE16(in + 87);
  limitHeaders = GetLE16(in + 89);
  headerLimit = GetLE16(in + 91);
  GetText(in + 93, signature);
  highWater = GetLE32s(in + 174);
  selMarkRead = GetLE16(in + 178);
  selPurge = GetLE16(in + 180);
  reserved182 = GetLE16(in + 182);
  selText18 = GetLE16(in + 184);
  selRetrieve = GetLE16(in + 186);
  selPosting = GetLE16(in + 188);
  emptyGroupAction = GetLE16(in + 190);
  sampleSize = GetLE16(in + 192);
  selAttach = GetLE16(in + 194);
  GetText(in + 196, attachDir);
  revision = GetLE16(in + 452);
  GetText(in + 454, spellLanguage);
  reserved458 = GetLE16(in + 458);
  purgeReadNoBody = {GetLE16(in + 460), GetLE16(in + 462)};
  purgeReadBody = {GetLE16(in + 464), GetLE16(in + 466)};
  copyToAuthor = GetLE16(in + 468);
  for (int i = 0; i < kGroupPropsFieldCount; ++i) fieldSel[i] = GetLE16(in + 472 + 2 * i);
}

// Runs after the layout upgrade, so the purge rules copied there are checked as well. Bad modes
// become 0 for articles without a body and 3 for those with one. Selector 2 passes here, and
// Resolve treats it like 1.
void GroupProps::ApplyRanges() {
  purgeUnreadNoBody.mode = Ranged(purgeUnreadNoBody.mode, 2, 0);
  purgeUnreadNoBody.days = Ranged(purgeUnreadNoBody.days, kMaxDays, 30);
  purgeUnreadBody.mode = Ranged(purgeUnreadBody.mode, 3, 3);
  purgeUnreadBody.days = Ranged(purgeUnreadBody.days, kMaxDays, 30);
  skipLines = Ranged(skipLines, kMaxDays, 500);
  headerLimit = Ranged(headerLimit, kMaxDays, 500);
  selMarkRead = Ranged(selMarkRead, 2, 1);
  selPurge = Ranged(selPurge, 2, 1);
  selText18 = Ranged(selText18, 2, 1);
  selRetrieve = Ranged(selRetrieve, 2, 1);
  selPosting = Ranged(selPosting, 2, 1);
  emptyGroupAction = Ranged(emptyGroupAction, kEmptyGroupAsk, kEmptyGroupAsk);
  sampleSize = Ranged(sampleSize, kMaxDays, 50);
  selAttach = Ranged(selAttach, 2, 1);
  purgeReadNoBody.mode = Ranged(purgeReadNoBody.mode, 2, 0);
  purgeReadNoBody.days = Ranged(purgeReadNoBody.days, kMaxDays, 30);
  purgeReadBody.mode = Ranged(purgeReadBody.mode, 3, 3);
  purgeReadBody.days = Ranged(purgeReadBody.days, kMaxDays, 30);
  for (auto& sel : fieldSel) sel = Ranged(sel, 2, 1);
  // A stored text may fill its array without a NUL; ending it here costs at most its last
  // character.
  text18.back() = 0;
  signature.back() = 0;
  attachDir.back() = 0;
  spellLanguage.back() = 0;
}

std::uint32_t GroupProps::Read(std::istream& in, bool defaultsFile) {
  std::uint8_t fixed[kGroupPropsSize];
  // Encoding the defaults into the buffer first means that whatever a shorter record does not
  // reach keeps its built-in value, including a strings length of 0.
  GroupProps().EncodeFixed(fixed, 0);  // the built-in defaults
  fields_ = {};

  std::uint8_t sizeBytes[2];
  in.read(reinterpret_cast<char*>(sizeBytes), 2);
  std::uint16_t size = in.gcount() == 2 ? GetLE16(sizeBytes) : 0;
  // An unknown size, or a stream too short to give one, is taken as the smallest layout, 194
  // bytes. Every accepted size is at most 500, so the next read cannot overrun the buffer.
  if (size != 452 && size != 468 && size != 472 && size != kGroupPropsSize) size = 194;
  in.read(reinterpret_cast<char*>(fixed + 2), size - 2);
  const std::uint16_t stringsLength = GetLE16(fixed + 470);
  DecodeFixed(fixed);

  // For example, an old flag of 0 with a stored rule of mode 2 and 14 days gives mode 0 and 14
  // days, and the rule for read articles without a body becomes the same.
  if (size == 194 || size == 452) {
    // The older layouts had one purge rule for read and unread articles.
    if (oldPurgeUnreadNoBody == 0) purgeUnreadNoBody.mode = 0;
    if (oldPurgeUnreadBody == 0) purgeUnreadBody.mode = 3;
    purgeReadNoBody = purgeUnreadNoBody;
    purgeReadBody = purgeUnreadBody;
  }
  if (revision != kGroupPropsRevision) {
    // While the defaults file is being read, Instance would return the very record being filled,
    // so the language is taken from the defaults only for other records.
    if (revision < kGroupPropsRevision && !defaultsFile) {
      spellLanguage = DefGroupProps::Instance().spellLanguage;
    }
    revision = kGroupPropsRevision;
  }
  ApplyRanges();

  if (stringsLength != 0) {
    std::string block(stringsLength, '\0');
    in.read(block.data(), stringsLength);
    // The stream may end early, so only the bytes that arrived are split into strings.
    block.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    // A last string without its NUL ends with the block.
    std::size_t pos = 0;
    // Strings missing at the end leave their fields empty. A block of "a", NUL, NUL, "b" sets
    // field 0 to "a", field 1 to nothing and field 2 to "b".
    for (int i = 0; i < kGroupPropsFieldCount && pos < block.size(); ++i) {
      std::size_t nul = block.find('\0', pos);
      if (nul == std::string::npos) nul = block.size();
      // Stored values take the rule of edited ones: a value of a damaged
      // file longer than the cut would overflow the strings length when
      // written back, and the state block after it would no longer add up.
      SetFieldValue(static_cast<std::uint16_t>(i), block.substr(pos, nul - pos));
      pos = nul + 1;
    }
  }
  // Counts the declared lengths, not the bytes received: a 500-byte part with 20 bytes of strings
  // gives 520 even if the stream ended sooner.
  return std::uint32_t{stringsLength} + size;
}

// Empty strings still take one NUL each once any field is set, so a single "abc" gives 3 + 14 =
// 17, while 14 empty fields give 0 and no block. The largest sum is 14 * 4001 = 56014, which fits
// 16 bits only because SetFieldValue cuts the values.
std::uint16_t GroupProps::StringsLength() const {
  std::size_t length = 0;
  for (const std::string& f : fields_) length += f.size() + 1;
  bool anySet = std::any_of(fields_.begin(), fields_.end(), [](const std::string& f) { return !f.empty(); });
  return anySet ? static_cast<std::uint16_t>(length) : 0;
}

std::string GroupProps::Stored() const {
  const std::uint16_t stringsLength = StringsLength();
  std::string out(kGroupPropsSize, '\0');
  EncodeFixed(reinterpret_cast<std::uint8_t*>(out.data()), stringsLength);
  if (stringsLength != 0) {
    // Empty fields are written too, as a lone NUL, since Read finds each field by counting
    // strings.
    for (const std::string& f : fields_) {
      out += f;
      out += '\0';
    }
  }
  return out;
}

void GroupProps::Write(std::ostream& out) const {
  const std::string bytes = Stored();
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void GroupProps::ResetToDefaults() { *this = DefGroupProps::Instance(); }

// The selectors stay as they are, so the group goes on following the defaults; the copied values
// are a snapshot that later edits of the defaults do not reach.
void GroupProps::FillDefaultSections() {
  const GroupProps& defaults = DefGroupProps::Instance();
  for (Section s : kSections) {
    if (SelectorOf(*this, s) != kSelOwn) CopyValues(*this, defaults, s);
  }
  for (int i = 0; i < kGroupPropsFieldCount; ++i) {
    if (fieldSel[i] != kSelOwn) fields_[i] = defaults.fields_[i];
  }
}

// Starting from selector 2 everywhere lets MergeChangedSections tell the sections the user touched
// from the rest.
void GroupProps::InitForGroups() {
  *this = DefGroupProps::Instance();
  for (Section s : kSections) SelectorOf(*this, s) = kSelNoChange;
  fieldSel.fill(kSelNoChange);
}

// Values are copied even when the new selector is 1, though the section getters then read the
// defaults. Members outside the sections, such as highWater, keep the group's own values.
void GroupProps::MergeChangedSections(const GroupProps& edited) {
  for (Section s : kSections) {
    const std::uint16_t sel = SelectorValue(edited, s);
    if (sel == kSelNoChange) continue;
    SelectorOf(*this, s) = sel;
    CopyValues(*this, edited, s);
  }
  for (int i = 0; i < kGroupPropsFieldCount; ++i) {
    if (edited.fieldSel[i] == kSelNoChange) continue;
    fieldSel[i] = edited.fieldSel[i];
    fields_[i] = edited.fields_[i];
  }
}

// Names each section selector by hand instead of walking kSections, so a new section has to be
// added here as well.
bool GroupProps::HasOverrides() const {
  if (selMarkRead == kSelOwn || selPurge == kSelOwn || selText18 == kSelOwn ||
      selRetrieve == kSelOwn || selPosting == kSelOwn || selAttach == kSelOwn) {
    return true;
  }
  return std::any_of(fieldSel.begin(), fieldSel.end(), [](std::uint16_t s) { return s == kSelOwn; });
}

// Returns a reference, either to the caller's record or to the shared defaults, so it must not
// outlive the record passed in.
const GroupProps& GroupProps::Resolve(const GroupProps& record, std::uint16_t selector) {
  return selector == kSelOwn ? record : DefGroupProps::Instance();
}

bool GroupProps::GetMarkNewRead() const { return Resolve(*this, selMarkRead).markNewRead != 0; }

bool GroupProps::GetMarkMarkedRead() const {
  return Resolve(*this, selMarkRead).markMarkedRead != 0;
}

// All three results come from one resolved record, so own and default limits are never mixed.
void GroupProps::GetRetrieveLimits(bool& allBodies, bool& skipLong, std::uint16_t& lines) const {
  const GroupProps& p = Resolve(*this, selRetrieve);
  allBodies = p.retrieveAllBodies != 0;
  skipLong = p.skipLongBodies != 0;
  lines = p.skipLines;
}

void GroupProps::GetHeaderLimit(bool& limit, std::uint16_t& count) const {
  const GroupProps& p = Resolve(*this, selRetrieve);
  limit = p.limitHeaders != 0;
  count = p.headerLimit;
}

std::uint16_t GroupProps::GetEmptyGroupAction() const {
  return Resolve(*this, selRetrieve).emptyGroupAction;
}

std::uint16_t GroupProps::GetSampleSize() const { return Resolve(*this, selRetrieve).sampleSize; }

PurgeRules GroupProps::GetPurgeRules() const {
  const GroupProps& p = Resolve(*this, selPurge);
  return {p.purgeUnreadNoBody, p.purgeUnreadBody, p.purgeReadNoBody, p.purgeReadBody};
}

std::string GroupProps::GetSignatureName() const { return Text(Resolve(*this, selPosting).signature); }

std::string GroupProps::GetSpellLanguage() const {
  return Text(Resolve(*this, selPosting).spellLanguage);
}

bool GroupProps::GetCopyToAuthor() const { return Resolve(*this, selPosting).copyToAuthor != 0; }

std::string GroupProps::GetAttachDir() const {
  // Trimming comes before the test, so a directory of blanks counts as empty.
  std::string dir = TrimString(Text(Resolve(*this, selAttach).attachDir));
  return dir.empty() ? CurrentDirPath() : dir;
}

// Ignores the field's selector. For a field that follows the defaults, this gives their text only
// once it has been copied in, as FillDefaultSections does.
std::string GroupProps::GetFieldValue(std::uint16_t i) const {
  return i < kGroupPropsFieldCount ? fields_[i] : std::string();
}

void GroupProps::SetFieldValue(std::uint16_t i, const std::string& value) {
  if (i < kGroupPropsFieldCount) fields_[i] = OneLine(value);
}

std::string GroupProps::GetHeaderValue(std::uint16_t row) const {
  for (int i = 0; i < kGroupPropsFieldCount; ++i) {
    if (kFieldRows[i] == row) return fields_[i];
  }
  return std::string();
}

// Fields already in the message win. The selectors are not consulted, so the record should have
// its default fields filled in beforehand if those are to count.
void GroupProps::AddHeaderDefaults(MsgFields& fields, std::uint16_t kindMask) const {
  for (int i = 0; i < kGroupPropsFieldCount; ++i) {
    const std::uint16_t row = kFieldRows[i];
    if (MsgFields::AppliesTo(row, kindMask) && !fields.Has(row) && !fields_[i].empty()) {
      fields.Set(row, fields_[i]);
    }
  }
}

// Reads a program-wide setting, not a property of the group, and is therefore static.
bool GroupProps::IsPurgeOnNewHeaders() {
  return ParamTable::GetInt(kParamPurgingPurgeOnNewHeaders) != 0;
}
