/*
 * Keeps one in-memory copy of the default group properties, created on first use from a file in
 * the home directory, and keeps its sender fields in step with the profile settings. Create is the
 * way in for the public methods except ResetForTesting, so none of them depends on being called
 * first. The settings win over the file when the record is loaded, while an edit goes the other
 * way: into memory, then the file, then the settings.
 */
#include <fstream>
#include <memory>

#include "database/articles/GroupProps.h"
#include "database/articles/ProfileAddress.h"
#include "foundation/ParamTable.h"
#include "foundation/TextHelpers.h"
#include "foundation/XError.h"
#include "platform/DosError.h"
#include "platform/DurableFile.h"

namespace {

constexpr char kFileName[] = "grpprops.dat";
constexpr char kTempName[] = "grpprops.tmp";
constexpr std::uint32_t kSaveFailedCode = 0x101C8129;
constexpr std::size_t kMaxSignatureName = 80;

std::unique_ptr<GroupProps>& Defaults() {
  static std::unique_ptr<GroupProps> defaults;
  return defaults;
}

// Field 0 is From, 10 Organization, 11 Reply-To.
constexpr std::uint16_t kFromField = 0;
constexpr std::uint16_t kOrganizationField = 10;
constexpr std::uint16_t kReplyToField = 11;

void FillProfileFields(GroupProps& props) {
  const std::string address = ParamTable::GetString(kParamProfileEMailAddress);
  const std::string fullName = ParamTable::GetString(kParamProfileFullName);
  std::string from = address;
  if (!TrimString(fullName).empty()) {
    // Each part as "%.500s", the whole without the formatter's length limit.
    from = address.substr(0, 500) + " (" + fullName.substr(0, 500) + ")";
  }
  props.SetFieldValue(kFromField, from);
  props.SetFieldValue(kOrganizationField, ParamTable::GetString(kParamProfileOrganization));
  props.SetFieldValue(kReplyToField, ParamTable::GetString(kParamProfileReplyTo));
}

GroupProps& Create() {
  auto& defaults = Defaults();
  if (defaults) return *defaults;
  // Installed before reading, so that a read asking for the defaults finds them.
  defaults = std::make_unique<GroupProps>();
  std::ifstream in(HomeFilePath(kFileName), std::ios::binary);
  // Without a file the constructor's built-in values stay.
  if (in) defaults->Read(in, true);
  // Must follow Read, which replaces the strings with those of the file.
  FillProfileFields(*defaults);
  return *defaults;
}

[[noreturn]] void SaveFailed(const std::string& path, int err) {
  throw XError(kSaveFailedCode, -1,
               FormatString("Unable to write default property file %s (%s).", path.c_str(),
                            DosErrorText(DosErrorFromErrno(err)).c_str()));
}

}  // namespace

const GroupProps& DefGroupProps::Instance() { return Create(); }

GroupProps DefGroupProps::Get() { return Create(); }

std::uint16_t DefGroupProps::GetSampleSize() { return Create().sampleSize; }

void DefGroupProps::Save() {
  const std::string path = HomeFilePath(kFileName);
  // The old file stays whole until the new one is complete on the disk.
  const durable::IoResult r =
      durable::WriteFileReplacing(path, Create().Stored(), HomeFilePath(kTempName));
  if (!r.ok()) SaveFailed(path, r.error());
}

void DefGroupProps::Update(const GroupProps& edited) {
  // Assigns into the existing object, so references handed out by Instance stay valid and show the
  // edit.
  Create() = edited;
  // A throw here leaves the profile settings untouched, though memory already holds the edit.
  Save();
  const GroupProps& defaults = Create();
  ParamTable::SetString(kParamProfileOrganization, defaults.GetFieldValue(kOrganizationField));
  ParamTable::SetString(kParamProfileReplyTo, defaults.GetFieldValue(kReplyToField));
  std::string local, domain, phrase;
  LastMailboxOf(defaults.GetFieldValue(kFromField), local, domain, phrase);
  local = TrimString(local);
  domain = TrimString(domain);
  ParamTable::SetString(kParamProfileEMailAddress,
                        local.empty() && domain.empty() ? std::string() : local + "@" + domain);
  ParamTable::SetString(kParamProfileFullName, phrase);
  ParamTable::Flush();
}

void DefGroupProps::SetSignatureName(const std::string& name) {
  GroupProps::SetText(Create().signature, name.substr(0, kMaxSignatureName));
  Save();
}

// Changes memory only; the file gets these values with the next Save.
void DefGroupProps::ReloadProfileFields() { FillProfileFields(Create()); }

// Destroys the record, so references obtained from Instance must not be used afterwards.
void DefGroupProps::ResetForTesting() { Defaults().reset(); }
