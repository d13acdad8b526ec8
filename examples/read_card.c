/* read_card: a VX-8212 card at work through libvx8212, in C99.

       read_card [BASE [DAC:INPUT]]

   Opens the card at BASE (hexadecimal, default 300), prints its configuration and every analog
   input in volts, sets DAC 0 to 2.4 V, and checks a loopback: DAC wired back to INPUT (default
   0:2, DAC 0's output to input 2, as the simulated card is wired) at a few values, each input
   reading within 20 mV of the volts written. Once a DAC has been set, both are set to 0 V at the
   end, also after a failed check or a failed call, since the card keeps its outputs when it is
   closed.

   Exit status: 0 when the loopback passes, 1 when it fails, 2 for a wrong command line, 3 when
   the card cannot be used (port access refused, no card answers, a call failed), 4 when the
   output could not be written (a full disk, a closed pipe): a report that is lost is no result.

   Build it against the installed library (package libvx8212-dev):
       cc -std=c99 read_card.c $(pkg-config --cflags --libs vx8212) -o read_card
   or with the CMakeLists.txt beside it (find_package(vx8212)). Without a card:
       DALVEX32_MODE=sim ./read_card */
#define _POSIX_C_SOURCE 200809L /* nanosleep */

#include <vx8212.h>

#include <ctype.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { EXIT_PASS = 0, EXIT_LOOP_FAILED = 1, EXIT_USAGE = 2, EXIT_CARD = 3, EXIT_OUTPUT = 4 };

#define TOLERANCE_MV 20.0
#define LOOP_POINTS 3
#define POLLS_PER_POINT 4

static const char *program = "read_card";

static int usage(const char *why, const char *text)
{
    fprintf(stderr, "%s: %s '%s'\nusage: %s [BASE [DAC:INPUT]]   (BASE in hex, default 300)\n",
            program, why, text, program);
    return EXIT_USAGE;
}

/* Reads all of text as an unsigned number in base 16 or 10; 0 when it is not one. */
static int parse_number(const char *text, int base, unsigned long *value)
{
    char *end = NULL;
    /* strtoul would also take blanks and a sign before the digits. */
    if (!(base == 16 ? isxdigit((unsigned char)*text) : isdigit((unsigned char)*text)))
        return 0;
    errno = 0;
    *value = strtoul(text, &end, base);
    return errno == 0 && *end == '\0';
}

/* Reads DAC:INPUT, as 0:2; 0 when text is not that. */
static int parse_loop(const char *text, int *dac, int *input)
{
    unsigned long number = 0;
    if ((text[0] != '0' && text[0] != '1') || text[1] != ':' ||
        !parse_number(text + 2, 10, &number) || number >= VX8212_MAX_CHANNELS)
        return 0;
    *dac = text[0] - '0';
    *input = (int)number;
    return 1;
}

/* Says why a call failed, in the library's words. */
static int card_failed(vx8212 *card, const char *what)
{
    fprintf(stderr, "%s: %s: %s\n", program, what, vx8212_error(card));
    return EXIT_CARD;
}

/* The output settles within microseconds of the load; a millisecond leaves no doubt. */
static void settle(void)
{
    const struct timespec millisecond = {0, 1000000L};
    nanosleep(&millisecond, NULL);
}

/* The mean of an input over a few polls; 0 with *over_range set when a poll read an end of the
   converter's range (an overdriven or open input), negative when a poll failed. */
static int read_input(vx8212 *card, int input, double *volts, int *over_range)
{
    unsigned short raw[VX8212_MAX_CHANNELS];
    double all[VX8212_MAX_CHANNELS];
    double sum = 0;
    int poll;
    *over_range = 0;
    for (poll = 0; poll < POLLS_PER_POINT; ++poll) {
        const int read = vx8212_read(card, raw, all);
        if (read < 0)
            return read;
        if (raw[input] == 0 || raw[input] == 0xFFFF)
            *over_range = 1;
        sum += all[input];
    }
    *volts = sum / POLLS_PER_POINT;
    return 0;
}

/* Sets DAC dac to a few values across what both it and the input carry and reads the input
   back. EXIT_PASS or EXIT_LOOP_FAILED, or EXIT_CARD when a call failed. */
