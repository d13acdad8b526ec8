/* Another port layer with only the three port operations, standing in for the real one: every
   byte port reads 0xA5 and every word port 0x1234. */
#include "dalvex32.h"

void OutPortB(uint32_t port, uint32_t value)
{
    (void)port;
    (void)value;
}

uint16_t InPortB(uint32_t port)
{
    (void)port;
    return 0xA5;
}

uint16_t InPort(uint32_t port)
{
    (void)port;
    return 0x1234;
}
