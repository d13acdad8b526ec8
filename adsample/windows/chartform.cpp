#include "chartform.h"

#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cfloat>
#include <cmath>

#if FLT_EVAL_METHOD != 0 && defined(__i386__)
#include <fpu_control.h>
#endif

namespace {

constexpr qreal DimmedAlpha = 0.3; // a switched-off channel's legend entry

// Sixteen colours that tell the lines apart, in the legend's squares too; channels 8 to 15 are
// also dashed.
constexpr QRgb LineColours[cardsession::MaxChannels] = {
    0x1f77b4, 0xff7f0e, 0x2ca02c, 0xd62728, 0x9467bd, 0x8c564b, 0xe377c2, 0x7f7f7f,
    0xbcbd22, 0x17becf, 0x393b79, 0xe7ba52, 0x637939, 0xad494a, 0x7b4173, 0x000000};

QColor withAlpha(QColor colour, qreal alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

// The axis is rounded as the chart library rounds it on every processor. The 32-bit x86
// processors without SSE2 (the i386 architecture's floating-point unit, the x87) work in extended
// precision: there the rounding is computed with the unit rounding every result to double
// precision, as the other processors do, so that a quotient such as 2 / 0.2 is 10 and not just
// below it.
#if FLT_EVAL_METHOD != 0 && defined(__i386__)
class DoubleRounding
{
public:
    DoubleRounding()
    {
        _FPU_GETCW(m_saved);
        fpu_control_t word = (m_saved & ~_FPU_EXTENDED) | _FPU_DOUBLE;
        _FPU_SETCW(word);
    }
    ~DoubleRounding() { _FPU_SETCW(m_saved); }
    DoubleRounding(const DoubleRounding &) = delete;
    DoubleRounding &operator=(const DoubleRounding &) = delete;

private:
    fpu_control_t m_saved;
};
#else
struct DoubleRounding
{
};
#endif

// The chart library's rounding of a length to 1, 2 or 5 times a power of ten: upwards for the
// range, to the nearest for the step.
double roundNumber(double x, bool upwards)
{
    const double power = std::pow(10.0, std::floor(std::log10(x)));
    const double q = x / power;
    if (upwards)
        return (q <= 1.0 ? 1.0 : q <= 2.0 ? 2.0 : q <= 5.0 ? 5.0 : 10.0) * power;
    return (q < 1.5 ? 1.0 : q < 3.0 ? 2.0 : q < 7.0 ? 5.0 : 10.0) * power;
}

} // namespace

namespace chartscale {

NiceRange niceRange(double min, double max, int ticks)
{
    [[maybe_unused]] const DoubleRounding doubleRounding;
    const double range = roundNumber(max - min, true);
    const double step = roundNumber(range / (ticks - 1), false);
    const double low = std::floor(min / step);
    const double high = std::ceil(max / step);
    return {low * step, high * step, int(high - low) + 1};
}

QList<QPointF> columnExtremes(const QList<QPointF> &points, double first, double last, int columns)
{
    if (columns <= 0 || points.size() <= 4 * qsizetype(columns) || !(last > first))
        return points;
    const double perColumn = columns / (last - first);
    QList<QPointF> drawn;
    drawn.reserve(4 * qsizetype(columns) + 2);
    qsizetype runStart = -1; // the first point of the column being gathered
    qsizetype low = 0;
    qsizetype high = 0;
    int runColumn = -1;
    const auto endRun = [&](qsizetype runEnd) {
        if (runStart < 0)
            return;
        std::array<qsizetype, 4> kept{runStart, std::min(low, high), std::max(low, high),
                                      runEnd - 1};
        for (qsizetype i = 0; i < 4; ++i) {
            if (i == 0 || kept[i] != kept[i - 1])
                drawn.append(points[kept[i]]);
        }
        runStart = -1;
    };
    for (qsizetype i = 0; i < points.size(); ++i) {
        const QPointF &p = points[i];
        if (!(p.x() >= first && p.x() <= last)) {
            endRun(i);
            drawn.append(p);
            continue;
        }
        const int column = std::min(int((p.x() - first) * perColumn), columns - 1);
        if (runStart < 0 || column != runColumn) {
            endRun(i);
            runStart = low = high = i;
            runColumn = column;
            continue;
        }
        if (p.y() < points[low].y())
            low = i;
        if (p.y() > points[high].y())
            high = i;
    }
    endRun(points.size());
    return drawn;
}

} // namespace chartscale

TChartForm::TChartForm(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_chart(new QChart)
    , m_view(new QChartView(m_chart, this))
    , m_timeAxis(new QDateTimeAxis(m_chart))
    , m_voltsAxis(new QValueAxis(m_chart))
    , m_span(new QSpinBox(this))
{
    setObjectName(QStringLiteral("ChartForm"));
    setWindowTitle(tr("Analog Inputs - Easy A/D And D/A Sample"));
    resize(DefaultSize);

    m_timeAxis->setFormat(QStringLiteral("hh:mm:ss"));
    m_timeAxis->setTitleText(tr("Time"));
    m_voltsAxis->setTitleText(tr("Volts"));
    m_chart->addAxis(m_timeAxis, Qt::AlignBottom);
    m_chart->addAxis(m_voltsAxis, Qt::AlignLeft);
    m_chart->legend()->setAlignment(Qt::AlignRight);
    m_chart->setMargins(QMargins(4, 4, 4, 4));
    // A line joins the chart, and its entry the legend, once a poll shows the card has it.
    for (int k = 0; k < cardsession::MaxChannels; ++k) {
        m_series[k] = new QLineSeries(this);
        m_series[k]->setName(tr("Channel %1").arg(k));
    }
    m_view->setObjectName(QStringLiteral("ChartView"));
    m_view->setRenderHint(QPainter::Antialiasing);

    m_span->setObjectName(QStringLiteral("SpanSeconds"));
    m_span->setRange(5, KeptSeconds);
    m_span->setValue(DefaultSpan);
    m_span->setSuffix(tr(" s"));
    auto *spanLabel = new QLabel(tr("&Visible span:"), this);
    spanLabel->setBuddy(m_span);
    auto *hint = new QLabel(tr("Click a channel in the legend to hide or show its line."), this);
    auto *controls = new QHBoxLayout;
    controls->addWidget(spanLabel);
    controls->addWidget(m_span);
    controls->addSpacing(16);
    controls->addWidget(hint, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(m_view, 1);
    connect(m_span, &QSpinBox::valueChanged, this, &TChartForm::rescale);
    connect(m_chart, &QChart::plotAreaChanged, this, &TChartForm::plotAreaChanged);

    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    m_timeAxis->setRange(QDateTime::fromMSecsSinceEpoch(now - DefaultSpan * 1000),
                         QDateTime::fromMSecsSinceEpoch(now));
    m_voltsAxis->setRange(-10, 10);
}

void TChartForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TChartForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // As many times on the axis as fit beside the legend, so that none is cut short.
    constexpr int LegendWidth = 200;
    constexpr int TimeLabelWidth = 64;
    m_timeAxis->setTickCount(std::clamp((m_view->width() - LegendWidth) / TimeLabelWidth, 2, 7));
}

void TChartForm::setChannels(int channels)
{
    m_channels = channels;
    for (int k = 0; k < cardsession::MaxChannels; ++k) {
        QLineSeries *line = m_series[k];
        const bool charted = m_chart->series().contains(line);
        if (k < channels && !charted) {
            m_chart->addSeries(line);
            line->attachAxis(m_timeAxis);
            line->attachAxis(m_voltsAxis);
            // Set after joining the chart, whose theme colours a line as it joins.
            QPen pen(QColor::fromRgb(LineColours[k]), 2);
            pen.setStyle(k < 8 ? Qt::SolidLine : Qt::DashLine);
            line->setPen(pen);
            connect(legendMarker(k), &QLegendMarker::clicked, this,
                    [this, k] { toggleChannel(k); });
            showMarker(k);
        } else if (k >= channels && charted) {
            m_chart->removeSeries(line);
            line->setParent(this);
            line->clear();
        }
    }
    // The legend shows the entries of lines that joined it once it is laid out again: now,
    // rather than at the next turn of the event loop, so that they can be told what to show.
    m_chart->layout()->activate();
}

QLegendMarker *TChartForm::legendMarker(int channel) const
{
    if (!m_chart->series().contains(m_series[channel]))
        return nullptr;
    const auto markers = m_chart->legend()->markers(m_series[channel]);
    return markers.isEmpty() ? nullptr : markers.constFirst();
}

int TChartForm::spanSeconds() const
{
    return m_span->value();
}

void TChartForm::setSpanSeconds(int seconds)
{
    m_span->setValue(seconds);
}

void TChartForm::addReading(const cardsession::Reading &reading)
{
    addReadings({reading});
}

void TChartForm::addReadings(const QList<cardsession::Reading> &readings)
{
    if (readings.isEmpty())
        return;
    for (const cardsession::Reading &reading : readings) {
        m_times.append(reading.time.toMSecsSinceEpoch());
        for (int k = 0; k < cardsession::MaxChannels; ++k)
            m_volts[k].append(k < reading.channels ? reading.volts[k] : qQNaN());
    }
    const qint64 time = m_times.constLast();
    // An hour before the newest reading, and never more than two readings a second of it, so
    // that a clock that stands still or goes back cannot make it grow without end.
    const qint64 oldest = time - qint64(KeptSeconds) * 1000;
    qsizetype old = std::max<qsizetype>(0, m_times.size() - 2 * qsizetype(KeptSeconds));
    while (old < m_times.size() && m_times[old] < oldest)
        ++old;
    if (old > 0) {
        m_times.remove(0, old);
        for (QList<double> &volts : m_volts)
            volts.remove(0, old);
    }
    m_latest = time;
    const int channels = readings.constLast().channels;
    if (channels == m_channels) {
        rescale();
        return;
    }
    // A line joins the chart with its points, which its legend entry needs to be shown.
    m_channels = std::max(m_channels, channels);
    rescale();
    setChannels(channels);
}

void TChartForm::clearReadings()
{
    for (QLineSeries *line : m_series)
        line->clear();
    m_times.clear();
    for (QList<double> &volts : m_volts)
        volts.clear();
    m_latest = 0;
}

void TChartForm::toggleChannel(int channel)
{
    m_series[channel]->setVisible(!m_series[channel]->isVisible());
    showMarker(channel);
    rescale();
}

void TChartForm::showMarker(int channel)
{
    QLegendMarker *marker = legendMarker(channel);
    // A hidden line keeps its legend entry, dimmed, so it can be switched on again.
    marker->setVisible(true);
    const qreal alpha = m_series[channel]->isVisible() ? 1.0 : DimmedAlpha;
    marker->setLabelBrush(withAlpha(m_chart->legend()->labelColor(), alpha));
    marker->setBrush(withAlpha(m_series[channel]->color(), alpha));
    QPen pen = marker->pen();
    pen.setColor(withAlpha(m_series[channel]->color(), alpha));
    marker->setPen(pen);
}

int TChartForm::plotColumns() const
{
    // Until the window is shown its plot has no width of its own: the window's width is more
    // than the plot will have, so no point it will draw is dropped meanwhile.
    const double width = m_view->isVisible() ? m_chart->plotArea().width() : 0;
    return qRound((width > 0 ? width : DefaultSize.width()) * devicePixelRatioF());
}

void TChartForm::plotAreaChanged()
{
    if (plotColumns() != m_columns)
        rescale();
}

void TChartForm::rescale()
{
    if (m_latest == 0)
        return;
    m_columns = plotColumns();
    const qint64 first = m_latest - qint64(spanSeconds()) * 1000;
    // The readings within the span, and the one before it, through which the lines enter.
    qsizetype start = m_times.size();
    while (start > 0 && m_times[start - 1] >= first)
        --start;
    if (start > 0)
        --start;

    // The volts axis covers the visible lines within the span, with a little room around them.
    double low = INFINITY;
    double high = -INFINITY;
    std::array<QList<QPointF>, cardsession::MaxChannels> drawn;
    for (int k = 0; k < m_channels; ++k) {
        if (!m_series[k]->isVisible())
            continue;
        const QList<double> &volts = m_volts[k];
        QList<QPointF> points;
        points.reserve(m_times.size() - start);
        for (qsizetype i = start; i < m_times.size(); ++i) {
            if (std::isnan(volts[i]))
                continue;
            points.append({qreal(m_times[i]), volts[i]});
            if (m_times[i] >= first) {
                low = std::min(low, volts[i]);
                high = std::max(high, volts[i]);
            }
        }
        drawn[k] = chartscale::columnExtremes(points, qreal(first), qreal(m_latest), m_columns);
    }

    // Both axes are set while the lines are empty, then each line gets its new points in one
    // step: a line's path is built and stroked once per poll, not again for each axis.
    for (int k = 0; k < m_channels; ++k) {
        if (m_series[k]->isVisible())
            m_series[k]->clear();
    }
    m_timeAxis->setRange(QDateTime::fromMSecsSinceEpoch(first),
                         QDateTime::fromMSecsSinceEpoch(m_latest));
    if (low <= high) {
        const double middle = (low + high) / 2;
        const double half = std::max((high - low) / 2 * 1.1, 0.5);
        const chartscale::NiceRange nice =
            chartscale::niceRange(middle - half, middle + half, m_voltsAxis->tickCount());
        if (nice.min != m_voltsAxis->min() || nice.max != m_voltsAxis->max())
            m_voltsAxis->setRange(nice.min, nice.max);
        if (nice.ticks != m_voltsAxis->tickCount())
            m_voltsAxis->setTickCount(nice.ticks);
    }
    // A hidden line is handed its points when it is shown again; until then it keeps its
    // legend entry as it is.
    for (int k = 0; k < m_channels; ++k) {
        if (m_series[k]->isVisible())
            m_series[k]->replace(drawn[k]);
    }
}
