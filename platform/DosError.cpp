/*
 * Folds groups of errno values into single DOS numbers with one switch.
 */
#include "platform/DosError.h"

#include <cerrno>

int DosErrorFromErrno(int err) {
  switch (err) {
    case 0: return 0;
    case ENOENT: return 2;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return 3;
    case EMFILE: return 4;
    case EACCES: case EPERM: case EROFS: case EISDIR: case ETXTBSY: return 5;
    case EBADF: return 6;
    case ENODEV: case ENXIO: return 15;
    case ENFILE: return 23;
    case ENOSPC: case EDQUOT: case EFBIG: return 28;
    case EIO: return 40;
    case EEXIST: return 80;
    // The offset keeps the original errno readable: EINTR, 4 on Linux, becomes 1004.
    default: return 1000 + err;
  }
}
