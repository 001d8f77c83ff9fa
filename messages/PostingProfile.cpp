/*
 * Reads the group names of a message's Newsgroups field, rewrites the field in a uniform form, and
 * picks the group properties to post with. Both uses go through the same splitting, so the profile
 * comes out the same before or after the rewrite.
 */
#include "messages/PostingProfile.h"

#include "database/docview/DocMgr.h"
#include "database/groups/GroupFile.h"
#include "msgformat/MsgFields.h"

std::vector<std::string> SplitNewsgroups(const std::string& value) {
  std::vector<std::string> names;
  std::string name;
  for (char c : value) {
    if (c == ' ' || c == '\t' || c == ',') {
      // "a, b,,c" gives a, b and c: a separator after another finds the name empty.
      if (!name.empty()) names.push_back(std::move(name));
      // A moved-from string has unspecified contents, so it is cleared before reuse.
      name.clear();
    } else {
      name += c;
    }
  }
  if (!name.empty()) names.push_back(std::move(name));
  return names;
}

void NormalizeNewsgroups(MsgFields& fields) {
  const std::string* value = fields.Find(kFieldNewsgroups);
  if (!value) return;
  std::string joined;
  for (const std::string& name : SplitNewsgroups(*value)) {
    if (!joined.empty()) joined += ',';
    joined += name;
  }
  // A field of separators alone becomes empty but stays present.
  fields.Set(kFieldNewsgroups, joined);
}

GroupProps PostingProfileFor(const MsgFields& fields) {
  const std::string* value = fields.Find(kFieldNewsgroups);
  if (!value) return DefGroupProps::Get();
  const std::vector<std::string> names = SplitNewsgroups(*value);
  if (names.empty()) return DefGroupProps::Get();
  GroupFileView view(GetDocMgr());
  return view.GetGroupPropsByName(names.front());
}
