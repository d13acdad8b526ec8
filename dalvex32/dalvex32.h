#pragma once
/* Port I/O of the VX-8212 programs: one byte or word transfer per call, nothing else.
   Another library with these three operations, found first on the loader's search path,
   replaces this one without rebuilding the programs. */

#include <stdint.h>

#if defined(__GNUC__)
#define DALVEX32_API __attribute__((visibility("default")))
#else
#define DALVEX32_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Writes the low 8 bits of value to the port. */
DALVEX32_API void OutPortB(uint32_t port, uint32_t value);
/* Reads one byte from the port: the byte in the low 8 bits, the upper 8 bits zero. */
DALVEX32_API uint16_t InPortB(uint32_t port);
/* Reads one 16-bit word from the port. */
DALVEX32_API uint16_t InPort(uint32_t port);

#ifdef __cplusplus
}
#endif
