/*
 * Keeps the program's options in one fixed table in memory, backed by an INI file, and works out
 * the home and shared directories. Open comes first: it picks the file, fills a new one with
 * defaults and resolves the directories. A read goes through Entry to a Param, which fetches its
 * value once and then answers from its cache; a setter loads the old value too, compares, and
 * marks the entry dirty on a difference. Flush gathers the dirty entries, rewrites the file,
 * clears the marks and informs the sink. Table, directories and sink pointer are function-local
 * statics shared by all callers.
 */
#include "foundation/ParamTable.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "foundation/FilePath.h"
#include "foundation/IniAccess.h"
#include "foundation/PasswordScrambler.h"
#include "foundation/PathHelpers.h"
#include "foundation/SetN.h"
#include "foundation/TextHelpers.h"
#include "foundation/XError.h"
#include "platform/PrivateProfile.h"

namespace {

constexpr char kSettingsFileName[] = "vorel.ini";
constexpr char kDefaultSection[] = "Vorel";
// Param::HoldsSetting recognises a placeholder by the address of this array, so placeholder
// entries must use the array itself and not a literal with the same text.
constexpr char kPlaceholder[] = "Null";
// Serves Param::SetString twice: as the string resource of the message and as the second argument
// of XError, where the other errors raised here pass -1.
constexpr int kWriteFailedId = 4260;

// The null string default is what makes the entry an integer setting. Section and key are kept as
// bare pointers, so they must outlive the table; the literals in Table do.
Param Int(const char* section, const char* key, std::int16_t value) {
  return Param{section, key, value, nullptr, false, false, 0, {}};
}
// The default must not be null, since IsString would then report an integer setting. For no
// default text, pass "".
Param Str(const char* section, const char* key, const char* value) {
  return Param{section, key, 0, value, false, false, 0, {}};
}
// Counts as an integer entry with default 0: GetInt answers 0, GetString raises the wrong-kind
// error, and both setters refuse it before they look at its kind.
Param Placeholder() { return Param{kPlaceholder, kPlaceholder, 0, nullptr, false, false, 0, {}}; }

// An entry's position is its index, so the order here must match ParamIndex, and a removed setting
// must leave a placeholder behind or all later indexes shift. Entries of one section must also
// stay together, because DefaultSettingsText writes a header whenever the section changes from one
// entry to the next. An array with more than kCount entries does not compile; one with fewer would
// end in entries with null section and key.
Param* Table() {
  static Param table[ParamTable::kCount] = {
      Placeholder(),                                                     // 0
      Str("Profile", "FullName", ""),                                    // 1
      Str("Profile", "EMailAddress", ""),                                // 2
      Str("Profile", "ReplyTo", ""),                                     // 3
      Str("Profile", "Organization", ""),                                // 4
      Int("Profile", "DoAuthorization", 0),                              // 5
      Int("Profile", "SavePassword", 0),                                 // 6
      Str("Profile", "UserName", ""),                                    // 7
      Str("Profile", "Password", ""),                                    // 8
      Placeholder(),                                                     // 9: no setting
      Placeholder(),                                                     // 10: no setting
      Placeholder(),                                                     // 11: no setting
      Placeholder(),                                                     // 12: no setting
      Str("Servers", "NewsServer", ""),                                  // 13
      Str("Servers", "MailServer", ""),                                  // 14
      Int("Servers", "NNTPPort", 119),                                   // 15
      Int("Servers", "SMTPPort", 25),                                    // 16
      Str("Groups", "LastUpdate", ""),                                   // 17
      Int("Groups", "RefreshMode", 0),                                   // 18
      Int("Online", "AutoDisconnect", 1),                                // 19
      Int("Online", "NoActivityTimeout", 300),                           // 20
      Int("Online", "MailAutoDisconnect", 1),                            // 21
      Int("Online", "MailNoActivityTimeout", 5),                         // 22
      Int("Online", "SendKeepAliveMsgs", 0),                             // 23
      Int("Online", "KeepAlivePeriod", 60),                              // 24
      Int("Online", "XHdrOnly", 0),                                      // 25
      Int("Online", "EnablePriorityTask", 1),                            // 26
      Int("Online", "AutoView", 0),                                      // 27
      Int("Online", "RetryGetHostName", 0),                              // 28
      Int("Online", "RetryConnectAttempts", 0),                          // 29
      Int("Online", "RetryConnectPause", 30),                            // 30
      Int("Online", "RetryConnectCloseWinsock", 0),                      // 31
      Int("Online", "UseGetHostName", 0),                                // 32
      Int("View", "AutoOpenMode", 1),                                    // 33
      Int("View", "ShowToolBar", 1),                                     // 34
      Int("View", "ShowStatusBar", 1),                                   // 35
      Int("View", "InitialView", 1),                                     // 36
      Str("View", "MainWindowPosition", ""),                             // 37
      Str("View", "BrowserPosition", ""),                                // 38
      Str("View", "StatusBarFont", "MS Sans Serif, 80, 0, 0, 0,0,0"),    // 39
      Str("Browser", "NormalFont", "MS Sans Serif, 80, 0, 0, 0,0,0"),    // 40
      Str("Browser", "BoldFont", "MS Sans Serif, 80, 1, 0, 0,0,0"),      // 41
      Int("Browser", "ScrollMargin", 2),                                 // 42
      Int("Browser", "FollowUpIndent", 4),                               // 43
      Int("Browser", "MaxNestLevel", 6),                                 // 44
      Int("Browser", "CollapseThreads", 1),                              // 45
      Int("Browser", "ExpandNewThread", 0),                              // 46
      Int("Browser", "SubjectThreading", 1),                             // 47
      Int("Browser", "NewSubjectStartsNewThread", 1),                    // 48
      Int("Browser", "ViewLaunchesBinary", 1),                           // 49
      Int("Browser", "NextStaysInPane", 1),                              // 50
      Int("Browser", "MarkSkipsToNextUnread", 1),                        // 51
      Int("Browser", "WatchSkipsToNextUnread", 1),                       // 52
      Int("Browser", "SkipGroupMarksRead", 1),                           // 53
      Int("Browser", "SpeedMenuRightButton", 0),                         // 54
      Int("Browser", "ShowUnreadOnly", 0),                               // 55
      Int("Browser", "ShowBodiesOnly", 0),                               // 56
      Str("Article", "VariableFont", "MS Sans Serif, 80, 0, 0, 0,0,0"),  // 57
      Str("Article", "FixedFont", "Courier New, 80, 0, 0, 0,0,0"),       // 58
      Int("Article", "UseFixedFont", 0),                                 // 59
      Int("Article", "WordWrap", 0),                                     // 60
      Int("Article", "ShowHeader", 0),                                   // 61
      Str("Article", "QuotedTextMarkers", ">:|"),                        // 62
      Str("Article", "URLPattern", "[a-zA-Z]+:/[^ \\t\\r\\n>)\\]\"']*[a-zA-Z0-9/]"),  // 63
      Int("Article", "TabSpacing", 8),                                                // 64
      Int("Article", "SaveArticleFields", 1),                                         // 65
      Int("Article", "SaveArticleAppend", 0),                                         // 66
      Int("Article", "PageDownMode", 0),                                              // 67
      Int("Attachment", "PartitionMode", 0),                                          // 68
      Int("Attachment", "PartitionLines", 900),                                       // 69
      Int("Attachment", "TextMode", 0),                                               // 70
      Str("Attachment", "FileMode", "644"),                                           // 71
      Str("Attachment", "SubjectPattern",
          "[(\\[{ ][0-9]+ */ *[0-9]+[)\\]} ]|[(\\[{ ][0-9]+ *of *[0-9]+[)\\]} ]|[(\\[{ ][0-9]+ */ "
          "*[0-9]+$|[(\\[{ ][0-9]+ *of *[0-9]+$|"),                          // 72
      Int("Purging", "PurgeOnNewHeaders", 1),                                // 73
      Int("Purging", "PurgeOnExit", 0),                                      // 74
      Int("Purging", "ConfirmPurgeOnExit", 1),                               // 75
      Int("Purging", "PurgeByNumber", 1),                                    // 76
      Int("Purging", "AlwaysPurgeUnavailable", 1),                           // 77
      Int("Purging", "CompressOnPurge", 0),                                  // 78
      Int("Purging", "CompressOnExit", 0),                                   // 79
      Int("Purging", "CompressPercent", 20),                                 // 80
      Int("Message", "UseFixedFont", 0),                                     // 81
      Int("Message", "WordWrap", 0),                                         // 82
      Int("Message", "IncludeOriginalText", 1),                              // 83
      Int("Message", "QuoteForwardedText", 1),                               // 84
      Str("Message", "QuotePrefix", ">"),                                    // 85
      Str("Message", "FollowUpString", "%from% wrote:\\n"),                  // 86
      Str("Message", "MailReplyString", "On %date%, you wrote:\\n"),         // 87
      Str("Message", "ForwardString", "In %newsgroups%, %from% wrote:\\n"),  // 88
      Int("Message", "LineLength", 70),                                      // 89
      Int("Message", "SaveSentMessages", 1),                                 // 90
      Int("Message", "SendTagLine", 0),                                      // 91
      Int("Message", "GMTDates", 1),                                         // 92
      Int("Message", "CurrentGroupOnly", 0),                                 // 93
      Int("Message", "AllFields", 0),                                        // 94
      Int("Message", "ValidateAddresses", 1),                                // 95
      Int("Message", "ShowAllFields", 0),                                    // 96
      Str("Directories", "Home", ""),                                        // 97
      Str("Directories", "Shared", ""),                                      // 98
      Str("Directories", "Attachments", ""),                                 // 99
      Str("Directories", "Files", ""),                                       // 100
      Str("Directories", "Signatures", ""),                                  // 101
      Str("Colors", "BrowserNormalColor", "0,0,0"),                          // 102
      Str("Colors", "BrowserUnreadColor", "255,0,0"),                        // 103
      Str("Colors", "BrowserSelectedUnreadColor", "255,255,0"),              // 104
      Str("Colors", "ArticleNormalColor", "0,0,0"),                          // 105
      Str("Colors", "ArticleQuotedColor", "0,0,255"),                        // 106
      Int("Confirm", "DeleteGroup", 1),                                      // 107
      Int("Confirm", "StopTasks", 1),                                        // 108
      Int("Confirm", "DeleteArticle", 1),                                    // 109
      Int("Confirm", "DeleteOpenMessage", 1),                                // 110
      Int("Confirm", "DeleteOutboxMessage", 1),                              // 111
      Int("Confirm", "CloseWithTasks", 1),                                   // 112
      Int("Confirm", "MarkAllRead", 1),                                      // 113
      Int("Confirm", "DefaultAction", 0),                                    // 114
      Str("TimeZone", "MinutesFromGMT", "-480"),                             // 115
      Int("TimeZone", "ObserveDST", 1),                                      // 116
      Int("TimeZone", "AssumeLocal", 1),                                     // 117
      Int("TimeZone", "TimeZoneName", 0),                                    // 118
      Int("Print", "LeftMargin", 75),                                        // 119
      Int("Print", "TopMargin", 75),                                         // 120
      Int("Print", "RightMargin", 75),                                       // 121
      Int("Print", "BottomMargin", 75),                                      // 122
      Int("Print", "Fields", 1),                                             // 123
      Int("Print", "PageBreaks", 0),                                         // 124
      Str("Print", "Font", "Times New Roman, 100, 0, 0, 0,0,0"),             // 125
      Int("Timing", "GetHostByNameTimeout", 90),                             // 126
      Int("Timing", "ConnectTimeout", 60),                                   // 127
      Int("Timing", "ResponseTimeout", 180),                                 // 128
      Int("Timing", "PostResponseTimeout", 360),                             // 129
      Int("Timing", "SendTimeout", 10),                                      // 130
      Int("Timing", "PostTimeout", 60),                                      // 131
      Int("Timing", "SplashTime", 5),                                        // 132
      Int("Debugging", "VerboseLog", 0),                                     // 133
      Int("Debugging", "WinsockLog", 0),                                     // 134
      Int("Debugging", "AppendLog", 0),                                      // 135
      Int("Debugging", "TraceLog", 0),                                       // 136
      Int("Debugging", "FileLog", 0),                                        // 137
      Int("Debugging", "TraceHelp", 0),                                      // 138
      Int("Debugging", "ShowUID", 0),                                        // 139
      Int("Debugging", "ShowArticleDetail", 0),                              // 140
      Int("Debugging", "ShowMemUsage", 0),                                   // 141
      Int("Debugging", "EnableTrace", 0),                                    // 142
      Int("Debugging", "EnableMenu", 0),                                     // 143
      Int("Debugging", "ShowBuild", 0),                                      // 144
  };
  return table;
}

// Filled in by ParamTable::Open and not touched by the setters: a new value for Directories/Home
// or Directories/Shared takes effect at the next Open.
struct Directories {
  std::string home;
  std::string shared;
};

Directories& Dirs() {
  static Directories dirs;
  return dirs;
}

// Returns a reference to the pointer itself, so that SetChangedSink can assign through it. Null,
// the starting value, means that Flush notifies nobody.
SettingsChangedSink*& Sink() {
  static SettingsChangedSink* sink = nullptr;
  return sink;
}

// The message with its one "%s" replaced by the text; no length limit, so
// that a long path is shown whole.
std::string WithPath(const std::string& message, const std::string& path) {
  std::string text = message;
  // Replaces the first "%s" and leaves later ones for another call; a message without one comes
  // back unchanged.
  std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, path);
  return text;
}

