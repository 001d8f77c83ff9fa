/*
 * Puts up message boxes through the platform's MessageBoxHost. The printf-style and resource
 * variants build their text and end in MessageBoxText, which finds the active owner, settles the
 * caption and shows the box. The Yes/No helpers use the same path and reduce the answer to a bool,
 * with settings from ParamTable deciding the default button and whether to ask at all.
 */
#include "foundation/MessageBox.h"

#include "foundation/ParamTable.h"
#include "foundation/TextHelpers.h"

namespace {
constexpr std::size_t kMaxOwnerTitle = 255;

// An explicit caption wins, even an empty one. The length cut applies to the owner's title alone.
std::string BoxCaption(MessageBoxHost& host, MessageBoxHost::Owner owner, unsigned flags,
                       const char* caption) {
  if (caption) return caption;
  if ((flags & MB_OWNER_CAPTION) && owner) return host.OwnerTitle(owner).substr(0, kMaxOwnerTitle);
  return kAppCaption;
}
}  // namespace

int MessageBoxText(unsigned flags, int, const char* caption, const std::string& text) {
  MessageBoxHost& host = GetMessageBoxHost();
  MessageBoxHost::Owner owner = host.ActiveOwner();
  std::string boxCaption = BoxCaption(host, owner, flags, caption);
  // MB_OWNER_CAPTION has done its work in BoxCaption and is masked out before the flags go to the
  // host.
  return host.Show(owner, flags & ~MB_OWNER_CAPTION, boxCaption, text);
}

int VMessageBoxPrintf(unsigned flags, int helpId, const char* caption, const char* format,
                      va_list args) {
  return MessageBoxText(flags, helpId, caption, VFormatString(format, args));
}

int MessageBoxPrintf(unsigned flags, int helpId, const char* caption, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int answer = VMessageBoxPrintf(flags, helpId, caption, format, args);
  va_end(args);
  return answer;
}

// The format comes from the program's own string table, so it is trusted.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
int MessageBoxRes(unsigned flags, int helpId, int captionId, int formatId, ...) {
  std::string caption = captionId ? LoadResString(captionId) : std::string();
  std::string format = LoadResString(formatId);
  va_list args;
  va_start(args, formatId);
  // Caption id 0 must arrive as null, not as "", or BoxCaption would take the empty text for a
  // given caption.
  int answer = VMessageBoxPrintf(flags, helpId ? helpId : formatId,
                                 captionId ? caption.c_str() : nullptr, format.c_str(), args);
  va_end(args);
  return answer;
}
#pragma GCC diagnostic pop

bool AskYesNo(const std::string& text) {
  unsigned flags = MB_YESNO | MB_ICONQUESTION;
  if (ParamTable::GetInt(kParamConfirmDefaultAction) == 0) flags |= MB_DEFBUTTON2;
  return MessageBoxText(flags, 0, nullptr, text) == IDYES;
}

bool ConfirmAction(int settingIndex, const std::string& text) {
  return ParamTable::GetInt(settingIndex) == 0 || AskYesNo(text);
}
