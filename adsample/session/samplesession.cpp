#include "samplesession.h"

#include <QTimer>

SampleSession::SampleSession(int keptSeconds, QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
    , m_history(keptSeconds)
{
    setObjectName(QStringLiteral("SampleSession"));
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(PollInterval);
}

SampleSession::~SampleSession() = default;

void SampleSession::refuse(const QString &refusal)
{
    m_timer->stop();
    m_portsRefused = true;
    emit refused(refusal);
}

bool SampleSession::begin(uint16_t base)
{
    // What stands on the outputs of the card Begin goes to is not known until the first poll
    // has written them.
    m_outputs = {};
    QString refusal;
    // The card of an earlier Begin is let go first: a card object owns no port, and the new
    // one is the card from now on.
    m_card.reset();
    m_card = cardsession::begin(base, refusal);
    if (!m_card) {
        m_configuration = cardsession::Configuration();
        m_configuration.base = base;
        refuse(refusal);
        return false;
    }
    m_configuration = cardsession::Configuration::of(*m_card);
    // Another address is another card, or none: its readings do not continue the lines.
    if (m_historyBase != base) {
        m_historyBase = base;
        m_history.clear();
        emit historyCleared();
    }
    emit begun();
    if (m_resumeAfterSelfTest)
        m_resumeAfterSelfTest = true; // the self-test owns the card until it ends
    else if (!m_timer->isActive())
        m_timer->start();
    return true;
}

void SampleSession::poll()
{
    m_timer->stop(); // no tick may come while this one runs
    if (!m_card)
        return;
    cardsession::Reading reading;
    QString refusal;
    if (!cardsession::poll(*m_card, m_steps[0], m_steps[1], m_outputs, reading, refusal)) {
        refuse(refusal);
        return;
    }
    emit polled(reading);
    if (m_log.isOpen()) {
        QString error;
        if (!m_log.append(reading, error)) {
            stopLogging();
            emit loggingFailed(error);
        }
    }
    m_history.append(reading);
    m_timer->start();
}

void SampleSession::stop()
{
    m_timer->stop();
    if (m_resumeAfterSelfTest)
        m_resumeAfterSelfTest = false;
}

void SampleSession::stepDac(int dac, int by)
{
    double step = m_steps[dac] + by;
    if (step > TopStep)
        step = 0;
    else if (step < 0)
        step = TopStep;
    m_steps[dac] = step;
}

bool SampleSession::startLogging(const QString &path, QString &error)
{
    const bool opened = m_log.open(path, error);
    if (!opened)
        m_log.close();
    emit loggingChanged(m_log.isOpen());
    return opened;
}

void SampleSession::stopLogging()
{
    m_log.close();
    emit loggingChanged(false);
}

plancheck::Report SampleSession::check(const CardSettings &plan, uint16_t base)
{
    plancheck::Report report = plancheck::check(plan, base);
    if (!report.refusal.isEmpty())
        m_portsRefused = true;
    return report;
}

std::optional<cardsession::Configuration> SampleSession::probe(uint16_t base)
{
    QString refusal;
    std::optional<cardsession::Configuration> read = cardsession::probe(base, refusal);
    if (!read)
        refuse(refusal);
    return read;
}

void SampleSession::holdForSelfTest(uint16_t base)
{
    m_resumeAfterSelfTest = m_timer->isActive();
    m_timer->stop();
    // The test drives the outputs of the card it tests and leaves them at 0 V: the polls no
    // longer know what stands on them.
    if (m_card && base == m_configuration.base)
        m_outputs = {};
}

void SampleSession::selfTestEnded()
{
    const bool resume = m_resumeAfterSelfTest.value_or(false);
    m_resumeAfterSelfTest.reset();
    if (resume)
        m_timer->start();
}
