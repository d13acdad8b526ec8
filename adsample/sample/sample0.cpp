#include "sample0.h"

#include "dalvex32.h"
#include "errorreport.h"
#include "floattext.h"
#include "portlayer.h"
#include "ui_sample0.h"
#include "vx8212f.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <optional>

using namespace vx8212f;

namespace {

constexpr int PollInterval = 1000; // ms, counted from the end of the previous poll

// "$" and a hexadecimal number of at most 32 bits: digits only, no blank, sign or prefix.
std::optional<uint32_t> parseHexAddress(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    uint64_t value = 0;
    for (QChar c : text) {
        const int digit =
            c.isDigit() && c.unicode() < 128                   ? c.unicode() - '0'
            : (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ? c.unicode() - 'a' + 10
            : (c >= QLatin1Char('A') && c <= QLatin1Char('F')) ? c.unicode() - 'A' + 10
                                                               : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<uint64_t>(digit);
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

// One result word in volts: (raw / 65536 - offset) * span in extended precision.
double resultVolts(uint16_t raw, long double offset, long double span)
{
    return static_cast<double>((static_cast<long double>(raw) / 65536.0L - offset) * span);
}

// Shows a value from its first digit, as the edits show what they are given.
void showText(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    edit->setCursorPosition(0);
}

double nextStep(double step, TUpDown::TUDBtnType button)
{
    step += button == TUpDown::btNext ? 1 : -1;
    if (step > 10)
        return 0;
    if (step < 0)
        return 10;
    return step;
}

} // namespace

TMainFomr::TMainFomr(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::TMainFomr>())
    , m_timer(new QTimer(this))
    , m_portBadge(new QLabel(this))
{
    // The layout's font is the classic 8-point dialog face; where it is missing, a face of the
    // same widths keeps the labels within their designed sizes.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                                QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica")});
    m_ui->setupUi(this);
    QFont face = font();
    face.setPixelSize(11);
    setFont(face);
    move(304, 146);
    // Labels size themselves to their text, so no face clips them.
    for (QLabel *label : findChildren<QLabel *>())
        label->adjustSize();

    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(PollInterval);

    // Where the ports lead, in the free space left of Stop, so a simulated card is never taken
    // for a real one.
    m_portBadge->setObjectName(QStringLiteral("PortBadge"));
    m_portBadge->setGeometry(8, 64, 328, 44);
    m_portBadge->setWordWrap(true);
    m_portBadge->setAlignment(Qt::AlignCenter);
    showPortState();

    connect(m_ui->BeginBTN, &QPushButton::clicked, this, &TMainFomr::BeginBTNClick);
    connect(m_ui->Stop, &QPushButton::clicked, this, &TMainFomr::StopClick);
    connect(m_timer, &QTimer::timeout, this, &TMainFomr::Timer1Timer);
    connect(m_ui->dac0Spin, &TUpDown::click, this, &TMainFomr::dac0SpinClick);
    connect(m_ui->dac1SPIN, &TUpDown::click, this, &TMainFomr::dac1SPINClick);
}

TMainFomr::~TMainFomr() = default;

QLineEdit *TMainFomr::channelEdit(int channel) const
{
    QLineEdit *const edits[16] = {
        m_ui->chnl0EDIT,  m_ui->chnl1EDIT,  m_ui->chnl2EDIT,  m_ui->chnl3EDIT,
        m_ui->chnl4EDIT,  m_ui->chnl5EDIT,  m_ui->chnl6EDIT,  m_ui->chnl7EDIT,
        m_ui->chnl8EDIT,  m_ui->chnl9EDIT,  m_ui->chnl10EDIT, m_ui->chnl11EDIT,
        m_ui->chnl12EDIT, m_ui->chnl13EDIT, m_ui->chnl14EDIT, m_ui->chnl15EDIT};
    return edits[channel];
}

void TMainFomr::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Activation counts only when the focus comes from no window of this program, which
    // happens once, at the first show; coming back from another program does not count.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_activated) {
        m_activated = true;
        FormActivate();
    }
}

void TMainFomr::FormActivate()
{
    m_ui->Addr->setText(QStringLiteral("300"));
}

void TMainFomr::showPortState()
{
    const QString refused = portlayer::error();
    if (portlayer::simulated()) {
        m_portBadge->setText(tr("SIMULATED CARD - no hardware is used\n%1")
                                 .arg(refused.isEmpty() ? portlayer::description()
                                                        : tr("not available: see the error")));
        m_portBadge->setStyleSheet(QStringLiteral(
            "QLabel { background: #ffe680; color: #5a4500; border: 1px solid #b38f00; "
            "font-weight: bold; }"));
        m_portBadge->show();
    } else if (m_portErrorReported) {
        m_portBadge->setText(tr("NO PORT ACCESS - nothing is written to the card"));
        m_portBadge->setStyleSheet(QStringLiteral(
            "QLabel { background: #ffd0d0; color: #800000; border: 1px solid #a00000; "
            "font-weight: bold; }"));
        m_portBadge->show();
    } else {
        m_portBadge->hide();
    }
}

void TMainFomr::checkPortAccess()
{
    const QString refused = portlayer::error();
    if (refused.isEmpty())
        return;
    m_timer->stop();
    if (m_portErrorReported)
        throw SilentAbort();
    m_portErrorReported = true;
    showPortState();
    throw HandlerError(refused);
}

void TMainFomr::BeginBTNClick()
{
    runHandler(this, [this] {
        const QString text = QLatin1Char('$') + m_ui->Addr->text();
        const std::optional<uint32_t> address = parseHexAddress(m_ui->Addr->text());
        if (!address)
            throw HandlerError(tr("'%1' is not a valid integer value.").arg(text));
        BaseAddress = static_cast<uint16_t>(*address & 0xFFFF);

        ReadConfiguration();
        checkPortAccess();
        LoadCalibration();
        checkPortAccess();

        m_channelCount = (ConfigWord & SixteenChannels) ? 16 : 8;
        m_ui->dac0LBL->setText(Dac0Range5V ? tr("DAC 0 output range is 0 to 5 volts")
                                           : tr("DAC 0 output range is 0 to 10 volts"));
        m_ui->dac1LBL->setText(Dac1Range5V ? tr("DAC 1 output range is 0 to 5 volts")
                                           : tr("DAC 1 output range is 0 to 10 volts"));
        m_ui->dac0LBL->adjustSize();
        m_ui->dac1LBL->adjustSize();
        OutPortB(uint32_t(BaseAddress) + ChannelRange, uint32_t(m_channelCount - 1) * 16);
        checkPortAccess();
        if (!m_timer->isActive())
            m_timer->start();
    });
}

void TMainFomr::Timer1Timer()
{
    runHandler(this, [this] {
        m_timer->stop(); // no tick may come while this one runs
        const long double offset = (ConfigWord & Bipolar) ? 0.5L : 0.0L;
        const long double span = (ConfigWord & Span10V) ? 10.0L : 20.0L;
        const uint32_t dataPort = uint32_t(BaseAddress) + AdData;

        for (int k = 0; k < m_channelCount; ++k)
            OutPortB(dataPort, 0x00);
        // The results come in scan order; with 8 channels the second group is not touched.
        const int shown = m_channelCount == 16 ? 16 : 8;
        for (int k = 0; k < shown; ++k)
            showText(channelEdit(k), floatToText(resultVolts(InPort(dataPort), offset, span)));
        checkPortAccess();

        const long double factor0 = Dac0Range5V ? 0.49L : 0.99L;
        const long double factor1 = Dac1Range5V ? 0.49L : 0.99L;
        showText(m_ui->dac0EDIT,
                 floatToText(WriteDac(0, static_cast<double>(m_dac0Step * factor0))));
        showText(m_ui->dac1EDIT,
                 floatToText(WriteDac(1, static_cast<double>(m_dac1Step * factor1))));
        checkPortAccess();

        m_timer->start();
    });
}

void TMainFomr::dac0SpinClick(TUpDown::TUDBtnType button)
{
    m_dac0Step = nextStep(m_dac0Step, button);
}

void TMainFomr::dac1SPINClick(TUpDown::TUDBtnType button)
{
    m_dac1Step = nextStep(m_dac1Step, button);
}

void TMainFomr::StopClick()
{
    m_timer->stop();
}
