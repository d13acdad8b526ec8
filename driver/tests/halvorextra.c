/* A library that the dependent stand-in of the driver library links against. It exports the
 * one name that stand-in lacks, so a look-up that also searched the driver's dependencies would
 * wrongly find it. */
#define VX_EXPORT __attribute__((visibility("default")))

VX_EXPORT void RelOutPortDWord(void) {}
