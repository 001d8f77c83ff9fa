#pragma once
// The window-system side of message boxes.  Lower code shows a box through the
// installed host; the application installs the Qt host, tests a scripted one.
// The flags and answers are those of the Windows message box.
#include <string>

// Buttons (bits 0-3).
inline constexpr unsigned MB_OK = 0x0000;
inline constexpr unsigned MB_OKCANCEL = 0x0001;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr unsigned MB_YESNOCANCEL = 0x0003;
inline constexpr unsigned MB_YESNO = 0x0004;
inline constexpr unsigned MB_RETRYCANCEL = 0x0005;
inline constexpr unsigned MB_TYPEMASK = 0x000F;
// Icon (bits 4-7).
inline constexpr unsigned MB_ICONHAND = 0x0010;
inline constexpr unsigned MB_ICONSTOP = MB_ICONHAND;
inline constexpr unsigned MB_ICONQUESTION = 0x0020;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x0030;
inline constexpr unsigned MB_ICONASTERISK = 0x0040;
inline constexpr unsigned MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr unsigned MB_ICONMASK = 0x00F0;
// Default button (bits 8-11).
inline constexpr unsigned MB_DEFBUTTON1 = 0x0000;
inline constexpr unsigned MB_DEFBUTTON2 = 0x0100;
inline constexpr unsigned MB_DEFBUTTON3 = 0x0200;
inline constexpr unsigned MB_DEFMASK = 0x0F00;
// Modality (bits 12-13); every box of ours is modal to the application.
inline constexpr unsigned MB_APPLMODAL = 0x0000;
inline constexpr unsigned MB_SYSTEMMODAL = 0x1000;
inline constexpr unsigned MB_TASKMODAL = 0x2000;
inline constexpr unsigned MB_MODEMASK = 0x3000;
// Ours: with no caption given, the box takes the owner window's title.
inline constexpr unsigned MB_OWNER_CAPTION = 0x4000;

// The answers: the id of the button pressed.  0: the box was not answered.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Button ids of the flags' button set, in the order the box shows them;
// returns how many there are (at most 3).
int MessageBoxButtonIds(unsigned flags, int ids[3]);
// The button that the default-button bits choose (the first when they name
// a button the set lacks).
int MessageBoxDefaultId(unsigned flags);
// What Escape and the close box answer: IDCANCEL when the set has Cancel,
// IDOK for a lone OK button, 0 when they do nothing (Yes/No, Abort/Retry/Ignore).
int MessageBoxEscapeId(unsigned flags);

class MessageBoxHost {
 public:
  // The window a box is owned by, opaque to the caller; null: none.
  using Owner = const void*;

  virtual ~MessageBoxHost() = default;

  // The active window, else the main window; null when neither exists.
  virtual Owner ActiveOwner() = 0;
  // The owner's title (bytes as the program keeps them).
  virtual std::string OwnerTitle(Owner owner) = 0;
  // Shows a modal box and returns the id of the button pressed.  The flags
  // never carry MB_OWNER_CAPTION here.
  virtual int Show(Owner owner, unsigned flags, const std::string& caption,
                   const std::string& text) = 0;
};

// The host every box goes through; null restores the built-in one, which
// writes the box to standard error and answers with its default button.
void InstallMessageBoxHost(MessageBoxHost* host);
MessageBoxHost& GetMessageBoxHost();
