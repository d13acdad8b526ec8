// read_card_cpp: the C example's first steps in C++17, over vx8212.hpp.
//
//     read_card_cpp [BASE]
//
// Opens the card at BASE (hexadecimal, default 300), prints every analog input in volts, sets
// DAC 0 to 2.4 V and reads input 2, which the simulated card wires to DAC 0. Both DACs are set
// to 0 V on the way out, also when a call throws. A failed call is a vxcard::Error whose what()
// is the library's message. Exit status: 0, 2 for a wrong command line, 3 when the card cannot be
// used.
//
//     c++ -std=c++17 read_card.cpp $(pkg-config --cflags --libs vx8212) -o read_card_cpp
#include <vx8212.hpp>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

// Leaves both outputs at 0 V when it goes out of scope: a Card keeps them as they are.
class OutputsToZero
{
public:
    explicit OutputsToZero(vxcard::Card &card)
        : m_card(card)
    {
    }
    ~OutputsToZero()
    {
        try {
            m_card.setDac(0, 0.0);
            m_card.setDac(1, 0.0);
            std::cout << "both DACs set to 0 V\n";
        } catch (const vxcard::Error &error) {
            std::cerr << "read_card_cpp: the DACs could not be set to 0 V: " << error.what()
                      << '\n';
        }
    }
    OutputsToZero(const OutputsToZero &) = delete;
    OutputsToZero &operator=(const OutputsToZero &) = delete;

private:
    vxcard::Card &m_card;
};

} // namespace

int main(int argc, char **argv)
{
    unsigned long base = 0x300;
    if (argc > 2) {
        std::cerr << "usage: read_card_cpp [BASE]   (BASE in hex, default 300)\n";
        return 2;
    }
    if (argc == 2) {
        // strtoul would also take blanks and a sign before the digits.
        char *end = nullptr;
        errno = 0;
        if (std::isxdigit(static_cast<unsigned char>(argv[1][0])))
            base = std::strtoul(argv[1], &end, 16);
        if (!end || *end != '\0' || errno != 0 || base > UINT_MAX) {
            std::cerr << "read_card_cpp: not a hexadecimal base address: '" << argv[1] << "'\n";
            return 2;
        }
    }

    const int status = [&] {
        try {
            vxcard::Card card(static_cast<unsigned>(base));
            std::printf("VX-8212 at %X, configuration register %02X\n", card.base(),
                        card.configuration());
            if (!card.answers()) {
                std::cerr << "read_card_cpp: no card answers at that address\n";
                return 3;
            }
            const OutputsToZero zero(card);
            const vxcard::Reading reading = card.read();
            for (int k = 0; k < reading.channels; ++k)
                std::printf("input %2d: %8.4f V\n", k, reading.volts[k]);
            const double written = card.setDac(0, 2.4);
            std::printf("DAC 0 set to 2.4 V: %.15g V written, input 2 reads %.4f V\n", written,
                        card.read().volts[2]);
            return 0;
        } catch (const vxcard::Error &error) {
            std::cerr << "read_card_cpp: " << error.what() << '\n';
            return 3;
        }
    }();
    // A report that did not reach its file (a full disk, a closed pipe) is no result.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::cerr << "read_card_cpp: writing the output failed: " << std::strerror(errno) << '\n';
        return 4;
    }
    return status;
}
