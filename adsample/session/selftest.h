#pragma once

#include "cardsession.h"

#include <QList>
#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>

// The analog self-test: a DAC output wired back to an analog input is stepped through the range
// both can carry, and what the input reads is compared with the volts of the code written. Before
// the sweeps, with both outputs at 0 V, every input is polled to show its offset and noise.
//
// The test runs in small steps, so a window runs it one step per event-loop turn and the command
// line straight through; both tell the same verdicts from the same report. It talks to the card
// through a card object of its own, with the same conversions as a poll: the channel range
// register is left as Begin writes it.
namespace selftest {

inline constexpr int NoisePolls = 64;    // polls of all inputs with both outputs at 0 V
inline constexpr int SweepPoints = 11;   // output values per sweep, evenly spaced
inline constexpr int ReadsPerPoint = 16; // readings of the input averaged per output value
inline constexpr double DefaultToleranceMv = 20;
inline constexpr std::chrono::milliseconds SettleTime{1}; // for an output to settle
inline constexpr uint16_t RawBottom = 0;                  // the A/D converter's end values
inline constexpr uint16_t RawTop = 65535;

// A DAC output wired back to an analog input.
struct Loop
{
    int dac = 0;
    int input = 0;
    bool operator==(const Loop &) const = default;
};

// Offset and noise of one input with both outputs at 0 V.
struct InputFigures
{
    int input = 0;
    double meanVolts = 0;
    double meanRaw = 0;
    double sdCounts = 0;
    bool atRail = false; // the same end value (0 or 65535) in every poll
};

// One output value of a sweep.
struct Point
{
    double setVolts = 0;
    double writtenVolts = 0; // the volts of the 12-bit code written
    double measuredVolts = 0;
    double sdCounts = 0;
    double errorMv = 0;
    bool overRange = false; // some reading at an end of the A/D range
    bool passes = false;
};

struct Sweep
{
    Loop loop;
    double toleranceMv = DefaultToleranceMv;
    double dacStepVolts = 0; // one step of the DAC's 12-bit code
    QList<Point> points;
    bool fitted = false; // at least two points within the range for the line
    double offsetMv = 0;
    double gainErrorPercent = 0;
    double largestErrorMv = 0; // of the points within the range
    bool noLoopback = false;   // the input does not follow the output
    bool passes = false;

    double largestErrorSteps() const;
};

enum class Outcome {
    Running,
    Passed,  // every sweep passes, or only the noise part ran
    Failed,  // a sweep fails
    NoCard,  // no card answers at the address
    Refused, // the port library refused access
    BadLoop, // a loop names an input the card's input mode does not have
    Stopped, // stopped before the end
};

struct Report
{
    uint16_t address = 0x300;
    uint16_t configWord = 0;
    int channelCount = 0;
    QString problem; // the refusal, the missing card or the wrong loop, in words
    QList<InputFigures> noise;
    QList<Sweep> sweeps;
    bool dacsAtZero = false; // both outputs were set to 0 V at the end
    Outcome outcome = Outcome::Running;

    // 0 passed, 1 failed (also no card, refused, stopped), 2 a loop the card cannot take.
    int exitStatus() const;
    // One sentence on the whole test.
    QString summary() const;
};

// The output values of a sweep of the DAC on a card of this configuration: from 0 V (on a
// unipolar input from 1 % of the span, since 0 V reads the converter's end value) to 0.99 of
// what both the DAC's range and the A/D range can carry.
QList<double> sweepValues(const cardsession::Configuration &card, int dac);
// The highest value of that sweep.
double sweepTop(const cardsession::Configuration &card, int dac);
// Whether the card's input mode has the loop's input; when not, why not is in error.
bool loopFits(const Loop &loop, int channelCount, QString &error);

// Words for a verdict; the window adds a mark and a colour.
QString verdictText(bool passes);
// "DAC 0 -> input 2".
QString loopName(const Loop &loop);
// Why a sweep fails or that it passes, in one sentence.
QString sweepSummary(const Sweep &sweep);

// The report as plain text for a terminal: the card, the noise table, each sweep's points and
// figures, the outputs at 0 V and the summary.
QString reportText(const Report &report);

// The sweeps' points as comma-separated values: the header, and one row per point.
QString csvHeader();
QStringList csvRows(const Sweep &sweep);

class Test
{
public:
    Test(uint16_t address, QList<Loop> loops, double toleranceMv = DefaultToleranceMv);
    ~Test();
    Test(const Test &) = delete;
    Test &operator=(const Test &) = delete;

    // Does the next piece of the test (Begin, the noise polls, setting one output value, reading
    // one point, the outputs back to 0 V). Returns how long to wait before the next step, or
    // nothing once the test has finished.
    std::optional<std::chrono::milliseconds> step();
    bool finished() const { return m_report.outcome != Outcome::Running; }
    // Ends the test at once; the outputs it drove go back to 0 V.
    void stop();

    int stepsDone() const { return m_stepsDone; }
    int stepCount() const;
    const Report &report() const { return m_report; }
    // The card's configuration as Begin read it.
    const cardsession::Configuration &configuration() const { return m_configuration; }

private:
    enum class Phase { Begin, Noise, SetPoint, ReadPoint, End };

    // True, with the test ended as refused, when a call on the card failed.
    bool refused(int result);
    void begin();
    void measureNoise();
    void setPoint();
    void readPoint();
    void finishSweep(Sweep &sweep);
    void end(Outcome outcome);
    int zeroOutputs(); // 0, or the library's error

    uint16_t m_address;
    QList<Loop> m_loops;
    double m_toleranceMv;
    std::optional<vxcard::Card> m_card; // from Begin on
    cardsession::Configuration m_configuration;
    Phase m_phase = Phase::Begin;
    QList<double> m_values; // of the sweep under way
    int m_sweep = 0;
    int m_point = 0;
    int m_stepsDone = 0;
    bool m_driven = false;  // an output may be away from 0 V
    bool m_refused = false; // the ports were refused: nothing more is written
    Report m_report;
};

} // namespace selftest
