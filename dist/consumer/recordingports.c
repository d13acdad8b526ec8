/* A port library of the package test's own, standing in for libdalvex32.so.1 when it is found
   first on LD_LIBRARY_PATH. It has only the three port operations. It answers as a card at 300
   with configuration 07 whose inputs all read 0 V and whose outputs lead nowhere, and appends
   every operation to the file named by RECORDED_PORTS, in the port library's trace format
   (out 309 81, inb 308 07, inw 300 8000). */
#include <dalvex32.h>

#include <stdio.h>
#include <stdlib.h>

#define CONFIGURATION_PORT 0x308u

static void record(const char *kind, uint32_t port, unsigned value, int digits)
{
    static FILE *file;
    if (!file) {
        const char *path = getenv("RECORDED_PORTS");
        if (!path || !(file = fopen(path, "a")))
            return;
    }
    fprintf(file, "%s %X %0*X\n", kind, (unsigned)port, digits, value);
    fflush(file);
}

void OutPortB(uint32_t port, uint32_t value)
{
    record("out", port, value & 0xFF, 2);
}

uint16_t InPortB(uint32_t port)
{
    const uint16_t value = port == CONFIGURATION_PORT ? 0x07 : 0x00;
    record("inb", port, value, 2);
    return value;
}

uint16_t InPort(uint32_t port)
{
    const uint16_t value = 0x8000; /* mid-scale: 0 V on the bipolar range */
    record("inw", port, value, 4);
    return value;
}
