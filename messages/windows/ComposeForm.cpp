/*
 * Describes the news and e-mail forms as constant tables, which MsgWinClient walks to create,
 * fill, check and store the controls and list rows. Table order is the order of the list rows and
 * of the checks. A row table must stay within kMaxComposeRows, 14, the bound of the client's
 * loops; the news one has 13.
 */
#include "messages/windows/ComposeForm.h"

#include "msgformat/MsgFieldTable.h"

namespace {

constexpr ComposeField kMailFields[] = {
    {kFieldTo, 115, false, true, false},
    {kFieldSubject, 101, false, false, false},
    {kFieldXAttachment, 135, false, false, false},
};

// To is a combo box here and asks for a mail copy, so text in it makes NeedsMailToo true.
constexpr ComposeField kNewsFields[] = {
    {kFieldNewsgroups, 103, false, false, false},
    {kFieldSubject, 101, false, false, false},
    {kFieldTo, 117, true, true, true},
    {kFieldXAttachment, 135, false, false, false},
};

constexpr ComposeRow kMailRows[] = {
    {kFieldCc, true, false, true},      {kFieldBcc, true, false, true},
    {kFieldKeywords, false, false, true}, {kFieldSender, true, false, true},
    {kFieldReplyTo, true, false, true}, {kFieldFrom, true, false, true},
};

constexpr ComposeRow kNewsRows[] = {
    {kFieldCc, true, true, true},           {kFieldBcc, true, true, true},
    {kFieldApproved, false, false, false},  {kFieldFollowupTo, false, false, true},
    {kFieldDistribution, false, false, true}, {kFieldKeywords, false, false, true},
    {kFieldSummary, false, false, true},    {kFieldSender, true, false, true},
    {kFieldOrganization, false, false, true}, {kFieldReplyTo, true, false, true},
    {kFieldExpires, false, false, true},    {kFieldFrom, true, false, true},
    {kFieldControl, false, false, false},
};

template <class T, int N>
constexpr int Count(const T (&)[N]) {
  return N;
}

}  // namespace

const ComposeForm& NewsComposeForm() {
  // Built on the first call; the reference stays valid until the program ends.
  static const ComposeForm form{kNewsFields, Count(kNewsFields), kNewsRows, Count(kNewsRows),
                                20520,       false,              103};
  return form;
}

const ComposeForm& MailComposeForm() {
  static const ComposeForm form{kMailFields, Count(kMailFields), kMailRows, Count(kMailRows),
                                20521,       true,               115};
  return form;
}
