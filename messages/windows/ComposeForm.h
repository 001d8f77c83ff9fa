#pragma once
// The two forms of the composition window, news and e-mail: which header
// fields have controls of their own and which are rows of the Fields list.
#include <cstdint>

struct ComposeField {
  std::uint16_t field;
  int control;
  bool combo;     // a combo box instead of an edit
  bool address;   // checked as an address list
  bool mailCopy;  // not empty: the article also goes by mail
};

struct ComposeRow {
  std::uint16_t field;
  bool address;
  bool mailCopy;
  bool always;  // listed without Message/ShowAllFields
};

struct ComposeForm {
  const ComposeField* fields;
  int fieldCount;
  const ComposeRow* rows;
  int rowCount;
  int dialogId;
  bool isMail;
  int firstControl;  // Newsgroups or To: the send buttons need it
};

inline constexpr int kMaxComposeRows = 14;

const ComposeForm& NewsComposeForm();
const ComposeForm& MailComposeForm();
