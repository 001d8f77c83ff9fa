/*
 * Keeps one current clipboard host for the process and falls back to an in-memory one while none
 * is installed.
 */
#include "platform/ClipboardHost.h"

namespace {

class ProcessClipboardHost : public ClipboardHost {
 public:
  bool Open(Owner) override { return true; }
  void Close() override {}
  bool Empty() override {
    hasText_ = false;
    text_.clear();
    return true;
  }
  bool SetText(const std::string& bytes) override {
    text_ = bytes;
    hasText_ = true;
    return true;
  }
  bool GetText(std::string& bytes) override {
    if (!hasText_) return false;
    bytes = text_;
    return true;
  }

 private:
  std::string text_;
  // Tells an empty text from no text: after SetText("") GetText succeeds, after Empty it fails and
  // leaves its argument alone.
  bool hasText_ = false;
};

ProcessClipboardHost builtInHost;
ClipboardHost* installedHost = nullptr;

}  // namespace

// The pointer is only borrowed, so the host must outlive its installation.
void InstallClipboardHost(ClipboardHost* host) { installedHost = host; }

ClipboardHost& GetClipboardHost() { return installedHost ? *installedHost : builtInHost; }
