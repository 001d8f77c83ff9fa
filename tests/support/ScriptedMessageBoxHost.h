#pragma once
// A message-box host for tests: records every box it is asked to show and
// answers from a script (the default button once the script is used up).
// Installs itself for its lifetime.
#include <deque>
#include <string>
#include <vector>

#include "platform/MessageBoxHost.h"

class ScriptedMessageBoxHost : public MessageBoxHost {
 public:
  struct Box {
    Owner owner;
    unsigned flags;
    std::string caption;
    std::string text;
  };

  ScriptedMessageBoxHost() { InstallMessageBoxHost(this); }
  ~ScriptedMessageBoxHost() override { InstallMessageBoxHost(nullptr); }

  // The next boxes are answered with these ids, in order.
  void Answer(std::initializer_list<int> ids) { answers_.insert(answers_.end(), ids); }
  // An owner window with this title; without a call there is no owner.
  void SetOwner(std::string title) {
    ownerTitle_ = std::move(title);
    hasOwner_ = true;
  }

  const std::vector<Box>& Boxes() const { return boxes_; }

  Owner ActiveOwner() override { return hasOwner_ ? &ownerTitle_ : nullptr; }
  std::string OwnerTitle(Owner owner) override {
    return owner == &ownerTitle_ ? ownerTitle_ : std::string();
  }
  int Show(Owner owner, unsigned flags, const std::string& caption,
           const std::string& text) override {
    boxes_.push_back({owner, flags, caption, text});
    if (answers_.empty()) return MessageBoxDefaultId(flags);
    int id = answers_.front();
    answers_.pop_front();
    return id;
  }

 private:
  std::deque<int> answers_;
  std::vector<Box> boxes_;
  std::string ownerTitle_;
  bool hasOwner_ = false;
};
