#pragma once

#include "cardsession.h"

#include <QList>
#include <QPointF>
#include <QWidget>

#include <array>

class QChart;
class QChartView;
class QDateTimeAxis;
class QLegendMarker;
class QLineSeries;
class QSpinBox;
class QValueAxis;
class TChartLines;

namespace chartscale {

// A volts axis range widened to round numbers, with the ticks that fall on them.
struct NiceRange
{
    double min = 0;
    double max = 0;
    int ticks = 0;
};

// The round range around min..max whose step is a round number near (max - min) / (ticks - 1),
// the way the chart library's value axis rounds its range and tick count.
NiceRange niceRange(double min, double max, int ticks);

// What a line of points in time order draws across columns pixel columns from first to last:
// within each column its first, lowest, highest and last point, in time order, so that every
// spike and every join between columns stays. Points before first or after last are kept as
// they are (the line enters and leaves the plot through them); with no more than four points
// per column nothing is dropped.
QList<QPointF> columnExtremes(const QList<QPointF> &points, double first, double last, int columns);

} // namespace chartscale

// The chart window of the sample program: one line per analog input in volts against time,
// fed with the readings of the window's polls (it never touches the card itself). Clicking a
// channel's legend entry hides or shows its line; the time axis shows the last SpanSeconds.
// The window keeps the readings of the last KeptSeconds itself and hands each line only what
// the visible span shows, reduced to what the plot's width can draw, so that a poll costs the
// same after an hour as after a minute.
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
    // The channel's series: its name, pen and legend entry. It holds no points: the window draws
    // the lines over the plot itself (linePoints).
    QLineSeries *series(int channel) const { return m_series[channel]; }
    // The channel's line: the points of the visible span (with the one before it), at most four
    // per pixel column of the plot, in ms since the epoch and volts.
    const QList<QPointF> &linePoints(int channel) const;
    // The times of the readings kept, oldest first, in ms since the epoch.
    const QList<qint64> &keptTimes() const { return m_times; }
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
    int plotColumns() const;
    void plotAreaChanged();

    QChart *m_chart;
    QChartView *m_view;
    QDateTimeAxis *m_timeAxis;
    QValueAxis *m_voltsAxis;
    QSpinBox *m_span;
    std::array<QLineSeries *, cardsession::MaxChannels> m_series{};
    TChartLines *m_lines;
    // The readings kept: their times, and per channel its volts (NaN where a reading had
    // fewer channels).
    QList<qint64> m_times;
    std::array<QList<double>, cardsession::MaxChannels> m_volts;
    int m_channels = 0;
    int m_columns = 0;   // the plot's pixel columns the lines were last reduced to
    qint64 m_latest = 0; // ms since the epoch of the newest reading, 0 before the first
};
