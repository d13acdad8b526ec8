/*
 * Tests a card by measuring the noise of its inputs and then driving each DAC through a rising set
 * of voltages while reading the input wired to it. Test is a state machine: the caller repeats
 * step(), waiting the time it returns, until it returns nothing. Begin and noise come first, then
 * setting and reading alternate for each point of each loop, and the end phase gives the verdict.
 * Results gather in one Report, which the text and CSV functions format without touching the card.
 * Every way out goes through end(), which returns driven outputs to 0 V unless the ports were
 * refused.
 */
#include "selftest.h"

#include "cardsession.h"
#include "floattext.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>

namespace selftest {

namespace {

constexpr double Margin = 0.99;       // of a full scale, kept clear of its end
constexpr double LoopbackShare = 0.1; // of the written span the input must follow
constexpr int CodeSteps = 4096;       // of the DAC's 12-bit code

QString tr(const char *text)
{
    return QCoreApplication::translate("selftest", text);
}

// Decides where a sweep starts: see sweepValues().
bool bipolar(const cardsession::Configuration &card)
{
    return card.adLow < 0;
}

// The highest volts the A/D range reaches: its span above 0 V.
double adTop(const cardsession::Configuration &card)
{
    return card.adHigh;
}

QString volts(double value, int decimals)
{
    return QLocale::c().toString(value, 'f', decimals);
}

// The tolerance as it was given, every digit of it, as millivolts are written: never in
// exponent form, which a small tolerance would take in the general form.
QString toleranceText(double millivolts)
{
    return QLocale::c().toString(millivolts, 'f', QLocale::FloatingPointShortest);
}

// The decimals, at least `fewest`, that show every error of a sweep on the side of the tolerance
// its verdict is on: a point that fails never shows an error at or within the tolerance, nor
// one that passes an error beyond it, as rounding to the fewest could make them.
int errorDecimals(const Sweep &sweep, int fewest)
{
    constexpr int Most = 17; // enough for any double near a tolerance of at most 20000 mV
    int decimals = fewest;
    for (const Point &p : sweep.points) {
        // An over-range point fails whatever its error is, so no number of decimals could bring
        // the two into line and the loop below would run to its limit.
        if (p.overRange)
            continue;
        // Rounds as the report will and compares the result with the verdict. With a tolerance of
        // 20 mV an error of 20.04 mV fails, but one decimal shows 20.0, which looks like a pass; a
        // second decimal shows 20.04 and ends the loop.
        while (decimals < Most &&
               (std::abs(volts(p.errorMv, decimals).toDouble()) <= sweep.toleranceMv) != p.passes)
            ++decimals;
    }
    return decimals;
}

QString hex(uint32_t value, int width = 1)
{
    return QString::number(value, 16).toUpper().rightJustified(width, QLatin1Char('0'));
}

bool atEnd(uint16_t raw)
{
    return raw == RawBottom || raw == RawTop;
}

} // namespace

double Sweep::largestErrorSteps() const
{
    return dacStepVolts > 0 ? largestErrorMv / 1000.0 / dacStepVolts : 0;
}

int Report::exitStatus() const
{
    switch (outcome) {
    case Outcome::Passed:
        return 0;
    // A loop the card does not have is a mistake in the request, so a script can tell it from a
    // card that failed, was refused or did not answer.
    case Outcome::BadLoop:
        return 2;
    default:
        return 1;
    }
}

QString Report::summary() const
{
    switch (outcome) {
    case Outcome::Running:
        return tr("The self-test is running.");
    case Outcome::Passed:
        // With no loops there are no sweeps, and the end phase counts an empty list as passed; the
        // sentence says so, lest the pass be taken for a tested loop.
        if (sweeps.isEmpty())
            return tr("PASS: the noise and offset of every input were measured; no loop was "
                      "tested.");
        return tr("PASS: every loop measures within its tolerance.");
    case Outcome::Failed: {
        QStringList failed;
        for (const Sweep &sweep : sweeps)
            if (!sweep.passes)
                failed << loopName(sweep.loop);
        return tr("FAIL: %1.").arg(failed.join(QStringLiteral(", ")));
    }
    case Outcome::Stopped:
        return tr("FAIL: the self-test was stopped before its end.");
    case Outcome::NoCard:
    case Outcome::Refused:
    case Outcome::BadLoop:
        return tr("FAIL: %1").arg(problem);
    }
    return QString();
}

// The smaller of the two ranges sets the limit: a DAC of 10 V into an input that ends at 5 V is
// swept to 0.99 * 5 = 4.95 V, as more would only read over-range.
double sweepTop(const cardsession::Configuration &card, int dac)
{
    return Margin * std::min(card.dacFullScale[dac], adTop(card));
}

QList<double> sweepValues(const cardsession::Configuration &card, int dac)
{
    // For the same 5 V limit a unipolar input is swept from 0.05 V to 4.95 V. A bipolar one starts
    // at 0 V, so the negative half of its range is not swept.
    const double top = sweepTop(card, dac);
    // A unipolar input reads 0 V as its end value, which tells nothing: it starts as far above
    // 0 V as the top stays below the end of the range.
    const double bottom =
        bipolar(card) ? 0 : (1 - Margin) * std::min(card.dacFullScale[dac], adTop(card));
    QList<double> values;
    // Evenly spaced and rising, with bottom first and top last. finishSweep() relies on that order
    // when it takes the last written voltage minus the first as the span.
    for (int i = 0; i < SweepPoints; ++i)
        values << bottom + (top - bottom) * i / (SweepPoints - 1);
    return values;
}

// Needs the channel count the card reports, so Test::begin() can call it only once the card has
// answered. The error text is set only when the result is false.
bool loopFits(const Loop &loop, int channelCount, QString &error)
{
    if (loop.dac != 0 && loop.dac != 1) {
        error = tr("DAC %1 does not exist: the card has DAC 0 and DAC 1.").arg(loop.dac);
        return false;
    }
    if (loop.input < 0 || loop.input >= channelCount) {
        error = channelCount == 16
                    ? tr("input %1 does not exist: with 16 single-ended inputs they are 0 to 15.")
                          .arg(loop.input)
                    : tr("input %1 does not exist: with 8 differential inputs they are 0 to 7.")
                          .arg(loop.input);
        return false;
    }
    return true;
}

QString verdictText(bool passes)
{
    return passes ? tr("PASS") : tr("FAIL");
}

QString loopName(const Loop &loop)
{
    return tr("DAC %1 -> input %2").arg(loop.dac).arg(loop.input);
}

QString sweepSummary(const Sweep &sweep)
{
    // Tested before the points are counted: without a loopback their errors say nothing about the
    // card, and the wiring is the thing to look at.
    if (sweep.noLoopback)
        return tr("no loopback seen: is DAC %1 wired to input %2?")
            .arg(sweep.loop.dac)
            .arg(sweep.loop.input);
    int overRange = 0;
    int outside = 0;
    for (const Point &point : sweep.points) {
        overRange += point.overRange ? 1 : 0;
        // A point that is over-range is counted there only, so no point appears in both numbers.
        outside += !point.overRange && !point.passes ? 1 : 0;
    }
    if (sweep.passes)
        return tr("every point within %1 mV").arg(toleranceText(sweep.toleranceMv));
    QStringList why;
    const QString tolerance = toleranceText(sweep.toleranceMv);
    if (outside == 1)
        why << tr("1 point more than %1 mV off").arg(tolerance);
    else if (outside > 1)
        why << tr("%1 points more than %2 mV off").arg(outside).arg(tolerance);
    if (overRange > 0)
        why << (overRange == 1 ? tr("1 point over-range")
                               : tr("%1 points over-range").arg(overRange));
    return why.join(QStringLiteral(", "));
}

QString reportText(const Report &report)
{
    QString text = tr("Self-test of the card at address %1").arg(hex(report.address));
    // The channel count is filled in only after a card has answered, so for a refused or absent
    // card the heading stops at the address.
    if (report.channelCount > 0)
        text += tr(": configuration register %1 hex, %2 inputs")
                    .arg(hex(report.configWord, 2))
                    .arg(report.channelCount);
    text += QStringLiteral("\n\n");
    if (!report.noise.isEmpty()) {
        text += tr("Noise and offset, both outputs at 0 V, %1 polls:\n").arg(NoisePolls);
        text += tr("input     mean V   mean raw  sd counts\n");
        for (const InputFigures &f : report.noise) {
            text += QStringLiteral("%1 %2 %3 %4")
                        .arg(f.input, 5)
                        .arg(volts(f.meanVolts, 4), 10)
                        .arg(volts(f.meanRaw, 1), 10)
                        .arg(volts(f.sdCounts, 1), 10);
            if (f.atRail)
                text +=
                    QStringLiteral("  ") + tr("at the end of the range: open, overdriven or dead");
            text += QLatin1Char('\n');
        }
        text += QLatin1Char('\n');
    }
    for (const Sweep &sweep : report.sweeps) {
        text += tr("Loop %1, tolerance %2 mV:\n")
                    .arg(loopName(sweep.loop), toleranceText(sweep.toleranceMv));
        // Without a loopback the table and the fit are left out, and only the verdict line with
        // its question about the wiring remains.
        if (!sweep.noLoopback) {
            // One number of decimals serves the whole error column and the largest error below it,
            // so the two show the same figure alike.
            const int decimals = errorDecimals(sweep, 1);
            text += tr("   set V  written V  measured V  error mV\n");
            for (const Point &p : sweep.points) {
                text += QStringLiteral("%1 %2 %3 %4  %5\n")
                            .arg(volts(p.setVolts, 3), 8)
                            .arg(volts(p.writtenVolts, 4), 10)
                            .arg(volts(p.measuredVolts, 4), 11)
                            .arg(volts(p.errorMv, decimals), 9)
                            .arg(p.overRange ? tr("FAIL over-range") : verdictText(p.passes));
            }
            if (sweep.fitted)
                text += tr("offset %1 mV, gain error %2 %, largest error %3 mV (%4 DAC steps)\n")
                            .arg(volts(sweep.offsetMv, 1), volts(sweep.gainErrorPercent, 2),
                                 volts(sweep.largestErrorMv, decimals),
                                 volts(sweep.largestErrorSteps(), 1));
        }
        text += QStringLiteral("%1: %2\n\n").arg(verdictText(sweep.passes), sweepSummary(sweep));
    }
    if (report.dacsAtZero)
        text += tr("Both DACs are set to 0 V.\n");
    text += report.summary() + QLatin1Char('\n');
    return text;
}

QString csvHeader()
{
    return QStringLiteral("dac,input,set_volts,written_volts,measured_volts,sd_counts,error_mv,"
                          "pass");
}

QStringList csvRows(const Sweep &sweep)
{
    // The decimal point of the C locale matters here, as a decimal comma would split a number into
    // two CSV fields.
    const QLocale point = QLocale::c();
    const int decimals = errorDecimals(sweep, 2);
    QStringList rows;
    for (const Point &p : sweep.points) {
        rows << QStringList{QString::number(sweep.loop.dac),
                            QString::number(sweep.loop.input),
                            floatToText(p.setVolts, point),
                            floatToText(p.writtenVolts, point),
                            floatToText(p.measuredVolts, point),
                            volts(p.sdCounts, 2),
                            volts(p.errorMv, decimals),
                            p.passes ? QStringLiteral("1") : QStringLiteral("0")}
                    .join(QLatin1Char(','));
    }
    return rows;
}

// Does not touch the card: that waits for the first step(). The address goes into the report now,
// so that a test stopped before then still names it.
Test::Test(uint16_t address, QList<Loop> loops, double toleranceMv)
    : m_address(address)
    , m_loops(std::move(loops))
    , m_toleranceMv(toleranceMv)
{
    m_report.address = address;
    m_configuration.base = address;
}

Test::~Test()
{
    // A test dropped halfway must not leave a voltage on an output; for a finished one this does
    // nothing.
    stop();
}

int Test::stepCount() const
{
    // Begin, the noise, two steps per point, and the end.
    return 3 + int(m_loops.size()) * SweepPoints * 2;
}

// Ends the test itself when a port call returned a negative result, so a caller only has to return
// on true. m_refused is set before end(), which otherwise would write to the refused ports again.
bool Test::refused(int result)
{
    if (result >= 0)
        return false;
    m_refused = true;
    m_report.problem = QString::fromUtf8(vx8212_error(m_card->handle()));
    end(Outcome::Refused);
    return true;
}

// Runs one phase and returns how long to wait before the next call, or nothing once the test is
// over. Only a newly set output asks for a wait; calling again sooner would measure it before it
// has settled.
std::optional<std::chrono::milliseconds> Test::step()
{
    if (finished())
        return std::nullopt;
    ++m_stepsDone;
    switch (m_phase) {
    case Phase::Begin:
        begin();
        break;
    case Phase::Noise:
        measureNoise();
        break;
    case Phase::SetPoint:
        setPoint();
        // A refused write has already ended the test, so there is nothing to wait for.
        if (!finished())
            return SettleTime;
        break;
    case Phase::ReadPoint:
        readPoint();
        break;
    case Phase::End:
        end(std::all_of(m_report.sweeps.cbegin(), m_report.sweeps.cend(),
                        [](const Sweep &sweep) { return sweep.passes; })
                ? Outcome::Passed
                : Outcome::Failed);
        break;
    }
    if (finished())
        return std::nullopt;
    return std::chrono::milliseconds(0);
}

void Test::begin()
{
    QString refusal;
    m_card = cardsession::begin(m_address, refusal);
    if (!m_card) {
        m_refused = true;
        m_report.problem = refusal;
        end(Outcome::Refused);
        return;
    }
    m_configuration = cardsession::Configuration::of(*m_card);
    m_report.configWord = m_configuration.word;
    // The address may be readable and still have no card behind it. Up to here m_driven is false,
    // so end() writes to no output there.
    if (!m_configuration.answers) {
        m_report.problem = cardsession::noCardMessage(m_address, m_configuration.word);
        end(Outcome::NoCard);
        return;
    }
    m_report.channelCount = m_configuration.channels;
    // All loops are checked before an output is driven, so a wrong second loop is reported at once
    // and not after the first sweep.
    for (const Loop &loop : m_loops) {
        if (QString problem; !loopFits(loop, m_configuration.channels, problem)) {
            m_report.problem = problem;
            end(Outcome::BadLoop);
            return;
        }
    }
    // Both outputs at 0 V for the noise polls.
    m_driven = true;
    if (!refused(zeroOutputs()))
        m_phase = Phase::Noise;
}

void Test::measureNoise()
{
    // The measuring call is given no array size, so there is room for the largest channel count;
    // only the entries of the inputs this card has are used.
    std::array<vx8212_figures, cardsession::MaxChannels> figures{};
    if (refused(vx8212_measure(m_card->handle(), NoisePolls, figures.data())))
        return;
    for (int k = 0; k < m_report.channelCount; ++k) {
        const vx8212_figures &measured = figures[k];
        InputFigures input;
        input.input = k;
        input.meanRaw = measured.mean_raw;
        input.sdCounts = measured.sd_counts;
        input.meanVolts = measured.mean_volts;
        // The same end value in every poll.
        input.atRail = measured.lowest == measured.highest && atEnd(measured.lowest);
        m_report.noise << input;
    }
    // Without loops setPoint() must not run, since it takes an entry from the list.
    m_phase = m_loops.isEmpty() ? Phase::End : Phase::SetPoint;
}

void Test::setPoint()
{
    const Loop &loop = m_loops[m_sweep];
    // The first point of a loop opens its sweep and works out its voltages; later points join the
    // sweep last added.
    if (m_point == 0) {
        Sweep sweep;
        sweep.loop = loop;
        sweep.toleranceMv = m_toleranceMv;
        sweep.dacStepVolts = m_configuration.dacFullScale[loop.dac] / CodeSteps;
        m_report.sweeps << sweep;
        m_values = sweepValues(m_configuration, loop.dac);
    }
    Point point;
    point.setVolts = m_values[m_point];
    // The call fills in the voltage it wrote, which readPoint() compares with, so a difference
    // between the asked and the written value does not count as an error of the loop.
    const int written =
        vx8212_set_dac(m_card->handle(), loop.dac, point.setVolts, &point.writtenVolts);
    m_report.sweeps.last().points << point;
    if (!refused(written))
        m_phase = Phase::ReadPoint;
}

void Test::readPoint()
{
    Sweep &sweep = m_report.sweeps.last();
    Point &point = sweep.points.last();
    std::array<vx8212_figures, cardsession::MaxChannels> figures{};
    if (refused(vx8212_measure(m_card->handle(), ReadsPerPoint, figures.data())))
        return;
    const vx8212_figures &measured = figures[sweep.loop.input];
    // One poll at an end value is enough here, as it already falsifies the mean; the noise check
    // is stricter and wants the same end value in every poll.
    point.overRange = atEnd(measured.lowest) || atEnd(measured.highest);
    point.measuredVolts = measured.mean_volts;
    point.sdCounts = measured.sd_counts;
    // Written 2.5 V and measured 2.512 V give an error of 12 mV, which passes a tolerance of 20
    // mV. An error equal to the tolerance passes too.
    point.errorMv = (point.measuredVolts - point.writtenVolts) * 1000;
    point.passes = !point.overRange && std::abs(point.errorMv) <= m_toleranceMv;

    if (++m_point < SweepPoints) {
        m_phase = Phase::SetPoint;
        return;
    }
    finishSweep(sweep);
    // The next loop sees its own output only.
    if (refused(vx8212_set_dac(m_card->handle(), sweep.loop.dac, 0, nullptr)))
        return;
    // Back at 0, the next setPoint() opens a new sweep for the next loop.
    m_point = 0;
    m_phase = ++m_sweep < m_loops.size() ? Phase::SetPoint : Phase::End;
}

void Test::finishSweep(Sweep &sweep)
{
    // The line through the points within the range: an over-range reading would pull the offset
    // and gain away from what the card does.
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    // Needs at least one point; readPoint() calls this only once the sweep has all of them.
    double lowest = sweep.points.constFirst().measuredVolts;
    double highest = lowest;
    for (const Point &p : sweep.points) {
        // The span takes in over-range points too: an input driven to its end has moved, so it is
        // not a missing loopback.
        lowest = std::min(lowest, p.measuredVolts);
        highest = std::max(highest, p.measuredVolts);
        if (p.overRange)
            continue;
        n += 1;
        sx += p.writtenVolts;
        sy += p.measuredVolts;
        sxx += p.writtenVolts * p.writtenVolts;
        sxy += p.writtenVolts * p.measuredVolts;
        sweep.largestErrorMv = std::max(sweep.largestErrorMv, std::abs(p.errorMv));
    }
    // Least squares for measured = gain * written + offset. The points 1 V read as 1.02 V and 3 V
    // read as 3.04 V give a denominator of 2 * 10 - 4 * 4 = 4, a gain of 1.01 and so a gain error
    // of 1 %, and an offset of (4.06 - 4.04) / 2 = 0.01 V, or 10 mV.
    const double denominator = n * sxx - sx * sx;
    // A line needs two points at different written voltages; otherwise the denominator is 0 and
    // the figures stay out of the report.
    sweep.fitted = n >= 2 && denominator > 0;
    if (sweep.fitted) {
        const double gain = (n * sxy - sx * sy) / denominator;
        sweep.gainErrorPercent = (gain - 1) * 100;
        sweep.offsetMv = (sy - gain * sx) / n * 1000;
    }
    const double written =
        sweep.points.constLast().writtenVolts - sweep.points.constFirst().writtenVolts;
    // After a sweep from 0.05 V to 4.95 V the input must have moved by at least a tenth of 4.9 V,
    // that is 0.49 V. Only the size of the movement counts, not its direction.
    sweep.noLoopback = highest - lowest < LoopbackShare * written;
    // The loopback is asked for separately because a wide tolerance could let every point of an
    // unconnected input pass.
    sweep.passes = !sweep.noLoopback && std::all_of(sweep.points.cbegin(), sweep.points.cend(),
                                                    [](const Point &p) { return p.passes; });
}

// Returns the first negative result without trying the second output, else the result of the
// second write.
int Test::zeroOutputs()
{
    const int first = vx8212_set_dac(m_card->handle(), 0, 0, nullptr);
    if (first < 0)
        return first;
    return vx8212_set_dac(m_card->handle(), 1, 0, nullptr);
}

void Test::end(Outcome outcome)
{
    m_report.outcome = outcome;
    // The result is not passed to refused(), which would call end() again and replace the outcome.
    // If this write fails the outcome stands, and the report just does not say that the DACs are
    // at 0 V.
    if (m_driven && !m_refused)
        m_report.dacsAtZero = zeroOutputs() == 0;
    m_driven = false;
}

// Can be called at any time and more than once. Before begin() has opened a card m_driven is still
// false, so end() does not use the card that is not there yet.
void Test::stop()
{
    if (finished())
        return;
    // An output value set but not yet read back is no point of the sweep.
    if (m_phase == Phase::ReadPoint)
        m_report.sweeps.last().points.removeLast();
    end(Outcome::Stopped);
}

} // namespace selftest