// The inner WithPath fills the first "%s" with the section and the outer one fills the next with
// the key. For Online/AutoView, "Param %s %s is not a string" becomes "Param Online AutoView is
// not a string".
[[noreturn]] void RaiseParamError(std::uint32_t code, const char* format, const Param& p) {
  throw XError(code, -1, WithPath(WithPath(format, p.section), p.key));
}

// The settings file holds one setting per line, so either character inside a value would split its
// line in two.
bool HasLineBreak(const std::string& text) {
  return text.find_first_of("\r\n") != std::string::npos;
}

// Gives an empty string when the link cannot be read. ParamTable::Open uses the result as the
// default for the shared directory.
std::string ProgramDirectory() {
  // /proc/self/exe names the program file whatever its path's length.
  std::vector<char> buf(256);
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return std::string();
    // readlink cuts a long path without an error and adds no NUL, so a count equal to the buffer
    // size may mean a cut path. Only a smaller count proves the path whole; otherwise the buffer
    // doubles, 256 to 512 and so on, and the link is read again.
    if (static_cast<std::size_t>(n) < buf.size())
      return FilePath(std::string(buf.data(), static_cast<std::size_t>(n))).DriveDir();
    buf.resize(buf.size() * 2);
  }
}

// Null and "" both mean the current directory. An argument without a file name gets the standard
// name. One that has a name but turns out to be a directory gets a separator first: with a
// directory /home/news, the argument "/home/news" gives "/home/news/vorel.ini". Anything else is
// taken as the settings file itself, whether it exists or not.
FilePath ChooseSettingsPath(const char* argument) {
  FilePath path;
  if (!argument || !*argument) {
    path.Set(CurrentDirPath() + kSettingsFileName);
  } else {
    path.Set(argument);
    if (!path.HasName())
      path.SetNameExt(kSettingsFileName);
    else if (path.Kind() == FilePath::kDirectory)
      path.Set(AddBackslash(argument) + kSettingsFileName);
  }
  return path;
}

