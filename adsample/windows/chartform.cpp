#include "chartform.h"

#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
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
#include <cmath>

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

} // namespace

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
    const qint64 time = readings.constLast().time.toMSecsSinceEpoch();
    const qint64 oldest = time - qint64(KeptSeconds) * 1000;
    for (int k = 0; k < cardsession::MaxChannels; ++k) {
        QList<QPointF> points;
        for (const cardsession::Reading &reading : readings) {
            if (k < reading.channels)
                points.append({qreal(reading.time.toMSecsSinceEpoch()), reading.volts[k]});
        }
        QLineSeries *line = m_series[k];
        if (!points.isEmpty())
            line->append(points);
        int old = 0;
        while (old < line->count() && line->at(old).x() < qreal(oldest))
            ++old;
        if (old > 0)
            line->removePoints(0, old);
    }
    if (readings.constLast().channels != m_channels)
        setChannels(readings.constLast().channels);
    m_latest = time;
    rescale();
}

void TChartForm::clearReadings()
{
    for (QLineSeries *line : m_series)
        line->clear();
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

void TChartForm::rescale()
{
    if (m_latest == 0)
        return;
    const qint64 first = m_latest - qint64(spanSeconds()) * 1000;
    m_timeAxis->setRange(QDateTime::fromMSecsSinceEpoch(first),
                         QDateTime::fromMSecsSinceEpoch(m_latest));

    // The volts axis covers the visible lines within the span, with a little room around them.
    double low = INFINITY;
    double high = -INFINITY;
    for (QLineSeries *line : m_series) {
        if (!line->isVisible())
            continue;
        for (const QPointF &p : line->points()) {
            if (p.x() >= qreal(first)) {
                low = std::min(low, p.y());
                high = std::max(high, p.y());
            }
        }
    }
    if (!(low <= high))
        return;
    const double middle = (low + high) / 2;
    const double half = std::max((high - low) / 2 * 1.1, 0.5);
    m_voltsAxis->setRange(middle - half, middle + half);
    m_voltsAxis->applyNiceNumbers();
}