static int loopback(vx8212 *card, int dac, int input)
{
    double low, high, top, start;
    int point, failed = 0;
    vx8212_input_range(card, &low, &high);
    top = vx8212_dac_top(card, dac) < high ? vx8212_dac_top(card, dac) : high;
    /* On a unipolar range 0 V reads the converter's end value, which tells nothing. */
    start = low < 0 ? 0 : 0.1 * top;
    printf("loopback DAC %d -> input %d, tolerance %.0f mV:\n", dac, input, TOLERANCE_MV);
    for (point = 0; point < LOOP_POINTS; ++point) {
        const double set = start + (0.9 * top - start) * (point + 1) / LOOP_POINTS;
        double written, measured, error_mv;
        int over_range, pass;
        if (vx8212_set_dac(card, dac, set, &written) < 0)
            return card_failed(card, "setting the DAC");
        settle();
        if (read_input(card, input, &measured, &over_range) < 0)
            return card_failed(card, "reading the inputs");
        error_mv = (measured - written) * 1000;
        pass = !over_range && error_mv <= TOLERANCE_MV && error_mv >= -TOLERANCE_MV;
        failed |= !pass;
        printf("  DAC %d %7.4f V written, input %d %7.4f V, error %7.1f mV  %s%s\n", dac, written,
               input, measured, error_mv, pass ? "PASS" : "FAIL",
               over_range ? " (over range)" : "");
    }
    if (failed) {
        printf("FAIL: input %d does not follow DAC %d within %.0f mV: is DAC %d wired to input "
               "%d?\n",
               input, dac, TOLERANCE_MV, dac, input);
        return EXIT_LOOP_FAILED;
    }
    printf("PASS: input %d follows DAC %d within %.0f mV\n", input, dac, TOLERANCE_MV);
    return EXIT_PASS;
}

/* Prints the configuration and one poll of every input, sets DAC 0 to 2.4 V and runs the
   loopback. */
static int run(vx8212 *card, int dac, int input)
{
    const int channels = vx8212_channels(card);
    unsigned short raw[VX8212_MAX_CHANNELS];
    double volts[VX8212_MAX_CHANNELS], low, high, written;
    int k, read;

    vx8212_input_range(card, &low, &high);
    printf("configuration register %02X: %d %s inputs, %g to %g V; DAC 0 0 to %g V, DAC 1 0 to "
           "%g V\n",
           vx8212_configuration(card), channels, channels == 16 ? "single-ended" : "differential",
           low, high, vx8212_dac_full_scale(card, 0), vx8212_dac_full_scale(card, 1));
    if (input >= channels) {
        fprintf(stderr, "%s: the card has inputs 0 to %d, no input %d\n", program, channels - 1,
                input);
        return EXIT_USAGE;
    }

    read = vx8212_read(card, raw, volts);
    if (read < 0)
        return card_failed(card, "reading the inputs");
    for (k = 0; k < read; ++k)
        printf("input %2d: %8.4f V  (%04X)\n", k, volts[k], raw[k]);

    if (vx8212_set_dac(card, 0, 2.4, &written) < 0)
        return card_failed(card, "setting DAC 0");
    printf("DAC 0 set to 2.4 V: %.15g V written\n", written);

    return loopback(card, dac, input);
}

int main(int argc, char **argv)
{
    unsigned long base = 0x300;
    int dac = 0, input = 2, status, d;
    double last;
    vx8212 *card = NULL;

    if (argc > 3)
        return usage("too many arguments:", argv[3]);
    if (argc > 1 && (!parse_number(argv[1], 16, &base) || base > UINT_MAX))
        return usage("not a hexadecimal base address:", argv[1]);
    if (argc > 2 && !parse_loop(argv[2], &dac, &input))
        return usage("not DAC:INPUT (DAC 0 or 1, INPUT 0 to 15):", argv[2]);

    if (vx8212_open((unsigned)base, &card) < 0)
        return card_failed(NULL, "cannot open the card");
    printf("VX-8212 at %X%s\n", vx8212_base(card), vx8212_simulated() ? ", simulated" : "");
    if (!vx8212_answers(card)) {
        fprintf(stderr,
                "%s: no card answers at %X (its configuration register reads %02X): is that "
                "the base address of the card's jumpers?\n",
                program, vx8212_base(card), vx8212_configuration(card));
        vx8212_close(card);
        return EXIT_CARD;
    }

    status = run(card, dac, input);

    /* The card keeps its outputs after vx8212_close: once a DAC has been set, leave both at
       0 V. */
    if (vx8212_dac_written(card, 0, &last) || vx8212_dac_written(card, 1, &last)) {
        int zeroed = 1;
        for (d = 0; d < VX8212_DACS; ++d) {
            if (vx8212_set_dac(card, d, 0.0, NULL) < 0) {
                fprintf(stderr, "%s: DAC %d could not be set to 0 V: %s\n", program, d,
                        vx8212_error(card));
                zeroed = 0;
                status = EXIT_CARD;
            }
        }
        if (zeroed)
            printf("both DACs set to 0 V\n");
    }
    vx8212_close(card);
    if (fflush(stdout) != 0 || ferror(stdout)) {
        fprintf(stderr, "%s: writing the output failed: %s\n", program, strerror(errno));
        return EXIT_OUTPUT;
    }
    return status;
}
