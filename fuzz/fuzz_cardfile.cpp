// The simulated card's text file: any input is either taken, giving a card whose every value is
// one the card can have and that the same file read again leaves as it is, or refused with a
// message naming the file, leaving the card exactly as it was.
#include "cardfile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

namespace {

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameCard(const dalvex::CardConfig &a, const dalvex::CardConfig &b)
{
    if (a.base != b.base || a.configuration != b.configuration || a.eeprom != b.eeprom)
        return false;
    for (size_t i = 0; i < a.inputs.size(); ++i) {
        const dalvex::InputSignal &x = a.inputs[i];
        const dalvex::InputSignal &y = b.inputs[i];
        if (!sameBits(x.dc, y.dc) || !sameBits(x.amplitude, y.amplitude) ||
            !sameBits(x.period, y.period) || x.loopDac != y.loopDac || !sameBits(x.gain, y.gain) ||
            !sameBits(x.offset, y.offset) || !sameBits(x.noise, y.noise))
            return false;
    }
    return true;
}

bool cardIsPossible(const dalvex::CardConfig &card)
{
    if (card.base > 0xFFF0)
        return false;
    for (const dalvex::InputSignal &s : card.inputs) {
        if (!std::isfinite(s.dc) || std::fabs(s.dc) > 100 || !std::isfinite(s.amplitude) ||
            std::fabs(s.amplitude) > 100 || !std::isfinite(s.period) || s.period < 0 ||
            s.loopDac < -1 || s.loopDac > 1 || !std::isfinite(s.gain) || std::fabs(s.gain) > 100 ||
            !std::isfinite(s.offset) || std::fabs(s.offset) > 100 || !std::isfinite(s.noise) ||
            s.noise < 0 || s.noise > 100)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const dalvex::CardConfig before = dalvex::CardConfig::builtIn();
    dalvex::CardConfig card = before;
    std::istringstream in(std::string(reinterpret_cast<const char *>(data), size));
    std::string error;
    if (dalvex::readCardFile(in, "card.txt", card, error)) {
        if (!error.empty() || !cardIsPossible(card))
            std::abort();
        // Every line sets values outright, so the file read again over its own result changes
        // nothing.
        dalvex::CardConfig again = card;
        std::istringstream second(std::string(reinterpret_cast<const char *>(data), size));
        if (!dalvex::readCardFile(second, "card.txt", again, error) || !sameCard(again, card))
            std::abort();
    } else if (error.empty() || error.rfind("card.txt", 0) != 0 || !sameCard(card, before)) {
        std::abort(); // refused without a message naming the file, or the card was changed
    }
    return 0;
}
