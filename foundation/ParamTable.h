#pragma once
// ParamTable: every option of the program is a numbered setting of one fixed
// table, kept in the settings file vorel.ini.  Values are read on first use
// and cached; the setters change the cache and mark an entry dirty only when
// its value really changes; ParamTable::Flush writes the dirty entries and
// tells the main window which settings changed.
#include <cstdint>
#include <string>

#include "foundation/FontStyle.h"
#include "foundation/WindowPlacement.h"
#include "platform/Color.h"

class SetN;

// The setting indexes, named by section and key.  Index 0 and 9 to 12 hold
// no setting.
enum ParamIndex : int {
  kParamNull = 0,
  kParamProfileFullName = 1,
  kParamProfileEMailAddress = 2,
  kParamProfileReplyTo = 3,
  kParamProfileOrganization = 4,
  kParamProfileDoAuthorization = 5,
  kParamProfileSavePassword = 6,
  kParamProfileUserName = 7,
  kParamProfilePassword = 8,
  kParamServersNewsServer = 13,
  kParamServersMailServer = 14,
  kParamServersNNTPPort = 15,
  kParamServersSMTPPort = 16,
  kParamGroupsLastUpdate = 17,
  kParamGroupsRefreshMode = 18,
  kParamOnlineAutoDisconnect = 19,
  kParamOnlineNoActivityTimeout = 20,
  kParamOnlineMailAutoDisconnect = 21,
  kParamOnlineMailNoActivityTimeout = 22,
  kParamOnlineSendKeepAliveMsgs = 23,
  kParamOnlineKeepAlivePeriod = 24,
  kParamOnlineXHdrOnly = 25,
  kParamOnlineEnablePriorityTask = 26,
  kParamOnlineAutoView = 27,
  kParamOnlineRetryGetHostName = 28,
  kParamOnlineRetryConnectAttempts = 29,
  kParamOnlineRetryConnectPause = 30,
  kParamOnlineRetryConnectCloseWinsock = 31,
  kParamOnlineUseGetHostName = 32,
  kParamViewAutoOpenMode = 33,
  kParamViewShowToolBar = 34,
  kParamViewShowStatusBar = 35,
  kParamViewInitialView = 36,
  kParamViewMainWindowPosition = 37,
  kParamViewBrowserPosition = 38,
  kParamViewStatusBarFont = 39,
  kParamBrowserNormalFont = 40,
  kParamBrowserBoldFont = 41,
  kParamBrowserScrollMargin = 42,
  kParamBrowserFollowUpIndent = 43,
  kParamBrowserMaxNestLevel = 44,
  kParamBrowserCollapseThreads = 45,
  kParamBrowserExpandNewThread = 46,
  kParamBrowserSubjectThreading = 47,
  kParamBrowserNewSubjectStartsNewThread = 48,
  kParamBrowserViewLaunchesBinary = 49,
  kParamBrowserNextStaysInPane = 50,
  kParamBrowserMarkSkipsToNextUnread = 51,
  kParamBrowserWatchSkipsToNextUnread = 52,
  kParamBrowserSkipGroupMarksRead = 53,
  kParamBrowserSpeedMenuRightButton = 54,
  kParamBrowserShowUnreadOnly = 55,
  kParamBrowserShowBodiesOnly = 56,
  kParamArticleVariableFont = 57,
  kParamArticleFixedFont = 58,
  kParamArticleUseFixedFont = 59,
  kParamArticleWordWrap = 60,
  kParamArticleShowHeader = 61,
  kParamArticleQuotedTextMarkers = 62,
  kParamArticleURLPattern = 63,
  kParamArticleTabSpacing = 64,
  kParamArticleSaveArticleFields = 65,
  kParamArticleSaveArticleAppend = 66,
  kParamArticlePageDownMode = 67,
  kParamAttachmentPartitionMode = 68,
  kParamAttachmentPartitionLines = 69,
  kParamAttachmentTextMode = 70,
  kParamAttachmentFileMode = 71,
  kParamAttachmentSubjectPattern = 72,
  kParamPurgingPurgeOnNewHeaders = 73,
  kParamPurgingPurgeOnExit = 74,
  kParamPurgingConfirmPurgeOnExit = 75,
  kParamPurgingPurgeByNumber = 76,
  kParamPurgingAlwaysPurgeUnavailable = 77,
  kParamPurgingCompressOnPurge = 78,
  kParamPurgingCompressOnExit = 79,
  kParamPurgingCompressPercent = 80,
  kParamMessageUseFixedFont = 81,
  kParamMessageWordWrap = 82,
  kParamMessageIncludeOriginalText = 83,
  kParamMessageQuoteForwardedText = 84,
  kParamMessageQuotePrefix = 85,
  kParamMessageFollowUpString = 86,
  kParamMessageMailReplyString = 87,
  kParamMessageForwardString = 88,
  kParamMessageLineLength = 89,
  kParamMessageSaveSentMessages = 90,
  kParamMessageSendTagLine = 91,
  kParamMessageGMTDates = 92,
  kParamMessageCurrentGroupOnly = 93,
  kParamMessageAllFields = 94,
  kParamMessageValidateAddresses = 95,
  kParamMessageShowAllFields = 96,
  kParamDirectoriesHome = 97,
  kParamDirectoriesShared = 98,
  kParamDirectoriesAttachments = 99,
  kParamDirectoriesFiles = 100,
  kParamDirectoriesSignatures = 101,
  kParamColorsBrowserNormalColor = 102,
  kParamColorsBrowserUnreadColor = 103,
  kParamColorsBrowserSelectedUnreadColor = 104,
  kParamColorsArticleNormalColor = 105,
  kParamColorsArticleQuotedColor = 106,
  kParamConfirmDeleteGroup = 107,
  kParamConfirmStopTasks = 108,
  kParamConfirmDeleteArticle = 109,
  kParamConfirmDeleteOpenMessage = 110,
  kParamConfirmDeleteOutboxMessage = 111,
  kParamConfirmCloseWithTasks = 112,
  kParamConfirmMarkAllRead = 113,
  kParamConfirmDefaultAction = 114,
  kParamTimeZoneMinutesFromGMT = 115,
  kParamTimeZoneObserveDST = 116,
  kParamTimeZoneAssumeLocal = 117,
  kParamTimeZoneTimeZoneName = 118,
  kParamPrintLeftMargin = 119,
  kParamPrintTopMargin = 120,
  kParamPrintRightMargin = 121,
  kParamPrintBottomMargin = 122,
  kParamPrintFields = 123,
  kParamPrintPageBreaks = 124,
  kParamPrintFont = 125,
  kParamTimingGetHostByNameTimeout = 126,
  kParamTimingConnectTimeout = 127,
  kParamTimingResponseTimeout = 128,
  kParamTimingPostResponseTimeout = 129,
  kParamTimingSendTimeout = 130,
  kParamTimingPostTimeout = 131,
  kParamTimingSplashTime = 132,
  kParamDebuggingVerboseLog = 133,
  kParamDebuggingWinsockLog = 134,
  kParamDebuggingAppendLog = 135,
  kParamDebuggingTraceLog = 136,
  kParamDebuggingFileLog = 137,
  kParamDebuggingTraceHelp = 138,
  kParamDebuggingShowUID = 139,
  kParamDebuggingShowArticleDetail = 140,
  kParamDebuggingShowMemUsage = 141,
  kParamDebuggingEnableTrace = 142,
  kParamDebuggingEnableMenu = 143,
  kParamDebuggingShowBuild = 144,
};

