/*
 * Keeps a cached copy of the [Intl] values and the keyboard speed, and refreshes it when WIN.INI
 * changes. The accessors go through Loaded, which fills the cache on first use. A change travels
 * from BroadcastWinIniChange along the linked list of observers to ConfigChange, which calls Load
 * again. Cache and list are global to the program.
 */
#include "foundation/IntlSettings.h"

#include <strings.h>

#include "foundation/IniAccess.h"
#include "platform/SystemParams.h"
#include "platform/WinIni.h"

namespace {

// Each text lives in a buffer of this size in WIN.INI's reader.
constexpr std::size_t kTextBuffer = 31;

struct IntlValues {
  bool loaded = false;
  int iCountry, iCurrDigits, iCurrency, iDigits, iLZero, iMeasure, iNegCurr, iTime, iTLZero;
  std::string s1159, s2359, sCountry, sCurrency, sDecimal, sLanguage, sList, sLongDate, sShortDate,
      sThousand, sTime;
  int keyboardSpeed;
};

// A local static is built on first call, so the cache is usable even from constructors that run
// during start-up.
IntlValues& Values() {
  static IntlValues values;
  return values;
}

const IntlValues& Loaded() {
  if (!Values().loaded) IntlSettings::Load();
  return Values();
}

// Calls the profile function directly, because WinIniReadString would allow 255 characters instead
// of the 30 that fit here.
std::string IntlText(const char* key, const char* defaultText) {
  return GetProfileString("Intl", key, defaultText, kTextBuffer);
}

char FirstChar(const std::string& text) { return text.empty() ? '\0' : text[0]; }

// Newest observer first. A pointer initialised with a constant is set before any constructor runs,
// so static observers can link themselves in whatever order they are built.
WinChange* g_observers = nullptr;

// Constructing it is enough to register it, through the WinChange constructor.
ConfigChange g_configChange;

}  // namespace

// Overwrites the values in place: a reference returned by a text accessor stays valid across a
// reload but then shows the new text. If a read throws, the values after it keep their former
// contents.
void IntlSettings::Load() {
  IntlValues& v = Values();
  // Set first, so that a failing read is not retried on every access.
  v.loaded = true;
  v.iCountry = WinIniReadInt("Intl", "iCountry", 1);
  v.iCurrDigits = WinIniReadInt("Intl", "iCurrDigits", 2);
  v.iCurrency = WinIniReadInt("Intl", "iCurrency", 0);
  v.iDigits = WinIniReadInt("Intl", "iDigits", 2);
  v.iLZero = WinIniReadInt("Intl", "iLZero", 0);
  v.iMeasure = WinIniReadInt("Intl", "iMeasure", 1);
  v.iNegCurr = WinIniReadInt("Intl", "iNegCurr", 0);
  v.iTime = WinIniReadInt("Intl", "iTime", 0);
  v.iTLZero = WinIniReadInt("Intl", "iTLZero", 0);
  v.s1159 = IntlText("s1159", "AM");
  v.s2359 = IntlText("s2359", "PM");
  v.sCountry = IntlText("sCountry", "United States");
  v.sCurrency = IntlText("sCurrency", "$");
  v.sDecimal = IntlText("sDecimal", ".");
  v.sLanguage = IntlText("sLanguage", "enu");
  v.sList = IntlText("sList", ",");
  v.sLongDate = IntlText("sLongDate", "dddd, MMMM dd, yyyy");
  v.sShortDate = IntlText("sShortDate", "M/d/yy");
  v.sThousand = IntlText("sThousand", ",");
  v.sTime = IntlText("sTime", ":");
  // Comes from the system parameters and not from [Intl], but is refreshed along with the rest.
  v.keyboardSpeed = GetSystemParams().KeyboardSpeed();
}

int IntlSettings::iCountry() { return Loaded().iCountry; }
int IntlSettings::iCurrDigits() { return Loaded().iCurrDigits; }
int IntlSettings::iCurrency() { return Loaded().iCurrency; }
int IntlSettings::iDigits() { return Loaded().iDigits; }
int IntlSettings::iLZero() { return Loaded().iLZero; }
int IntlSettings::iMeasure() { return Loaded().iMeasure; }
int IntlSettings::iNegCurr() { return Loaded().iNegCurr; }
int IntlSettings::iTime() { return Loaded().iTime; }
int IntlSettings::iTLZero() { return Loaded().iTLZero; }
const std::string& IntlSettings::s1159() { return Loaded().s1159; }
const std::string& IntlSettings::s2359() { return Loaded().s2359; }
const std::string& IntlSettings::sCountry() { return Loaded().sCountry; }
const std::string& IntlSettings::sCurrency() { return Loaded().sCurrency; }
const std::string& IntlSettings::sLanguage() { return Loaded().sLanguage; }
const std::string& IntlSettings::sLongDate() { return Loaded().sLongDate; }
const std::string& IntlSettings::sShortDate() { return Loaded().sShortDate; }
// The separators are cached as whole texts and cut to one character here; callers must expect '\0'
// for an empty setting.
char IntlSettings::sDecimal() { return FirstChar(Loaded().sDecimal); }
char IntlSettings::sList() { return FirstChar(Loaded().sList); }
char IntlSettings::sThousand() { return FirstChar(Loaded().sThousand); }
char IntlSettings::sTime() { return FirstChar(Loaded().sTime); }
int IntlSettings::KeyboardSpeed() { return Loaded().keyboardSpeed; }

WinChange::WinChange() : next_(g_observers) { g_observers = this; }

WinChange::~WinChange() {
  // Walks the links rather than the nodes, so removing the first observer, which changes
  // g_observers itself, needs no special case.
  for (WinChange** link = &g_observers; *link; link = &(*link)->next_) {
    if (*link == this) {
      *link = next_;
      break;
    }
  }
}

void WinChange::OnWinIniChange(const char*) {}

void WinChange::BroadcastWinIniChange(const char* section) {
  for (WinChange* observer = g_observers; observer;) {
    // Fetched before the call, so an observer may destroy itself in its callback. It must not
    // destroy the one after it, which is already held here. Observers created during the broadcast
    // go to the front and are not told this time.
    WinChange* next = observer->next_;
    observer->OnWinIniChange(section);
    observer = next;
  }
}

void ConfigChange::OnWinIniChange(const char* section) {
  // Null is tested first because strcasecmp needs a real text. Case does not matter: "intl"
  // reloads, "Fonts" does not.
  if (!section || strcasecmp(section, "Intl") == 0 || strcasecmp(section, "Windows") == 0)
    IntlSettings::Load();
}
