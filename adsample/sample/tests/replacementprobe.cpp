// Run with another port library first on the loader's path: the program must use its port
// operations and start without the extras of our own library.
#include "portlayer.h"
#include "vx8212f.h"

#include <cstdio>

int main()
{
    vx8212f::Card card(0x300);
    card.ReadConfiguration();
    if (card.ConfigWord != 0xA5) {
        std::fprintf(stderr, "configuration read 0x%X, not the stand-in's 0xA5\n", card.ConfigWord);
        return 1;
    }
    if (portlayer::simulated() || !portlayer::error().isEmpty() ||
        !portlayer::description().isEmpty()) {
        std::fprintf(stderr, "the extras of the replaced library were still reached\n");
        return 1;
    }
    return 0;
}
