#include "chartform.h"

#include "doublerounding.h"

#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QGraphicsItem>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPainterPath>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal DimmedAlpha = 0.3; // a switched-off channel's legend entry
// The stacking of the chart's own parts: the lines lie above the grid and the axes, below the
// legend, where the chart puts the lines of its series.
constexpr qreal LinesZValue = 4;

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

// The axis is rounded as the chart library rounds it on every processor, so that a quotient
// such as 2 / 0.2 is 10 and not just below it on the x87 too.
using windowhelpers::DoubleRounding;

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

// The lines of the chart, drawn over its plot area by the window itself, the way the chart draws
// a line series: each point mapped from the axes' ranges to the plot, solid lines segment by
// segment, dashed ones as one path so that the dashes run on from one segment to the next,
// clipped to the plot. The series stay in the chart, empty, for the legend; the chart's own
// line item would also build a stroked outline of each line on every poll, for hit tests
// that this window does not use.
class TChartLines : public QGraphicsItem
{
public:
    explicit TChartLines(QGraphicsItem *parent)
        : QGraphicsItem(parent)
    {
        setZValue(LinesZValue);
        setAcceptedMouseButtons(Qt::NoButton);
    }

    const QList<QPointF> &points(int channel) const { return m_lines[channel].points; }

    // The line's pen, and whether it is drawn (its series in the chart and not hidden).
    void setLook(int channel, const QPen &pen, bool drawn)
    {
        Line &line = m_lines[channel];
        if (line.pen == pen && line.drawn == drawn)
            return;
        line.pen = pen;
        line.drawn = drawn;
        map(line);
        update();
    }

    void setPoints(int channel, QList<QPointF> points)
    {
        Line &line = m_lines[channel];
        line.points = std::move(points);
        map(line);
        update();
    }

    void setPlotArea(const QRectF &area)
    {
        if (area.size() != m_size) {
            prepareGeometryChange();
            m_size = area.size();
        }
        setPos(area.topLeft());
        ++m_mapping;
        mapStale();
    }

    // The axes' ranges. As in the chart's own plot, a range that moves by no more than a
    // floating-point rounding keeps its former value. The lines are mapped again by the next
    // setPoints, or by mapStale for those that get no new points.
    void setRanges(qreal minX, qreal maxX, qreal minY, qreal maxY)
    {
        bool changed = false;
        if (!qFuzzyCompare(m_minX, minX) || !qFuzzyCompare(m_maxX, maxX)) {
            m_minX = minX;
            m_maxX = maxX;
            changed = true;
        }
        if (!qFuzzyCompare(m_minY, minY) || !qFuzzyCompare(m_maxY, maxY)) {
            m_minY = minY;
            m_maxY = maxY;
            changed = true;
        }
        if (changed)
            ++m_mapping;
    }

    void mapStale()
    {
        for (Line &line : m_lines) {
            if (line.mapping != m_mapping)
                map(line);
        }
        update();
    }

    QRectF boundingRect() const override
    {
        // The plot and the half pixel around it that the clip below may take in.
        return QRectF(QPointF(-1, -1), m_size + QSizeF(2, 2));
    }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        // Lines along the plot's edges are taken in by half a pixel where the plot does not
        // start or end on a whole pixel, but never further than the plot.
        QRectF clip(QPointF(0, 0), m_size);
        const qreal x1 = pos().x() - int(pos().x());
        const qreal y1 = pos().y() - int(pos().y());
        const qreal x2 = (clip.width() + 0.5) - int(clip.width() + 0.5);
        const qreal y2 = (clip.height() + 0.5) - int(clip.height() + 0.5);
        clip.adjust(-x1, -y1, qMax(x1, x2), qMax(y1, y2));
        for (const Line &line : m_lines) {
            if (!line.drawn || line.mapped.isEmpty())
                continue;
            painter->save();
            painter->setPen(line.pen);
            painter->setClipRect(clip);
            if (line.pen.style() != Qt::SolidLine) {
                painter->drawPath(line.path);
            } else {
                for (qsizetype i = 1; i < line.mapped.size(); ++i)
                    painter->drawLine(line.mapped[i - 1], line.mapped[i]);
            }
            painter->restore();
        }
    }

