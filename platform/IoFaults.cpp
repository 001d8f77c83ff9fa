/*
 * Holds one process-wide fault hook and a scripted plan that can serve as it. IoFaultScope
 * connects the two, after which each consulted call reaches Decide, which counts it and picks the
 * outcome.
 */
#include "platform/IoFaults.h"

#include <algorithm>
#include <cerrno>

namespace durable {
namespace {

IoFaultHook& Hook() {
  static IoFaultHook hook;
  return hook;
}

bool IsTransfer(IoOp op) { return op == IoOp::kWrite || op == IoOp::kRead; }

}  // namespace

void SetIoFaultHook(IoFaultHook hook) { Hook() = std::move(hook); }

IoFault ConsultIoFault(IoOp op, const std::string& path, std::size_t bytes, int fd) {
  IoFaultHook& hook = Hook();
  if (!hook) return IoFault::Pass();
  return hook(IoCall{op, path, bytes, fd});
}

IoFaultPlan& IoFaultPlan::FailNth(IoOp op, int n, int error) {
  rules_.push_back({op, n, n, error});
  return *this;
}

IoFaultPlan& IoFaultPlan::FailFrom(IoOp op, int n, int error) {
  rules_.push_back({op, n, 0x7fffffff, error});
  return *this;
}

IoFaultPlan& IoFaultPlan::DiskFullAfter(std::size_t bytes) {
  limited_ = true;
  budget_ = bytes;
  return *this;
}

IoFaultPlan& IoFaultPlan::ShortTransfers(std::size_t chunk) {
  chunk_ = chunk;
  return *this;
}

IoFaultPlan& IoFaultPlan::InterruptTransfers() {
  interrupt_ = true;
  return *this;
}

IoFaultPlan& IoFaultPlan::OnEveryCall(std::function<void(const IoCall&, int)> observer) {
  observer_ = std::move(observer);
  return *this;
}

IoFault IoFaultPlan::Decide(const IoCall& call) {
  ++total_;
  const int n = ++counts_[static_cast<unsigned>(call.op)];
  if (observer_) observer_(call, total_);
  // Rules come before interrupts, short transfers and the budget, so a matching rule wins over
  // them.
  for (const Rule& rule : rules_) {
    if (rule.op == call.op && n >= rule.from && n <= rule.to) return IoFault::Fail(rule.error);
  }
  if (!IsTransfer(call.op)) return IoFault::Pass();
  if (interrupt_ && !interruptedLast_) {
    interruptedLast_ = true;
    // Only the per-operation count is taken back; the overall number still grows.
    --counts_[static_cast<unsigned>(call.op)];  // the retry is the same call
    return IoFault::Interrupt();
  }
  interruptedLast_ = false;
  std::size_t allowed = call.bytes;
  if (chunk_ > 0) allowed = std::min(allowed, chunk_);
  // With a budget of 10 and chunks of 4, writing 12 bytes moves 4, 4 and 2, then fails with
  // ENOSPC.
  if (limited_ && call.op == IoOp::kWrite) {
    if (budget_ == 0 && call.bytes > 0) return IoFault::Fail(ENOSPC);
    allowed = std::min(allowed, budget_);
    budget_ -= allowed;
  }
  return allowed < call.bytes ? IoFault::Short(allowed) : IoFault::Pass();
}

IoFaultScope::IoFaultScope(IoFaultPlan& plan) {
  // The plan is held by reference and must outlive the scope. The destructor clears the hook and
  // does not restore an earlier one, so scopes do not nest.
  SetIoFaultHook([&plan](const IoCall& call) { return plan.Decide(call); });
}

IoFaultScope::~IoFaultScope() { SetIoFaultHook(nullptr); }

}  // namespace durable
