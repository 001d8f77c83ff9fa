#pragma once
// The states and inputs of a server connection.  Their names are the
// program's own texts: the verbose log shows them.
#include <cstdint>

enum ConnectionState : std::uint16_t {
  kDisconnected = 0,
  kGettingHostName = 1,
  kConnecting = 2,
  kRetryConnect = 3,
  kWaitingForSession = 4,
  kWaitingForGreeting = 5,
  kSendingModeReader = 6,
  kWaitingForModeReaderAck = 7,
  kSendingAuthUser = 8,
  kWaitingForAuthUserAck = 9,
  kSendingAuthPassword = 10,
  kWaitingForAuthPasswordAck = 11,
  kIdle = 12,
  kSendingCmd = 13,
  kSendingQuit = 14,
  kWaitingForBye = 15,
  kWaitingForNewGroups = 16,
  kReceivingNewGroups = 17,
  kWaitingForGroup = 18,
  kWaitingForXOver = 19,
  kReceivingXOver = 20,
  kWaitingForGroupForArticle = 21,
  kWaitingForArticle = 22,
  kReceivingArticle = 23,
  kSavingBodyAsFile = 24,
  kSendingAliveCmd = 25,
  kWaitingForAlive = 26,
  kReceivingAliveData = 27,
  kWaitingForPostStart = 28,
  kSendingMsg = 29,
  kWaitingForPostAck = 30,
  kGettingLocalName = 31,
  kWaitingForSMTPHeloAck = 32,
  kWaitingForRcptToAck = 33,
  kWaitingForDataAck = 34,
  kSendingMailBody = 35,
  kWaitingForMailBodyAck = 36,
};

enum ConnectionInput : std::uint16_t {
  OPDONE = 0,          // a socket operation finished
  OPERROR = 1,         // a socket operation failed, timed out or raised
  RESPONSE = 2,        // a final server reply
  RESPONSE_ERROR = 3,  // a server reply of class 4 or 5
};

// "Disconnected" ... "WaitingForMailBodyAck"; "????" for any other value.
const char* ConnectionStateName(int state);
// "OPDONE", "OPERROR", "RESPONSE", "RESPONSE_ERROR"; "????" otherwise.
const char* ConnectionInputName(int input);
// "IDLE", "GETHOSTBYNAME", ... for the verbose OPDONE line.
const char* SocketOpName(int op);
// The states in which the current task's own dialogue takes the inputs.
bool IsTaskDialogueState(ConnectionState state);
