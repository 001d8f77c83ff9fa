/*
 * Turns the numbers of states, inputs and socket operations into log names and tells which states
 * belong to a task's own dialogue. The names sit in arrays indexed by the enum value, so the array
 * order and the enum order must change together.
 */
#include "online/ConnectionState.h"

#include <array>

namespace {

// A new state needs its name at the same index; one name too few would leave a null pointer at the
// end.
constexpr std::array<const char*, 37> kStateNames = {
    "Disconnected", "GettingHostName", "Connecting", "RetryConnect", "WaitingForSession",
    "WaitingForGreeting", "SendingModeReader", "WaitingForModeReaderAck", "SendingAuthUser",
    "WaitingForAuthUserAck", "SendingAuthPassword", "WaitingForAuthPasswordAck", "Idle",
    "SendingCmd", "SendingQuit", "WaitingForBye", "WaitingForNewGroups", "ReceivingNewGroups",
    "WaitingForGroup", "WaitingForXOver", "ReceivingXOver", "WaitingForGroupForArticle",
    "WaitingForArticle", "ReceivingArticle", "SavingBodyAsFile", "SendingAliveCmd",
    "WaitingForAlive", "ReceivingAliveData", "WaitingForPostStart", "SendingMsg",
    "WaitingForPostAck", "GettingLocalName", "WaitingForSMTPHeloAck", "WaitingForRcptToAck",
    "WaitingForDataAck", "SendingMailBody", "WaitingForMailBodyAck",
};

constexpr std::array<const char*, 4> kInputNames = {"OPDONE", "OPERROR", "RESPONSE", "RESPONSE_ERROR"};

// The one op without a name of its own in the verbose line is a data read.
constexpr std::array<const char*, 8> kOpNames = {"IDLE", "GETHOSTBYNAME", "GETHOSTBYADDR", "CONNECT",
                                                 "SEND", "", "", "TIMER"};

template <std::size_t N>
const char* Lookup(const std::array<const char*, N>& names, int value) {
  return value >= 0 && static_cast<std::size_t>(value) < N ? names[static_cast<std::size_t>(value)] : "????";
}

}  // namespace

const char* ConnectionStateName(int state) { return Lookup(kStateNames, state); }
const char* ConnectionInputName(int input) { return Lookup(kInputNames, input); }
const char* SocketOpName(int op) { return Lookup(kOpNames, op); }

// The ranges 16 to 24, 28 to 30 and 33 to 36 rely on the enum's numbering, so a state inserted
// there changes the answer.
bool IsTaskDialogueState(ConnectionState state) {
  return (state >= kWaitingForNewGroups && state <= kSavingBodyAsFile) ||
         (state >= kWaitingForPostStart && state <= kWaitingForPostAck) ||
         (state >= kWaitingForRcptToAck && state <= kWaitingForMailBodyAck);
}
