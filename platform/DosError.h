#pragma once
// The file-system errors of POSIX turned into the DOS error numbers whose
// texts the program shows.
int DosErrorFromErrno(int err);