// One entry of the table.  The kind is fixed by the default: a string
// default (even "") makes a string setting, none an integer setting.
struct Param {
  const char* section;
  const char* key;
  std::int16_t intDefault;
  const char* stringDefault;  // null for an integer setting
  bool loaded = false;
  bool dirty = false;  // the cache differs from the file
  std::int16_t intValue = 0;
  std::string stringValue;

  bool IsString() const { return stringDefault != nullptr; }
  // Placeholder entries (index 0, 9 to 12) are neither read nor written.
  bool HoldsSetting() const;

  std::int16_t GetInt();
  const std::string& GetString();
  void SetInt(int value);
  // Up to the first NUL; a text holding CR or LF is refused with the INI
  // layer's write error, since the file could not hold it.
  void SetString(const std::string& text);
  // The value as the file holds it: a string quoted and cut at 500
  // characters, an integer in decimal.
  std::string FileText() const;
  // The line "key=default" of a new settings file, without its line end.
  std::string DefaultLine() const;
};

// Receives the settings that a flush wrote (the main window's
// WM_SETTINGS_CHANGED).  The set is valid only during the call.
class SettingsChangedSink {
 public:
  virtual ~SettingsChangedSink() = default;
  virtual void OnSettingsChanged(const SetN& changed) = 0;
};

class ParamTable {
 public:
  static constexpr int kCount = 145;

  // Chooses the settings file (the argument: a file, or a directory holding
  // vorel.ini; null: vorel.ini in the current directory), writes a complete
  // file of defaults when it is missing, and sets the home and shared
  // directories.  Raises XError on failure.
  static void Open(const char* argument);

  // Index outside 0..144: internal error.
  static Param& Entry(int index);

  static std::int16_t GetInt(int index);
  // A copy: it stays valid whatever is set later.
  static std::string GetString(int index);
  // "r,g,b", each taken modulo 256; a missing number counts as 0.
  static TColor GetColor(int index);
  // True when all ten numbers were read; the length is set to 22 first.
  static bool GetPlacement(int index, WindowPlacement& placement);
  // Article/FixedFont when fixed, else Article/VariableFont.
  static FontStyle GetArticleFont(bool fixed);
  static std::string GetPassword(int index);

  // A value outside the 16-bit range is refused (XError).
  static void SetInt(int index, int value);
  static void SetString(int index, const std::string& text);
  static void SetColor(int index, TColor colour);
  static void SetPlacement(int index, const WindowPlacement& placement);
  static void SetPassword(int index, const std::string& password);

  // Writes every dirty entry in one rewrite of the file, then tells the sink
  // the set of those written (also when it is empty).  When the rewrite
  // fails, nothing was written: the old file stays as it was, every entry
  // stays dirty, nobody is told, and the error goes on.
  static void Flush();

  // Not owned; null: nobody is told.
  static void SetChangedSink(SettingsChangedSink* sink);

  // The setting's directory with '/' appended, or the default when the
  // setting is empty; raises XError of the message (a format with one %s)
  // when that does not name an existing directory.
  static std::string CheckDirectory(int index, const std::string& defaultDir, const char* message);

  // Each ends in '/'; empty until Open.
  static const std::string& HomeDir();
  static const std::string& SharedDir();

  // Forgets every cached value and both directories (tests).
  static void ResetForTesting();
};

// The home or shared directory followed by the name (null: "").
std::string HomeFilePath(const char* name);
std::string SharedFilePath(const char* name);
