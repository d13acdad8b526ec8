/* Preloaded into the reader under test: each fdatasync() first appends the size of the file it
 * puts on the disk, one line per call, to the file VX_SYNC_RECORD names, then syncs as the
 * system does. The record shows how often the rows reached the disk and that the last sync took
 * in every row. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

int fdatasync(int fd)
{
    static int (*systemSync)(int);
    if (!systemSync)
        systemSync = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
    const char *record = getenv("VX_SYNC_RECORD");
    struct stat st;
    if (record && fstat(fd, &st) == 0) {
        const int out = open(record, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (out >= 0) {
            char line[32];
            const int length = snprintf(line, sizeof line, "%lld\n", (long long)st.st_size);
            if (write(out, line, (size_t)length) != length)
                abort();
            close(out);
        }
    }
    return systemSync(fd);
}
