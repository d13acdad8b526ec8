// The simulated card driven through the three port operations, as a program would: each pair
// of input bytes is one operation on one of the card's ports (or one just past them, or one
// near the end of the I/O space). Every byte read must be a byte, and the card's parts must
// stay within their ranges whatever frames they are sent.
#include "dalvex32.h"
#include "portbackend.h"
#include "simulatedcard.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

enum Operation : uint8_t { WriteByte = 0, ReadByte = 1, ReadWord = 2, WriteSelected = 3 };

constexpr uint32_t Base = 0x300;
constexpr uint32_t NearTheEnd = 0xFFF8; // registers of a card here run past port FFFF

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto owned =
        std::make_unique<dalvex::SimulatedCard>(dalvex::CardConfig::builtIn(), [] { return 0.0; });
    dalvex::SimulatedCard *card = owned.get();
    dalvex::installBackend(std::move(owned));

    for (size_t i = 0; i + 1 < size; i += 2) {
        const uint8_t op = data[i] >> 6;
        const uint32_t port = ((data[i] & 0x20) ? NearTheEnd : Base) + (data[i] & 0x1F);
        const uint8_t value = data[i + 1];
        switch (op) {
        case WriteByte:
            OutPortB(port, value);
            break;
        case ReadByte:
            if (InPortB(port) > 0xFF)
                std::abort();
            break;
        case ReadWord:
            (void)InPort(port);
            break;
        case WriteSelected:
            // A clocked bit: select high, the data bit from the value's low bit. Lets a short
            // input carry a whole frame.
            OutPortB(port, dalvex::SelectBit | ((value & 1) ? dalvex::DataBit : 0));
            break;
        }
    }

    if (card->dacCode(0) > 0x0FFF || card->dacCode(1) > 0x0FFF ||
        card->faults().size() > dalvex::SimulatedCard::KeptFaults)
        std::abort();
    dalvex::installBackend(nullptr);
    return 0;
}
