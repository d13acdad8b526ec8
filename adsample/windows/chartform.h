#pragma once

#include "cardsession.h"

#include <QWidget>

#include <array>

class QChart;
class QChartView;
class QDateTimeAxis;
class QLegendMarker;
class QLineSeries;
class QSpinBox;
class QValueAxis;

// The chart window of the sample program: one line per analog input in volts against time,
// fed with the readings of the window's polls (it never touches the card itself). Clicking a
// channel's legend entry hides or shows its line; the time axis shows the last SpanSeconds.
class TChartForm : public QWidget
{
    Q_OBJECT

public:
    static constexpr int DefaultSpan = 60;   // seconds shown
    static constexpr int KeptSeconds = 3600; // history kept, the longest span that can be set
    static constexpr QSize DefaultSize{720, 440};
    static constexpr QSize SmallestSize{420, 280}; // still shows the lines and the legend

    explicit TChartForm(QWidget *parent = nullptr);

    void addReading(const cardsession::Reading &reading);
    // Readings in the order they were taken, drawn at once (the history before it opened).
    void addReadings(const QList<cardsession::Reading> &readings);
    // Drops every reading drawn, so that the lines start again with the next one.
    void clearReadings();

    int spanSeconds() const;
    void setSpanSeconds(int seconds);

    QChart *chart() const { return m_chart; }
    QLineSeries *series(int channel) const { return m_series[channel]; }
    // The channel's legend entry; null while the card has not shown to have the channel.
    QLegendMarker *legendMarker(int channel) const;
    QDateTimeAxis *timeAxis() const { return m_timeAxis; }
    QValueAxis *voltsAxis() const { return m_voltsAxis; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Escape closes it, as it closes the program's other windows beside the main one.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setChannels(int channels);
    void toggleChannel(int channel);
    void showMarker(int channel);
    void rescale();

    QChart *m_chart;
    QChartView *m_view;
    QDateTimeAxis *m_timeAxis;
    QValueAxis *m_voltsAxis;
    QSpinBox *m_span;
    std::array<QLineSeries *, cardsession::MaxChannels> m_series{};
    int m_channels = 0;
    qint64 m_latest = 0; // ms since the epoch of the newest reading, 0 before the first
};
