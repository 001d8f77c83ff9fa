#pragma once
// The fault seam of the durable-file layer: tests make a write short,
// interrupted or failing, a sync, rename or open fail, or the disk full, and
// crash tests stop the process at a chosen call.  In the program no hook is
// installed and every call goes straight to the system.
#include <sys/types.h>

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace durable {

enum class IoOp : unsigned {
  kOpen,
  kWrite,
  kRead,
  kSync,
  kSyncDir,
  kRename,
  kLink,
  kRemove,
  kTruncate,
  kClose,
  kCount
};

// One call about to be made; `path` is empty for calls on a descriptor.
struct IoCall {
  IoOp op;
  std::string path;
  std::size_t bytes = 0;
  int fd = -1;
};

struct IoFault {
  enum Kind { kPass, kFail, kShort, kInterrupt };
  Kind kind = kPass;
  int error = 0;          // kFail: the errno
  std::size_t bytes = 0;  // kShort: how much of the write or read happens

  static IoFault Pass() { return {}; }
  static IoFault Fail(int error) { return {kFail, error, 0}; }
  static IoFault Short(std::size_t bytes) { return {kShort, 0, bytes}; }
  static IoFault Interrupt() { return {kInterrupt, 0, 0}; }
};

using IoFaultHook = std::function<IoFault(const IoCall&)>;

// Installs the hook that every call consults (an empty one removes it).
void SetIoFaultHook(IoFaultHook hook);

// A ready-made script of faults.  Calls are counted per operation from 1.
class IoFaultPlan {
 public:
  // The nth call of op fails with the errno.
  IoFaultPlan& FailNth(IoOp op, int n, int error);
  // Every call of op from the nth on fails with the errno.
  IoFaultPlan& FailFrom(IoOp op, int n, int error);
  // Writes succeed up to this many bytes in all; the rest is ENOSPC.
  IoFaultPlan& DiskFullAfter(std::size_t bytes);
  // Every write and read moves at most this many bytes per call.
  IoFaultPlan& ShortTransfers(std::size_t chunk);
  // Every write and read is first interrupted once (EINTR).
  IoFaultPlan& InterruptTransfers();
  // Called before each call with its overall number (from 1): a crash test
  // kills the process here.
  IoFaultPlan& OnEveryCall(std::function<void(const IoCall&, int)> observer);

  int Count(IoOp op) const { return counts_[static_cast<unsigned>(op)]; }
  int TotalCalls() const { return total_; }
  IoFault Decide(const IoCall& call);

 private:
  struct Rule {
    IoOp op;
    int from, to;  // call numbers, inclusive
    int error;
  };
  std::vector<Rule> rules_;
  std::array<int, static_cast<unsigned>(IoOp::kCount)> counts_{};
  int total_ = 0;
  bool limited_ = false;
  std::size_t budget_ = 0;
  std::size_t chunk_ = 0;
  bool interrupt_ = false;
  bool interruptedLast_ = false;
  std::function<void(const IoCall&, int)> observer_;
};

// Installs a plan for the lifetime of the scope.
class IoFaultScope {
 public:
  explicit IoFaultScope(IoFaultPlan& plan);
  ~IoFaultScope();
  IoFaultScope(const IoFaultScope&) = delete;
  IoFaultScope& operator=(const IoFaultScope&) = delete;
};

// What the layer's wrappers ask; Pass when no hook is installed.
IoFault ConsultIoFault(IoOp op, const std::string& path, std::size_t bytes = 0, int fd = -1);

}  // namespace durable
