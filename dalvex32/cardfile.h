#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <string>

namespace dalvex {

// What drives one analog input of the simulated card: the sum of a DC level, a slow sine and,
// when looped back, one of the card's own DAC outputs; then the input's faults: its gain, its
// offset and its noise.
struct InputSignal
{
    double dc = 0;        // volts
    double amplitude = 0; // volts, of the sine
    double period = 0;    // seconds, of the sine; 0 for none
    int loopDac = -1;     // 0 or 1 to add that DAC's output, -1 for none
    double gain = 1;      // the sum above is multiplied by it
    double offset = 0;    // volts added after the gain
    double noise = 0;     // volts, standard deviation of Gaussian noise on each conversion
};

// Everything the simulated card is made of: its jumpers and its EEPROM contents.
struct CardConfig
{
    uint16_t base = 0x300;        // base I/O address set with the card's jumpers
    uint8_t configuration = 0x07; // configuration register: 16 channels, bipolar, 10 V span
    std::array<uint16_t, 64> eeprom{};
    std::array<InputSignal, 16> inputs{};

    // The card the simulator runs when no file is named.
    static CardConfig builtIn();
};

// Reads a card file over the given card, line by line. On the first bad line returns false with
// an error naming the source and the line, and leaves the card as it was.
bool readCardFile(std::istream &in, const std::string &source, CardConfig &card,
                  std::string &error);
bool loadCardFile(const std::string &path, CardConfig &card, std::string &error);

} // namespace dalvex