// Builds the whole text of a new settings file from the table's defaults, with CR LF line ends. It
// reads no cached value, so it can run before anything has been loaded.
std::string DefaultSettingsText() {
  std::string text =
      ";VOREL.INI \r\n;\r\n;For information about the settings in this file,\r\n"
      ";search for VOREL.INI in Vorel's online help.\r\n";
  // Starting from the placeholder's section makes the first real setting differ, so that
  // "[Profile]" is written ahead of FullName.
  const char* section = Table()[0].section;
  for (int i = 1; i < ParamTable::kCount; ++i) {
    const Param& p = Table()[i];
    if (!p.HoldsSetting()) continue;
    // Compares the text and not the pointers, because equal section literals in the table need not
    // share one address.
    if (std::strcmp(p.section, section) != 0) {
      text += "\r\n[";
      text += p.section;
      text += "]\r\n";
      section = p.section;
    }
    text += p.DefaultLine();
    text += "\r\n";
  }
  return text;
}

}  // namespace

// An address comparison, so it works without looking at the text; see kPlaceholder.
bool Param::HoldsSetting() const { return section != kPlaceholder; }

// Once loaded, the value comes from the cache, and a later edit of the file by hand goes
// unnoticed. A port of 40000 in the file is returned as 40000 - 65536 = -25536; a caller gets
// 40000 back by casting to an unsigned 16-bit type. 65535 is the largest number accepted and gives
// -1, while 65536 falls back to the default.
std::int16_t Param::GetInt() {
  if (IsString())
    RaiseParamError(XERR_CODE(kErrCatApp, kModParamTable), "Param %s %s is not an int", *this);
  if (!loaded) {
    int value = HoldsSetting() ? IniReadInt(section, key, intDefault) : intDefault;
    // The file holds the setting's 16 bits as an unsigned number, so that a
    // port above 32767 comes back as its bit pattern; a number wider than
    // 16 bits is damage, not a wish.
    intValue = value > std::numeric_limits<std::uint16_t>::max() ? intDefault
                                                                 : static_cast<std::int16_t>(value);
    // Set after the read, so a read that raises leaves the entry unloaded and the next call tries
    // again.
    loaded = true;
  }
  return intValue;
}

