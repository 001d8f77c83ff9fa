#pragma once
// The window-system side of the clipboard: plain text only, as bytes the
// program keeps (Windows-1252, CR LF line ends).  Lower code reaches the
// clipboard through the installed host; the application installs the Qt host.
#include <string>

class ClipboardHost {
 public:
  // The window that takes the clipboard, opaque to the caller; may be null.
  using Owner = const void*;

  virtual ~ClipboardHost() = default;

  // False when the clipboard cannot be had now.  Every successful Open is
  // followed by one Close.
  virtual bool Open(Owner owner) = 0;
  virtual void Close() = 0;
  // Drops what the clipboard holds; false on failure.
  virtual bool Empty() = 0;
  // Hands the text over; false when the clipboard refuses it.
  virtual bool SetText(const std::string& bytes) = 0;
  // The text on the clipboard; false when it holds no text.
  virtual bool GetText(std::string& bytes) = 0;
};

// Null restores the built-in host: a clipboard of the process's own, for
// running without a window system.
void InstallClipboardHost(ClipboardHost* host);
ClipboardHost& GetClipboardHost();
