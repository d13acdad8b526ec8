/* Polls per second through the card library's C calls, for the figure the Python package's
   benchmark (pollbench.py) prints beside its own: one poll is a read of every input and both
   DACs written, as a control loop does; then the reads alone. Not a test.

       DALVEX32_MODE=sim pollbench [polls]                            (default 200000) */
#include <vx8212.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double seconds(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

static int failed(vx8212 *card, const char *what)
{
    fprintf(stderr, "pollbench: %s: %s\n", what, vx8212_error(card));
    vx8212_close(card);
    return 1;
}

int main(int argc, char **argv)
{
    long polls = argc > 1 ? strtol(argv[1], NULL, 10) : 200000;
    if (polls < 1) {
        fprintf(stderr, "pollbench: the number of polls is a whole number from 1\n");
        return 2;
    }
    vx8212 *card = NULL;
    if (vx8212_open(0x300, &card) < 0) {
        fprintf(stderr, "pollbench: %s\n", vx8212_error(NULL));
        return 1;
    }
    unsigned short raw[VX8212_MAX_CHANNELS];
    double volts[VX8212_MAX_CHANNELS];
    double written;

    double start = seconds();
    for (long k = 0; k < polls; ++k) {
        if (vx8212_read(card, raw, volts) < 0)
            return failed(card, "read");
        if (vx8212_set_dac(card, 0, 1.0, &written) < 0 ||
            vx8212_set_dac(card, 1, 2.0, &written) < 0)
            return failed(card, "set_dac");
    }
    const double pollSeconds = seconds() - start;

    start = seconds();
    for (long k = 0; k < polls; ++k) {
        if (vx8212_read(card, raw, volts) < 0)
            return failed(card, "read");
    }
    const double readSeconds = seconds() - start;

    printf("C       read() + 2 set_dac: %10.0f polls/s   read() alone: %10.0f polls/s\n",
           (double)polls / pollSeconds, (double)polls / readSeconds);
    vx8212_set_dac(card, 0, 0.0, NULL);
    vx8212_set_dac(card, 1, 0.0, NULL);
    vx8212_close(card);
    return 0;
}