// The reference points into the cache, so its text changes with the next SetString on this entry.
// ParamTable::GetString hands out a copy instead.
const std::string& Param::GetString() {
  if (!IsString())
    RaiseParamError(XERR_CODE(kErrCatApp, kModParamTable), "Param %s %s is not a string", *this);
  if (!loaded) {
    stringValue = IniReadString(section, key, stringDefault);
    loaded = true;
  }
  return stringValue;
}

// The placeholder test has to come first: a placeholder counts as an integer entry and would pass
// the kind test. A refused value leaves cache and dirty mark as they were.
void Param::SetInt(int value) {
  if (!HoldsSetting()) XERR_INTERNAL(kErrCatApp, kModParamTable);
  // The wrong kind is reported as such, whatever the value.
  if (IsString())
    RaiseParamError(XERR_CODE(kErrCatApp, kModParamTable), "Param %s %s is not an int", *this);
  // Tested before the cast below, which would otherwise wrap the number silently. The limits are
  // the signed ones, -32768 to 32767, so 40000 is refused here although GetInt accepts it from the
  // file.
  if (value < std::numeric_limits<std::int16_t>::min() ||
      value > std::numeric_limits<std::int16_t>::max())
    throw XError(XERR_CODE(kErrCatApp, kModParamTable), -1,
                 FormatString("Param %s %s cannot hold the value %d", section, key, value));
  // GetInt does more than compare: it loads the entry. Without that, loaded would still be false
  // after the assignment, and the next GetInt would overwrite the new value with the one from the
  // file.
  if (GetInt() == value) return;
  intValue = static_cast<std::int16_t>(value);
  // The mark stays until a flush succeeds. Going from 1 to 0 and back to 1 leaves the entry dirty,
  // so it is still written and reported.
  dirty = true;
}

