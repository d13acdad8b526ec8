#pragma once

#include <cerrno>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#endif

// What the kernel answers this process for the ports of a card at 0x300: 0 when it grants them
// (permission is given back at once, nothing is read or written), else errno.
inline int portAccessAnswer()
{
#if defined(__x86_64__) || defined(__i386__)
    if (ioperm(0x300, 16, 1) == 0) {
        ioperm(0x300, 16, 0);
        return 0;
    }
    return errno;
#else
    return ENOSYS;
#endif
}
