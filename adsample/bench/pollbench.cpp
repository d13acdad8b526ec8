// Measures one 16-channel poll of the sample window: its own cost without the port calls, the
// port operations it makes, and the same poll on the simulated card for comparison.
#include "porttrace.h"
#include "sample0.h"
#include "simulatedcard.h"

#include "dalvex32.h"

#include <QApplication>
#include <QLineEdit>

#include <chrono>
#include <cstdio>

namespace {

// Ports that answer at once: the configuration register reads 0x07, everything else 0x80.
class CountingPorts : public dalvex::PortBackend
{
public:
    void outByte(uint32_t, uint8_t) override { ++outs; }
    uint8_t inByte(uint32_t port) override
    {
        ++byteReads;
        return (port & 0xF) == 8 ? 0x07 : 0x80;
    }
    uint16_t inWord(uint32_t) override
    {
        ++wordReads;
        return 0x8000;
    }
    bool refused() const override { return false; }
    const std::string &errorString() const override { return m_none; }
    bool simulated() const override { return false; }
    std::string description() const override { return "counting ports"; }

    uint64_t outs = 0;
    uint64_t byteReads = 0;
    uint64_t wordReads = 0;

private:
    std::string m_none;
};

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds per poll of the window over n polls.
double timePolls(TMainFomr &window, int n)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i)
        window.Timer1Timer();
    return secondsSince(start) / n;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int polls = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;

    auto counting = std::make_unique<CountingPorts>();
    CountingPorts *ports = counting.get();
    dalvex::installBackend(std::move(counting));

    TMainFomr window;
    window.findChild<QLineEdit *>(QStringLiteral("Addr"))->setText(QStringLiteral("300"));
    window.BeginBTNClick();
    const uint64_t beginOps = ports->outs + ports->byteReads + ports->wordReads;

    timePolls(window, 200); // warm up
    ports->outs = ports->byteReads = ports->wordReads = 0;
    const double perPoll = timePolls(window, polls);
    const double outsPerPoll = double(ports->outs) / polls;
    const double bytesPerPoll = double(ports->byteReads) / polls;
    const double wordsPerPoll = double(ports->wordReads) / polls;
    const double opsPerPoll = outsPerPoll + bytesPerPoll + wordsPerPoll;

    // The cost of the port calls alone, made in the same numbers through the same entry points.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < polls; ++i) {
        for (int k = 0; k < int(outsPerPoll); ++k)
            OutPortB(0x300, 0);
        for (int k = 0; k < int(wordsPerPoll); ++k)
            (void)InPort(0x300);
    }
    const double portCalls = secondsSince(start) / polls;

    dalvex::installBackend(std::make_unique<dalvex::SimulatedCard>(dalvex::CardConfig::builtIn()));
    window.BeginBTNClick();
    const double simulated = timePolls(window, std::max(1, polls / 10));
    window.StopClick();

    // Frames of one 16-channel poll: 16 conversion starts, 16 result reads, two 18-byte DAC frames.
    const int floor = 16 + 16 + 2 * 18;
    std::printf("one 16-channel poll, %d polls measured\n", polls);
    std::printf("  port operations per poll   %.0f (%.0f writes, %.0f byte reads, %.0f word reads)"
                "; the frames' floor is %d\n",
                opsPerPoll, outsPerPoll, bytesPerPoll, wordsPerPoll, floor);
    std::printf("  port operations of Begin   %llu\n", static_cast<unsigned long long>(beginOps));
    std::printf("  poll with instant ports    %8.2f us\n", perPoll * 1e6);
    std::printf("  of which the port calls    %8.2f us\n", portCalls * 1e6);
    std::printf("  poll without port calls    %8.2f us\n", (perPoll - portCalls) * 1e6);
    std::printf("  poll on the simulated card %8.2f us\n", simulated * 1e6);
    return 0;
}
