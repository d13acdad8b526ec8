// Run with another port library first on the loader's path: the card library must use its port
// operations and start without the extras of our own library.
#include "portlayer.h"
#include "vx8212.hpp"

#include <cstdio>

int main()
{
    try {
        const unsigned configuration = vxcard::probe(0x300);
        if (configuration != 0xA5) {
            std::fprintf(stderr, "configuration read 0x%X, not the stand-in's 0xA5\n",
                         configuration);
            return 1;
        }
    } catch (const vxcard::Error &error) {
        std::fprintf(stderr, "the configuration read failed: %s\n", error.what());
        return 1;
    }
    QString reason;
    if (vxcard::simulated() || portlayer::simulated() || portlayer::refused(reason) ||
        !portlayer::description().isEmpty()) {
        std::fprintf(stderr, "the extras of the replaced library were still reached\n");
        return 1;
    }
    return 0;
}
