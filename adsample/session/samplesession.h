#pragma once

#include "cardsession.h"
#include "csvlog.h"
#include "plancheck.h"
#include "readinghistory.h"

#include <QObject>

#include <array>
#include <optional>

class QTimer;

// The sample window's card at work, between the card and the windows that show it: the card
// Begin opened, the poll timer (Timer1, once a second, counted from the end of the previous
// poll), the DAC step counts, the CSV log and the readings kept for the chart. It says what
// happens by its signals; the windows observe them and ask it for the rest.
class SampleSession : public QObject
{
    Q_OBJECT

public:
    static constexpr int PollInterval = 1000; // ms, counted from the end of the previous poll
    static constexpr int TopStep = 10;        // the steps run 0 to 10 and wrap around

    explicit SampleSession(int keptSeconds, QObject *parent = nullptr);
    ~SampleSession() override;

    // Begin at base: the card opened there, the outputs not known until the first poll writes
    // them, the history cleared for another address, and the polls started unless a self-test
    // holds them. False after refused() when the ports are refused.
    bool begin(uint16_t base);
    // One poll of the card Begin opened, with the timer stopped meanwhile and started again
    // after it; nothing before the first Begin. After a refusal the timer stays stopped.
    void poll();
    // Stops the polls, also those a self-test would resume.
    void stop();

    // One step up or down of a DAC's count, wrapping from 10 to 0 and from 0 to 10; the next
    // poll writes it.
    void stepDac(int dac, int by);
    double dacStep(int dac) const { return m_steps[dac]; }

    // The card the latest Begin opened, none before it.
    const vxcard::Card *card() const { return m_card ? &*m_card : nullptr; }
    // What its configuration register reported at Begin.
    const cardsession::Configuration &configuration() const { return m_configuration; }
    int channelCount() const { return m_configuration.channels; }
    // The volts the polls last wrote to each DAC, none for one not written since Begin (or
    // since a self-test of the card drove it).
    const cardsession::Outputs &outputs() const { return m_outputs; }
    QTimer *timer() const { return m_timer; }
    const QList<cardsession::Reading> &history() const { return m_history.readings(); }

    // Whether the port library has refused access to one of the session's calls.
    bool portsRefused() const { return m_portsRefused; }

    // The CSV log of every poll, replacing the file; false with why when it cannot be started.
    bool startLogging(const QString &path, QString &error);
    void stopLogging();
    bool isLogging() const { return m_log.isOpen(); }
    const QString &logName() const { return m_log.name(); }

    // The card check of a plan against the card at base: one read of its configuration
    // register, between two polls; the polls go on with their own card.
    plancheck::Report check(const CardSettings &plan, uint16_t base);
    // The configuration register at base read alone, for a self-test window to state what it
    // will drive; none after refused().
    std::optional<cardsession::Configuration> probe(uint16_t base);

    // A self-test of the card at base takes the card: the polls stop until it ends and resume
    // then if they ran, or if Begin is pressed meanwhile (Stop meanwhile keeps them stopped).
    // When it tests the card the polls drive, what stands on the outputs is no longer known.
    void holdForSelfTest(uint16_t base);
    void selfTestEnded();
    bool heldForSelfTest() const { return m_resumeAfterSelfTest.has_value(); }

signals:
    // Begin opened the card; configuration() tells what it reported.
    void begun();
    // The readings kept for the chart were cleared: Begin went to another address.
    void historyCleared();
    // After each complete poll, with what it read and wrote.
    void polled(const cardsession::Reading &reading);
    // Begin, a poll or a probe was refused by the port library: the polls have stopped.
    void refused(const QString &refusal);
    // A line of the log could not be written: logging has ended, what was written stays.
    void loggingFailed(const QString &error);
    // Logging started or ended.
    void loggingChanged(bool logging);

private:
    void refuse(const QString &refusal);

    QTimer *m_timer;
    std::optional<vxcard::Card> m_card;
    cardsession::Configuration m_configuration;
    cardsession::Outputs m_outputs;
    std::array<double, 2> m_steps{};
    ReadingHistory m_history;
    std::optional<uint16_t> m_historyBase; // the address the history's readings come from
    CsvLog m_log;
    std::optional<bool> m_resumeAfterSelfTest; // while a self-test runs: whether to poll after it
    bool m_portsRefused = false;
};
