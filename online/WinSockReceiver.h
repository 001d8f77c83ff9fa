#pragma once
// What takes the bytes of a socket's data read: the receiver of a
// multi-line reply, fed by the reply reader as the bytes arrive.
#include "online/ReplyReceiver.h"

using WinSockReceiver = ReplyReceiver;
