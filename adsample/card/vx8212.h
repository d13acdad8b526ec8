#ifndef VX8212_H
#define VX8212_H
/* The VX-8212 PC/104 analog I/O card for programs of your own: Begin, one poll of the analog
   inputs in volts, the two analog outputs and a measurement of the inputs, on the card's
   registers through the port library's OutPortB, InPortB and InPort.

   A card object is one card at one base address. It keeps all its state to itself: two card
   objects share nothing but the port library, which every card of a process uses. Use one card
   object from one thread at a time; it may move between threads. Card objects in different
   threads may be used at once: the port library takes their port operations one at a time, and
   each thread gets its own access to the machine's ports. Two card objects at the same base
   address in two threads at once would mix their serial frames: keep one card in one object.

   Every call that can fail returns 0 (or a count) when it succeeds and one of the negative
   VX8212_E_ values when it fails; vx8212_error(card) then says why, in a sentence. */

#if defined(__GNUC__)
#define VX8212_API __attribute__((visibility("default")))
#else
#define VX8212_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define VX8212_VERSION_MAJOR 1
#define VX8212_VERSION_MINOR 0

#define VX8212_MAX_CHANNELS 16   /* inputs on a card set to 16 single-ended inputs */
#define VX8212_DACS 2            /* DAC 0 and DAC 1 */
#define VX8212_LAST_REGISTER 11  /* the highest register offset from the base address */
#define VX8212_LAST_PORT 0xFFFFu /* the end of the PC's I/O space */

enum {
    VX8212_E_PORT_ACCESS = -1, /* the port library refused access to the ports */
    VX8212_E_ADDRESS = -2,     /* the card's registers would lie past the last I/O port */
    VX8212_E_RANGE = -3,       /* a value the card cannot take: nothing was written */
    VX8212_E_ARGUMENT = -4,    /* a null pointer, no such DAC or input, or too few polls */
    VX8212_E_MEMORY = -5       /* out of memory */
};

typedef struct vx8212 vx8212; /* one card at one base address */

/* Begin: reads the configuration register at base + 8, copies the calibration words for that
   configuration from the EEPROM into the calibration device and writes the channel range. On
   success *card is a new card object; on failure it is NULL and vx8212_error(NULL) says why.
   A base whose registers would lie past 0xFFFF is refused before any port is used. A base where
   no card answers is not refused: see vx8212_answers. */
VX8212_API int vx8212_open(unsigned base, vx8212 **card);
/* Frees the card object. The outputs keep their volts: set them to 0 V first where that
   matters. NULL is allowed. */
VX8212_API void vx8212_close(vx8212 *card);
/* Why the last call on the card that failed, failed: empty while none has, and kept when a
   later call succeeds, so look at it after a negative return. With a NULL card, why this
   thread's last vx8212_open or vx8212_probe failed, empty when it succeeded. */
VX8212_API const char *vx8212_error(const vx8212 *card);
/* The words for an error code, as "port access refused". */
VX8212_API const char *vx8212_strerror(int error);

/* The base address the card was opened at. */
VX8212_API unsigned vx8212_base(const vx8212 *card);
/* The configuration register as Begin read it (its byte in the low 8 bits). */
VX8212_API unsigned vx8212_configuration(const vx8212 *card);
/* The inputs a poll reads: 16 (single-ended) or 8 (differential). */
VX8212_API int vx8212_channels(const vx8212 *card);
/* 0 when bits 5 to 7 of the configuration register read 1, which the card never sets: no card
   seems to answer at the base address (an empty bus reads FF). Nothing is refused for it. */
VX8212_API int vx8212_answers(const vx8212 *card);
/* The input range the configuration sets, in volts: -5 to 5, -10 to 10, 0 to 10 or 0 to 20. */
VX8212_API void vx8212_input_range(const vx8212 *card, double *low, double *high);
/* The volts a result word of the converter stands for on this card. */
VX8212_API double vx8212_volts(const vx8212 *card, unsigned raw);
/* The full scale of a DAC's range, 10 or 5 volts; 0 for a DAC other than 0 or 1. */
VX8212_API double vx8212_dac_full_scale(const vx8212 *card, int dac);
/* The volts of a DAC's highest code, 4095/4096 of its full scale; 0 for no such DAC. */
VX8212_API double vx8212_dac_top(const vx8212 *card, int dac);

/* One poll: a conversion started per input, then the results read in scan order, with no wait
   and no status read. raw and volts each get vx8212_channels entries; either may be NULL.
   Returns the number of inputs read, or a negative error. */
VX8212_API int vx8212_read(vx8212 *card, unsigned short raw[16], double volts[16]);
/* Sends the 12-bit code nearest to volts to DAC 0 or 1; *written (when not NULL) gets the volts
   that code stands for. Volts below 0, not a number, or nearer to the code past the highest
   are refused with VX8212_E_RANGE and nothing is written. */
VX8212_API int vx8212_set_dac(vx8212 *card, int dac, double volts, double *written);
/* The volts of the code last written to a DAC through this card object: 1 with *volts set
   (volts may be NULL), or 0 when nothing was written to it since vx8212_open. */
VX8212_API int vx8212_dac_written(const vx8212 *card, int dac, double *volts);

/* What repeated polls of one input show. */
typedef struct vx8212_figures
{
    double mean_volts;      /* the mean of the readings in volts */
    double mean_raw;        /* the mean of the result words */
    double sd_counts;       /* their standard deviation, in counts of the converter */
    unsigned short lowest;  /* the lowest and the highest result word: 0 or 65535 is the end of */
    unsigned short highest; /* the converter's range, an open, overdriven or dead input */
} vx8212_figures;

/* Polls every input polls times (at least 2), as vx8212_read does, and gives each input's
   figures in figures[0] to figures[vx8212_channels - 1]. Returns the number of inputs, or a
   negative error. */
VX8212_API int vx8212_measure(vx8212 *card, int polls, vx8212_figures figures[16]);

/* Reads only the configuration register at base + 8, without Begin: nothing is written to the
   card. For a check of what the card's jumpers report. 0 or a negative error; the message of a
   failure is vx8212_error(NULL)'s. */
VX8212_API int vx8212_probe(unsigned base, unsigned *configuration);

/* 1 when the port library leads to the simulated card rather than the machine's ports. */
VX8212_API int vx8212_simulated(void);

#ifdef __cplusplus
}
#endif

#endif /* VX8212_H */
