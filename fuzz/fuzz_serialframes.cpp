// The simulated card driven through the three port operations, as a program would: each pair
// of input bytes is one operation on one of the card's ports (or one just past them, or one
// near the end of the I/O space). Every byte read must be a byte, the card's parts must stay
// within their ranges whatever frames they are sent, and afterwards each part still answers a
// correct frame: the EEPROM reads back its word, the DAC and the calibration device take theirs.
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

    // Whatever came before, each part answers a correct frame once its select has dropped.
    const auto sendBits = [](uint32_t port, uint32_t bits, int count) {
        for (int b = count - 1; b >= 0; --b)
            OutPortB(port, dalvex::SelectBit | (((bits >> b) & 1) ? dalvex::DataBit : 0));
    };
    const uint32_t mix = uint32_t(size) * 2654435761u;

    const uint32_t eeprom = Base + dalvex::EepromOffset;
    const unsigned address = mix & 63;
    OutPortB(eeprom, 0);
    sendBits(eeprom, 1u << 8 | dalvex::MicrowireEeprom::ReadOpcode << 6 | address, 9);
    uint16_t word = 0;
    for (int b = 0; b < 16; ++b)
        word = uint16_t(word << 1 | ((InPortB(eeprom) & dalvex::DataBit) ? 1 : 0));
    OutPortB(eeprom, 0);
    if (word != card->card().eeprom[address])
        std::abort();

    const uint32_t dac = Base + dalvex::DacOffset;
    const int channel = (mix >> 6) & 1;
    const uint32_t code = (mix >> 7) & 0x0FFF;
    OutPortB(dac, 0);
    sendBits(dac, 1u << 15 | (channel == 0 ? 1u : 2u) << 13 | code, 16);
    OutPortB(dac, dalvex::LoadBit);
    OutPortB(dac, 0);
    if (card->dacCode(channel) != code)
        std::abort();

    const uint32_t trim = Base + dalvex::TrimOffset;
    const int trimChannel = (mix >> 19) & 3;
    const uint8_t trimValue = uint8_t(mix >> 21);
    OutPortB(trim, 0);
    sendBits(trim, uint32_t(trimChannel) << 8 | trimValue, 10);
    OutPortB(trim, 0);
    if (card->trim(trimChannel) != trimValue)
        std::abort();
    dalvex::installBackend(nullptr);
    return 0;
}
