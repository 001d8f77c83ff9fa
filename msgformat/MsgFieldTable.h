#pragma once
// The header table: every header field the program knows, one row each.  A
// field is addressed by its row everywhere, and header lines are written in
// row order.  The last three rows are not fields but the message scanner's
// answers for an unknown name, the end of the header and the end of the input.
#include <array>
#include <cstdint>

// Row numbers of the header table.  Stored message texts and the scanner use
// them as they stand, so they never change.
enum MsgFieldId : std::uint16_t {
  kFieldFrom = 0,
  kFieldTo = 1,
  kFieldCc = 2,
  kFieldBcc = 3,
  kFieldControl = 4,
  kFieldNewsgroups = 5,
  kFieldApproved = 6,
  kFieldSubject = 7,
  kFieldFollowupTo = 8,
  kFieldDate = 9,
  kFieldDistribution = 10,
  kFieldKeywords = 11,
  kFieldSummary = 12,
  kFieldSender = 13,
  kFieldOrganization = 14,
  kFieldReplyTo = 15,
  kFieldLines = 16,
  kFieldExpires = 17,
  kFieldMessageId = 18,
  kFieldReferences = 19,
  kFieldXNewsreader = 20,
  kFieldXRef = 21,
  kFieldReceived = 22,
  kFieldXMailer = 23,
  kFieldMailer = 24,
  kFieldXSender = 25,
  kFieldMimeVersion = 26,
  kFieldContentType = 27,
  kFieldStatus = 28,
  kFieldRecipients = 29,
  kFieldXNotesIntendedRecipients = 30,
  kFieldXNotesFailureReason = 31,
  kFieldXNotesRouteServers = 32,
  kFieldXNotesForm = 33,
  kFieldXSignature = 34,
  kFieldXSignatureFile = 35,
  kFieldXAttachment = 36,
  kFieldXCcAuthorTo = 37,
  kFieldXVorelId = 38,
  // Scanner results; no value is ever stored under them.
  kFieldUnknown = 39,  // "X-Field-Unknown": a header name not in rows 0 to 38
  kFieldBody = 40,     // "X-Field-Body": the blank line that ends the header
  kFieldEof = 41,      // "X-Field-EOF": the end of the input
};

constexpr std::uint16_t kMsgFieldCount = 42;      // rows of the table
constexpr std::uint16_t kMsgRealFieldCount = 39;  // rows 0 to 38 are header fields

// Row flags, and the masks of MsgFields::AppliesTo and the modes of
// MsgFields::StripForMode (1 e-mail, 2 news).
enum : std::uint16_t {
  kFieldMail = 1,
  kFieldNews = 2,
  kFieldInternal = 4,  // kept in stored messages, never sent
};

struct MsgFieldRow {
  const char* name;  // exactly as written in header lines
  std::uint16_t flags;
  std::uint16_t required;  // 1 when a message must carry the field
};

inline constexpr std::array<MsgFieldRow, kMsgFieldCount> MsgFieldTable = {{
    {"From", 3, 1},
    {"To", 1, 0},
    {"Cc", 1, 0},
    {"Bcc", 1, 0},
    {"Control", 2, 0},
    {"Newsgroups", 2, 1},
    {"Approved", 2, 0},
    {"Subject", 3, 1},
    {"Followup-To", 2, 0},
    {"Date", 3, 1},
    {"Distribution", 2, 0},
    {"Keywords", 3, 0},
    {"Summary", 2, 0},
    {"Sender", 3, 0},
    {"Organization", 2, 0},
    {"Reply-To", 3, 0},
    {"Lines", 2, 0},
    {"Expires", 2, 0},
    {"Message-Id", 3, 0},
    {"References", 2, 0},
    {"X-Newsreader", 3, 0},
    {"XRef", 2, 0},
    {"Received", 1, 0},
    {"X-Mailer", 1, 0},
    {"Mailer", 1, 0},
    {"X-Sender", 1, 0},
    {"Mime-Version", 3, 0},
    {"Content-Type", 3, 0},
    {"Status", 1, 0},
    {"Recipients", 4, 0},
    {"X-Notes-Intended-Recipients", 4, 0},
    {"X-Notes-Failure-Reason", 4, 0},
    {"X-Notes-Route-Servers", 4, 0},
    {"X-Notes-Form", 4, 0},
    {"X-Signature", 4, 0},
    {"X-Signature-File", 4, 0},
    {"X-Attachment", 4, 0},
    {"X-CC-Author-To", 4, 0},
    {"X-Vorel-Id", 3, 0},
    {"X-Field-Unknown", 4, 0},
    {"X-Field-Body", 4, 0},
    {"X-Field-EOF", 4, 0},
}};