private:
    struct Line
    {
        QPen pen;
        bool drawn = false;
        QList<QPointF> points; // ms since the epoch and volts
        QList<QPointF> mapped; // in the plot, from its top left corner
        QPainterPath path;     // through the mapped points, for a dashed pen
        quint64 mapping = 0;   // the plot and ranges it was mapped to
    };

    void map(Line &line) const
    {
        line.mapping = m_mapping;
        line.mapped.clear();
        line.path = QPainterPath();
        const qreal xd = m_maxX - m_minX;
        const qreal yd = m_maxY - m_minY;
        if (!line.drawn || qFuzzyIsNull(xd) || qFuzzyIsNull(yd))
            return;
        const qreal deltaX = m_size.width() / xd;
        const qreal deltaY = m_size.height() / yd;
        line.mapped.resize(line.points.size());
        for (qsizetype i = 0; i < line.points.size(); ++i) {
            const qreal x = (line.points[i].x() - m_minX) * deltaX;
            const qreal y = m_size.height() - (line.points[i].y() - m_minY) * deltaY;
            line.mapped[i] = QPointF(x, y);
        }
        if (line.pen.style() != Qt::SolidLine && !line.mapped.isEmpty()) {
            line.path.moveTo(line.mapped[0]);
            for (qsizetype i = 1; i < line.mapped.size(); ++i)
                line.path.lineTo(line.mapped[i]);
        }
    }

    std::array<Line, cardsession::MaxChannels> m_lines;
    QSizeF m_size;
    qreal m_minX = 0;
    qreal m_maxX = 0;
    qreal m_minY = 0;
    qreal m_maxY = 0;
    quint64 m_mapping = 1; // counts the changes of the plot's place and the axes' ranges
};

TChartForm::TChartForm(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_chart(new QChart)
    , m_view(new QChartView(m_chart, this))
    , m_timeAxis(new QDateTimeAxis(m_chart))
    , m_voltsAxis(new QValueAxis(m_chart))
    , m_span(new QSpinBox(this))
    , m_lines(new TChartLines(m_chart))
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
    // The picture says nothing to a screen reader: its name says what it is and where the
    // figures it draws can be read.
    m_view->setAccessibleName(tr("Chart of the analog inputs"));
    m_view->setAccessibleDescription(
        tr("Each channel's volts over the visible span; the main window shows the latest "
           "reading of every channel."));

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
            m_lines->setLook(k, line->pen(), line->isVisible());
            connect(legendMarker(k), &QLegendMarker::clicked, this,
                    [this, k] { toggleChannel(k); });
            showMarker(k);
        } else if (k >= channels && charted) {
            m_chart->removeSeries(line);
            line->setParent(this);
            m_lines->setLook(k, line->pen(), false);
            m_lines->setPoints(k, {});
        }
    }
    // The legend shows the entries of lines that joined it once it is laid out again: now,
    // rather than at the next turn of the event loop, so that they can be told what to show.
    m_chart->layout()->activate();
}

const QList<QPointF> &TChartForm::linePoints(int channel) const
{
    return m_lines->points(channel);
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
    for (int k = 0; k < cardsession::MaxChannels; ++k)
        m_lines->setPoints(k, {});
    m_times.clear();
    for (QList<double> &volts : m_volts)
        volts.clear();
    m_latest = 0;
}

void TChartForm::toggleChannel(int channel)
{
    QLineSeries *line = m_series[channel];
    line->setVisible(!line->isVisible());
    m_lines->setLook(channel, line->pen(), line->isVisible());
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
    m_lines->setPlotArea(m_chart->plotArea());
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

    // Both axes are set, then each line gets its new points in one step: a line is mapped to
    // the plot once per poll.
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
    m_lines->setRanges(qreal(first), qreal(m_latest), m_voltsAxis->min(), m_voltsAxis->max());
    // A hidden line is handed its points when it is shown again.
    for (int k = 0; k < m_channels; ++k) {
        if (m_series[k]->isVisible())
            m_lines->setPoints(k, std::move(drawn[k]));
    }
    m_lines->mapStale();
}