// Follows the same order as SetInt: placeholder, kind, content, comparison, and only then the
// change.
void Param::SetString(const std::string& text) {
  if (!HoldsSetting()) XERR_INTERNAL(kErrCatApp, kModParamTable);
  if (!IsString())
    RaiseParamError(XERR_CODE(kErrCatApp, kModParamTable), "Param %s %s is not a string", *this);
  // Going through c_str drops everything from the first NUL on. This happens before the line break
  // test, so a break behind a NUL does not cause a refusal.
  std::string value(text.c_str());
  // Refused here, while the cache still holds the old text, so that the caller who set the value
  // gets the error and not a later Flush that carries other settings as well.
  if (HasLineBreak(value))
    throw XError(XERR_CODE(kErrCatApp, kModParamTable), kWriteFailedId,
                 WithPath(LoadResString(kWriteFailedId), IniStatics::Instance().path));
  // As in SetInt, the comparison also loads the entry, which keeps a later GetString from
  // replacing the new text.
  if (GetString() == value) return;
  stringValue = std::move(value);
  dirty = true;
}

// Reads the cache without loading it, so the entry must be loaded first. Flush meets this by
// asking dirty entries only, and a setter loads before it marks. An integer makes the round trip
// through its bit pattern: -1 is written as 65535, and GetInt turns that back into -1. The cut at
// 500 applies to the written text; the cache keeps the full length.
std::string Param::FileText() const {
  // Integers as the reader takes them back: it knows no minus sign.
  return IsString() ? "\"" + stringValue.substr(0, 500) + "\""
                    : std::to_string(static_cast<std::uint16_t>(intValue));
}

