#pragma once
// The header table: every header field the program knows, one row each.  A
// field is addressed by its row everywhere, and header lines are written in
// row order.  The last three rows are not fields but the message scanner's
// answers for an unknown name, the end of the header and the end of the input.
#include <array>
#include <cstdint>
#include <string_view>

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
  kFieldMailNews = kFieldMail | kFieldNews,
};

// The required mark of a row.
enum : std::uint16_t {
  kFieldOptional = 0,
  kFieldRequired = 1,  // a message must carry the field
};

struct MsgFieldRow {
  std::string_view name;  // exactly as written in header lines
  std::uint16_t flags;
  std::uint16_t required;  // kFieldRequired or kFieldOptional
};

inline constexpr std::array<MsgFieldRow, kMsgFieldCount> MsgFieldTable = {{
    {"From", kFieldMailNews, kFieldRequired},
    {"To", kFieldMail, kFieldOptional},
    {"Cc", kFieldMail, kFieldOptional},
    {"Bcc", kFieldMail, kFieldOptional},
    {"Control", kFieldNews, kFieldOptional},
    {"Newsgroups", kFieldNews, kFieldRequired},
    {"Approved", kFieldNews, kFieldOptional},
    {"Subject", kFieldMailNews, kFieldRequired},
    {"Followup-To", kFieldNews, kFieldOptional},
    {"Date", kFieldMailNews, kFieldRequired},
    {"Distribution", kFieldNews, kFieldOptional},
    {"Keywords", kFieldMailNews, kFieldOptional},
    {"Summary", kFieldNews, kFieldOptional},
    {"Sender", kFieldMailNews, kFieldOptional},
    {"Organization", kFieldNews, kFieldOptional},
    {"Reply-To", kFieldMailNews, kFieldOptional},
    {"Lines", kFieldNews, kFieldOptional},
    {"Expires", kFieldNews, kFieldOptional},
    {"Message-Id", kFieldMailNews, kFieldOptional},
    {"References", kFieldNews, kFieldOptional},
    {"X-Newsreader", kFieldMailNews, kFieldOptional},
    {"XRef", kFieldNews, kFieldOptional},
    {"Received", kFieldMail, kFieldOptional},
    {"X-Mailer", kFieldMail, kFieldOptional},
    {"Mailer", kFieldMail, kFieldOptional},
    {"X-Sender", kFieldMail, kFieldOptional},
    {"Mime-Version", kFieldMailNews, kFieldOptional},
    {"Content-Type", kFieldMailNews, kFieldOptional},
    {"Status", kFieldMail, kFieldOptional},
    {"Recipients", kFieldInternal, kFieldOptional},
    {"X-Notes-Intended-Recipients", kFieldInternal, kFieldOptional},
    {"X-Notes-Failure-Reason", kFieldInternal, kFieldOptional},
    {"X-Notes-Route-Servers", kFieldInternal, kFieldOptional},
    {"X-Notes-Form", kFieldInternal, kFieldOptional},
    {"X-Signature", kFieldInternal, kFieldOptional},
    {"X-Signature-File", kFieldInternal, kFieldOptional},
    {"X-Attachment", kFieldInternal, kFieldOptional},
    {"X-CC-Author-To", kFieldInternal, kFieldOptional},
    {"X-Vorel-Id", kFieldMailNews, kFieldOptional},
    {"X-Field-Unknown", kFieldInternal, kFieldOptional},
    {"X-Field-Body", kFieldInternal, kFieldOptional},
    {"X-Field-EOF", kFieldInternal, kFieldOptional},
}};
