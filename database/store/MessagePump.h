#pragma once
// Lets waiting window messages through during a long database operation
// (copying records in a compaction), so that a progress window stays
// responsive and can be cancelled.  The application installs one that runs
// the event loop once; tests install a scripted one.
class MessagePump {
 public:
  virtual ~MessagePump() = default;
  virtual void PumpWaitingMessages() = 0;
};

// Null: none (nothing is let through).
void InstallMessagePump(MessagePump* pump);
void PumpWaitingMessages();