// Works from the defaults and leaves the cache alone. Index 15 gives NNTPPort=119 and index 85
// gives QuotePrefix=">". Plain decimal is enough for the integers because the table has no
// negative integer default; a negative one would need the unsigned form that FileText uses.
std::string Param::DefaultLine() const {
  std::string line = std::string(key) + "=";
  if (IsString())
    line += "\"" + std::string(stringDefault).substr(0, 500) + "\"";
  else
    line += std::to_string(intDefault);
  return line;
}

// The steps depend on each other: the directory settings can be read only after the INI layer has
// the file open, and a new file must have its defaults by then. An error in a later step does not
// undo the earlier ones, so a bad shared directory raises with the home directory already set.
void ParamTable::Open(const char* argument) {
  FilePath path = ChooseSettingsPath(argument);
  // False leads to writing the defaults. From here on the path is taken from IniStatics, the INI
  // layer's own record of the file.
  if (!IniOpen(path.Path().c_str(), kDefaultSection)) {
    const std::string& file = IniStatics::Instance().path;
    if (!ReplaceFileContents(file, DefaultSettingsText())) {
      // Without the empty file just created, the next start tries again.
      struct stat st;
      // Removes nothing but an empty regular file, so a file that has content survives the
      // failure.
      if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0)
        ::unlink(file.c_str());
      throw XError(XERR_CODE(kErrCatApp, kModParamTable), -1,
                   WithPath("Unable to initialize INI file %s.", file));
    }
  }
  Dirs().home = CheckDirectory(kParamDirectoriesHome, path.DriveDir(),
                               "The home directory %s does not exist.");
  Dirs().shared = CheckDirectory(kParamDirectoriesShared, ProgramDirectory(),
                                 "The shared directory %s does not exist.");
}

// Placeholder indexes pass this test; it is the Param methods that treat them specially. The
// reference stays valid for the whole run, since the table is static and does not move.
Param& ParamTable::Entry(int index) {
  if (index < 0 || index >= kCount) XERR_INTERNAL(kErrCatApp, kModParamTable);
  return Table()[index];
}

std::int16_t ParamTable::GetInt(int index) { return Entry(index).GetInt(); }

std::string ParamTable::GetString(int index) { return Entry(index).GetString(); }

TColor ParamTable::GetColor(int index) {
  // sscanf stops at the first part that does not match and leaves the remaining variables alone,
  // hence the zeros. "300,20" gives red 300 % 256 = 44, green 20 and blue 0.
  unsigned red = 0, green = 0, blue = 0;
  std::sscanf(GetString(index).c_str(), "%u,%u,%u", &red, &green, &blue);
  return MakeColor(red % 256, green % 256, blue % 256);
}

// The numbers are stored as they are read, so after a false return the structure may be partly
// overwritten and should not be used. The empty default of the position settings yields no number,
// so a new settings file gives false.
bool ParamTable::GetPlacement(int index, WindowPlacement& p) {
  p.length = WindowPlacement::kLength;
  return std::sscanf(GetString(index).c_str(), "%u %u %d %d %d %d %d %d %d %d", &p.flags,
                     &p.showCmd, &p.minX, &p.minY, &p.maxX, &p.maxY, &p.left, &p.top, &p.right,
                     &p.bottom) == 10;
}

FontStyle ParamTable::GetArticleFont(bool fixed) {
  return FontStyle(GetString(fixed ? kParamArticleFixedFont : kParamArticleVariableFont));
}

// Counterpart of SetPassword. The cache and the file hold the scrambled form, which is also what
// plain GetString returns for this index.
std::string ParamTable::GetPassword(int index) { return UnscramblePassword(GetString(index)); }

void ParamTable::SetInt(int index, int value) { Entry(index).SetInt(value); }

