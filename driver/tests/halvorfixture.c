/* A stand-in for the maker's PCI driver library, built by the tests under its real file name.
 * GetNumCards reports the count given in HALVOR_FIXTURE_CARDS (0 when unset). Built with
 * HALVOR_FIXTURE_PARTIAL, the last export is left out. */
#include <stdint.h>
#include <stdlib.h>

#define VX_EXPORT __attribute__((visibility("default")))

VX_EXPORT int32_t GetNumCards(void)
{
    const char *count = getenv("HALVOR_FIXTURE_CARDS");
    return count ? (int32_t)strtol(count, NULL, 10) : 0;
}

#define BOUND_ONLY(name)                                                                           \
    VX_EXPORT void name(void) {}

BOUND_ONLY(QueryCardInfo)
BOUND_ONLY(QueryBARBase)
BOUND_ONLY(WaitForIRQ)
BOUND_ONLY(COSWaitForIRQ)
BOUND_ONLY(WDGHandleIRQ)
BOUND_ONLY(AbortRequest)
BOUND_ONLY(CloseCard)
BOUND_ONLY(WDGInit)
BOUND_ONLY(WDGSetTimeout)
BOUND_ONLY(WDGSetResetDuration)
BOUND_ONLY(WDGPet)
BOUND_ONLY(WDGReadTemp)
BOUND_ONLY(WDGReadStatus)
BOUND_ONLY(WDGStart)
BOUND_ONLY(WDGStop)
BOUND_ONLY(EmergencyReboot)
BOUND_ONLY(InPortB)
BOUND_ONLY(OutPortB)
BOUND_ONLY(InPort)
BOUND_ONLY(OutPort)
BOUND_ONLY(InPortL)
BOUND_ONLY(OutPortL)
BOUND_ONLY(InPortDWord)
BOUND_ONLY(OutPortDWord)
BOUND_ONLY(RelInPortB)
BOUND_ONLY(RelOutPortB)
BOUND_ONLY(RelInPort)
BOUND_ONLY(RelOutPort)
BOUND_ONLY(RelInPortL)
BOUND_ONLY(RelOutPortL)
BOUND_ONLY(RelInPortDWord)
#ifndef HALVOR_FIXTURE_PARTIAL
BOUND_ONLY(RelOutPortDWord)
#endif
