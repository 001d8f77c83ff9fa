#pragma once
// The caption of a browser is the name of the group it shows: a text from
// outside that must show as it is.  Qt reads "[*]" in a window title as the
// modified mark and '&' in a menu or tab text as a mnemonic.
#include <QString>
#include <string>

// The window title that shows the (Windows-1252) group name unchanged.
QString BrowserCaptionText(const std::string& groupName);
// A window's caption as the text of a menu item or tab: no mnemonic.
QString CaptionMenuText(const QString& caption);