void ParamTable::SetString(int index, const std::string& text) { Entry(index).SetString(text); }

// Writes the form that GetColor reads. SetString compares text, so replacing "0, 0, 0" with
// "0,0,0" counts as a change although the colour is the same.
void ParamTable::SetColor(int index, TColor colour) {
  SetString(index,
            FormatString("%u,%u,%u", ColorRed(colour), ColorGreen(colour), ColorBlue(colour)));
}

// Field order and separators must match the format in GetPlacement. The length is left out because
// GetPlacement fills it in itself.
void ParamTable::SetPlacement(int index, const WindowPlacement& p) {
  SetString(index, FormatString("%u %u %d %d %d %d %d %d %d %d", p.flags, p.showCmd, p.minX, p.minY,
                                p.maxX, p.maxY, p.left, p.top, p.right, p.bottom));
}

// SetString sees the scrambled text, so its NUL cut, its line break test and its comparison with
// the old value all apply to that form.
void ParamTable::SetPassword(int index, const std::string& password) {
  SetString(index, ScramblePassword(password));
}

// Works in three steps whose order matters: collect and write, clear the marks, notify. The loops
// start at 1 because index 0 holds no setting; the other placeholders are passed over since no
// setter can make them dirty.
void ParamTable::Flush() {
  // One rewrite for all: each rewrite of the file costs two syncs, and a
  // flush after the preferences sheet may change every setting.
  SetN changed(kCount);
  std::vector<ProfileWrite> writes;
  for (int i = 1; i < kCount; ++i) {
    const Param& p = Table()[i];
    if (!p.dirty) continue;
    writes.push_back({p.section, p.key, p.FileText()});
    // Remembers the index, so that the same set serves to clear the marks and to tell the sink
    // what was written.
    changed.Add(static_cast<std::uint32_t>(i));
  }
  // A failed rewrite raises here with the file untouched, so the entries
  // stay dirty and there is no change to announce.
  if (!writes.empty()) IniWriteStrings(writes);
  for (int i = 1; i < kCount; ++i)
    if (changed.Contains(static_cast<std::uint32_t>(i))) Table()[i].dirty = false;
  // Comes last, with the marks already cleared: a setting that the sink changes during the call
  // gets a fresh mark and is kept for the next flush.
  if (Sink()) Sink()->OnSettingsChanged(changed);
}

// The bare pointer is kept until the next call, so a sink must be replaced or set to null here
// before it is destroyed.
void ParamTable::SetChangedSink(SettingsChangedSink* sink) { Sink() = sink; }

// A setting of "/srv/news" becomes "/srv/news/". The default is used exactly as passed, so it must
// bring its own final '/'. Both are checked for existence, and the error message shows the
// directory that was tried.
std::string ParamTable::CheckDirectory(int index, const std::string& defaultDir,
                                       const char* message) {
  std::string text = GetString(index);
  std::string dir = text.empty() ? defaultDir : AddBackslash(text);
  if (FilePath(dir).Kind() != FilePath::kDirectory)
    throw XError(XERR_CODE(kErrCatApp, kModParamTable), -1, WithPath(message, dir));
  return dir;
}

const std::string& ParamTable::HomeDir() { return Dirs().home; }

const std::string& ParamTable::SharedDir() { return Dirs().shared; }

// Starts at 0, unlike Flush, because reading a placeholder marks it as loaded too. Changes not yet
// flushed are lost. The sink and the INI layer's open file are left as they are.
void ParamTable::ResetForTesting() {
  for (int i = 0; i < kCount; ++i) {
    Param& p = Table()[i];
    p.loaded = p.dirty = false;
    p.intValue = 0;
    p.stringValue.clear();
  }
  Dirs() = Directories();
}

// Joins without adding a separator, since the directory already ends in one: "/home/news/" and
// "groups.dat" give "/home/news/groups.dat". Before Open the directory is empty and the bare name
// comes back, which the system would resolve against the current directory.
std::string HomeFilePath(const char* name) { return ParamTable::HomeDir() + (name ? name : ""); }

// Same joining rules as HomeFilePath, applied to the shared directory.
std::string SharedFilePath(const char* name) {
  return ParamTable::SharedDir() + (name ? name : "");
}
