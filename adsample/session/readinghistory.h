#pragma once

#include "cardsession.h"

#include <QList>

// The readings of the polls, kept for the chart so that, opened at any time, it shows what came
// before: the newest keptSeconds of them, and never more than two readings a second of that
// (the polls come at most once a second), so memory stays bounded however long the polls run.
class ReadingHistory
{
public:
    explicit ReadingHistory(int keptSeconds);

    void append(const cardsession::Reading &reading);
    void clear() { m_readings.clear(); }
    const QList<cardsession::Reading> &readings() const { return m_readings; }

private:
    qint64 m_keptMs;
    qsizetype m_maxCount;
    QList<cardsession::Reading> m_readings;
};
