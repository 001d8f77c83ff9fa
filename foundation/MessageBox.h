#pragma once
// Telling and asking the user: message boxes with printf-style or ready texts,
// and the Yes/No questions that the Confirm/* settings can switch off.
// The flags are those of platform/MessageBoxHost.h, with MB_OWNER_CAPTION.
// The help id is accepted for the callers' sake and not used.
#include <cstdarg>
#include <string>

#include "platform/MessageBoxHost.h"

// The default caption of every box.
inline constexpr char kAppCaption[] = "Marivel";

// The format is the program's own text; outside texts go through
// MessageBoxText or a "%s" argument.  The text is cut at 511 bytes.
int MessageBoxPrintf(unsigned flags, int helpId, const char* caption, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int VMessageBoxPrintf(unsigned flags, int helpId, const char* caption, const char* format,
                      va_list args) __attribute__((format(printf, 4, 0)));
// Caption and format from string resources; caption id 0: no caption given.
int MessageBoxRes(unsigned flags, int helpId, int captionId, int formatId, ...);
// Shows the text as it stands.  Caption null: the owner's title with
// MB_OWNER_CAPTION and an owner, else kAppCaption.
int MessageBoxText(unsigned flags, int helpId, const char* caption, const std::string& text);

// A Yes/No question showing the text as it stands; No is the default button
// unless Confirm/DefaultAction is set.  True for Yes.
bool AskYesNo(const std::string& text);
// True without a question when the Confirm/* setting at the index is 0,
// else AskYesNo(text).
bool ConfirmAction(int settingIndex, const std::string& text);
