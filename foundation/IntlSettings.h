#pragma once
// The locale values of WIN.INI [Intl] that the date and time formatting uses,
// cached on first use, and the observers of WIN.INI changes that reload such
// caches.
#include <string>

class IntlSettings {
 public:
  static int iCountry();
  static int iCurrDigits();
  static int iCurrency();
  static int iDigits();
  static int iLZero();
  static int iMeasure();
  static int iNegCurr();
  static int iTime();    // 1: 24-hour clock
  static int iTLZero();  // 1: leading zero on hours
  // Texts of at most 30 characters.
  static const std::string& s1159();
  static const std::string& s2359();
  static const std::string& sCountry();
  static const std::string& sCurrency();
  static const std::string& sLanguage();
  static const std::string& sLongDate();
  static const std::string& sShortDate();
  // The first character of the text ('\0' when it is empty).
  static char sDecimal();
  static char sList();
  static char sThousand();
  static char sTime();
  // The keyboard repeat speed (0 to 31), taken as milliseconds by the
  // automatic scrolling of the list and text controls.
  static int KeyboardSpeed();

  // Reads every value again.
  static void Load();
};

// An observer of WIN.INI changes.  Each instance links itself into one global
// list when constructed and leaves it when destroyed.
class WinChange {
 public:
  WinChange();
  virtual ~WinChange();
  WinChange(const WinChange&) = delete;
  WinChange& operator=(const WinChange&) = delete;

  // The section that changed, or null when Windows names none.
  virtual void OnWinIniChange(const char* section);

  // Tells every observer, newest first.
  static void BroadcastWinIniChange(const char* section);

 private:
  WinChange* next_;
};

// Reloads IntlSettings when the "Intl" or "Windows" section changed (or an
// unnamed one); one static instance exists.
class ConfigChange : public WinChange {
 public:
  void OnWinIniChange(const char* section) override;
};
