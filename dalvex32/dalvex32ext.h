#pragma once
/* Extras of this port library that a program may use when they are there. A replacement port
   library needs only the three port operations; a program must declare these weak and check
   them for null before calling. */

#include "dalvex32.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 1 when the ports lead to the simulated card, 0 when they lead to the hardware. */
DALVEX32_API int DalvexSimulated(void);
/* NULL while port access works; once it has been refused, why, and what helps. The text stays
   the same from then on and no byte is written to any port any more. A port past 0xFFFF is not
   such a refusal: only that operation is dropped (reads give 0xFF), and the trace marks it. */
DALVEX32_API const char *DalvexError(void);
/* One line naming where the ports lead, for a status line. */
DALVEX32_API const char *DalvexDescription(void);

#ifdef __cplusplus
}
#endif
