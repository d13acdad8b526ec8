/* Reads the VX-8212's configuration register through the installed port library and prints it
   with the library's description of where the ports lead. */
#include <dalvex32.h>
#include <dalvex32ext.h>

#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv)
{
    const unsigned long base = argc > 1 ? strtoul(argv[1], NULL, 16) : 0x300;
    const unsigned config = InPortB((uint32_t)base + 8) & 0xFF;
    const char *error = DalvexError();
    if (error) {
        fprintf(stderr, "%s\n", error);
        return 1;
    }
    printf("%s: configuration register %02X\n", DalvexDescription(), config);
    return 0;
}
