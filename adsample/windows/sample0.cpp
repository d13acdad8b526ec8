#include "sample0.h"

#include "cardsession.h"
#include "chartform.h"
#include "chartwindows.h"
#include "errorbox.h"
#include "filedialog.h"
#include "floattext.h"
#include "fontstandins.h"
#include "labelsize.h"
#include "plancheck.h"
#include "plancheckform.h"
#include "portlayer.h"
#include "samplesession.h"
#include "selftestform.h"
#include "ui_sample0.h"
#include "windowplacement.h"

#include <QAccessible>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <functional>
#include <utility>

namespace {

// Shows a value from its first digit, as the edits show what they are given.
void showText(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    edit->setCursorPosition(0);
}

// A label in bold on a filled box with a thin border, in colours of its own. Through the palette
// and the label's frame rather than a style sheet, which would give the label a style of its own
// to parse and draw through. A plain frame's line takes the text's colour; a panel's shaded
// edges, both shades the border's, give the one-pixel border in a colour of its own.
void paintBadge(QLabel *badge, const QColor &fill, const QColor &text, const QColor &border)
{
    QPalette colours = badge->palette();
    colours.setColor(QPalette::Window, fill);
    colours.setColor(QPalette::WindowText, text);
    colours.setColor(QPalette::Light, border);
    colours.setColor(QPalette::Dark, border);
    badge->setPalette(colours);
    badge->setAutoFillBackground(true);
    badge->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    badge->setLineWidth(1);
    QFont bold = badge->font();
    bold.setBold(true);
    badge->setFont(bold);
}

int stepBy(TUpDown::TUDBtnType button)
{
    return button == TUpDown::btNext ? 1 : -1;
}

} // namespace

TMainFomr::TMainFomr(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::TMainFomr>())
    , m_session(new SampleSession(TChartForm::KeptSeconds, this))
{
    // The layout's font is the classic 8-point dialog face, 11 pixels high; where it is missing,
    // a face of the same widths keeps the labels within their designed sizes. The chart, the
    // check window and the message boxes share it.
    startup::standInForMissingFamilies();
    QFont face(QStringLiteral("MS Sans Serif"));
    face.setPixelSize(11);
    startup::useDialogFaceByDefault(face);
    // Before the layout's controls are made, so that each is made with its face rather than
    // told of a new one afterwards.
    setFont(face);
    m_ui->setupUi(this);
    // The keyboard starts where the window asks the user to type: in the address, the first of
    // the keyboard order, not in the first button the layout makes.
    m_ui->Addr->setFocus(Qt::OtherFocusReason);
    move(304, 146);
    keepOnScreen();
    // Labels size themselves to their designed text, so no face clips them; the lines filled at
    // run time keep their boxes.
    for (QLabel *label : findChildren<QLabel *>())
        if (!label->text().isEmpty())
            label->resize(windowhelpers::oneLineTextSize(label));

    // Only once a screen reader is there: a start without one pays nothing for it.
    m_fieldNames = std::make_unique<FieldNames>([this] { nameFieldsForScreenReaders(); });

    showPortState();
    QPalette warning = m_ui->NoCardLine->palette();
    warning.setColor(QPalette::WindowText, QColor(0xa0, 0x00, 0x00));
    m_ui->NoCardLine->setPalette(warning);
    m_ui->NoCardLine->hide();

    connect(m_ui->ChartButton, &QPushButton::clicked, this, &TMainFomr::ChartButtonClick);
    connect(m_ui->CheckButton, &QPushButton::clicked, this, &TMainFomr::CheckButtonClick);
    connect(m_ui->SelfTestButton, &QPushButton::clicked, this, &TMainFomr::openSelfTest);
    m_ui->LogButton->setSession(m_session, m_ui->LogStatus);
    connect(m_session, &SampleSession::begun, this, &TMainFomr::showBegun);
    connect(m_session, &SampleSession::polled, this, &TMainFomr::showReading);
    connect(m_session, &SampleSession::refused, this, &TMainFomr::reportRefusal);
    connect(m_session, &SampleSession::historyCleared, this, [this] {
        if (m_chartForm)
            m_chartWindows->clearReadings(m_chartForm);
    });

    connect(m_ui->BeginBTN, &QPushButton::clicked, this, &TMainFomr::BeginBTNClick);
    connect(m_ui->Stop, &QPushButton::clicked, this, &TMainFomr::StopClick);
    connect(timer(), &QTimer::timeout, this, &TMainFomr::Timer1Timer);
    connect(m_ui->dac0Spin, &TUpDown::click, this, &TMainFomr::dac0SpinClick);
    connect(m_ui->dac1SPIN, &TUpDown::click, this, &TMainFomr::dac1SPINClick);
}

TMainFomr::~TMainFomr() = default;

// Calls back once accessibility is active (at once when it is already), then no more.
class TMainFomr::FieldNames : public QAccessible::ActivationObserver
{
public:
    explicit FieldNames(std::function<void()> name)
        : m_name(std::move(name))
    {
        if (QAccessible::isActive())
            m_name();
        else
            QAccessible::installActivationObserver(this);
    }
    ~FieldNames() override { QAccessible::removeActivationObserver(this); }
    FieldNames(const FieldNames &) = delete;
    FieldNames &operator=(const FieldNames &) = delete;

    void accessibilityActiveChanged(bool active) override
    {
        if (!active || !m_name)
            return;
        std::exchange(m_name, nullptr)();
    }

private:
    std::function<void()> m_name;
};

// A screen reader names each field after the label beside it, as a form is read: the channels,
// the DAC outputs and their steps (not all of channels 8 to 15 after their group box).
void TMainFomr::nameFieldsForScreenReaders()
{
    QLabel *channelLabels[] = {m_ui->Label2,  m_ui->Label3,  m_ui->Label4,  m_ui->Label5,
                               m_ui->Label6,  m_ui->Label7,  m_ui->Label8,  m_ui->Label9,
                               m_ui->Label10, m_ui->Label11, m_ui->Label12, m_ui->Label13,
                               m_ui->Label14, m_ui->Label15, m_ui->Label16, m_ui->Label17};
    QLineEdit *channelEdits[] = {
        m_ui->chnl0EDIT,  m_ui->chnl1EDIT,  m_ui->chnl2EDIT,  m_ui->chnl3EDIT,
        m_ui->chnl4EDIT,  m_ui->chnl5EDIT,  m_ui->chnl6EDIT,  m_ui->chnl7EDIT,
        m_ui->chnl8EDIT,  m_ui->chnl9EDIT,  m_ui->chnl10EDIT, m_ui->chnl11EDIT,
        m_ui->chnl12EDIT, m_ui->chnl13EDIT, m_ui->chnl14EDIT, m_ui->chnl15EDIT};
    for (int k = 0; k < 16; ++k)
        channelLabels[k]->setBuddy(channelEdits[k]);
    m_ui->Label1->setBuddy(m_ui->Addr);
    m_ui->Label18->setBuddy(m_ui->dac0EDIT);
    m_ui->Label19->setBuddy(m_ui->dac1EDIT);
    m_ui->dac0Spin->setAccessibleName(tr("DAC 0 Output steps"));
    m_ui->dac1SPIN->setAccessibleName(tr("DAC 1 Output steps"));
    m_ui->dac0Spin->nameArrowsForScreenReaders();
    m_ui->dac1SPIN->nameArrowsForScreenReaders();
}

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

// The designed place suits the screens the window was drawn for. On a smaller screen, or one
// scaled up, it would leave the buttons below the screen's edge, so there the window moves by
// as little as it takes to be seen whole, title bar first. The window manager has not framed the
// window yet: its frame is taken as a title bar and thin borders.
void TMainFomr::keepOnScreen()
{
    const QScreen *shownOn = screen();
    if (!shownOn)
        return;
    const int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    const QMargins frame(border, titleBar + border, border, border);
    const QRect outer(pos(), size().grownBy(frame));
    move(windowplacement::keptOnScreen(shownOn->availableGeometry(), outer));
}

void TMainFomr::FormActivate()
{
    m_ui->Addr->setText(QStringLiteral("300"));
}

void TMainFomr::showPortState()
{
    QString reason;
    const bool refused = portlayer::refused(reason);
    if (portlayer::simulated()) {
        m_ui->PortBadge->setText(
            tr("SIMULATED CARD - no hardware is used\n%1")
                .arg(refused ? tr("not available: see the error") : portlayer::description()));
        paintBadge(m_ui->PortBadge, QColor(0xff, 0xe6, 0x80), QColor(0x5a, 0x45, 0x00),
                   QColor(0xb3, 0x8f, 0x00));
        m_ui->PortBadge->show();
    } else if (m_session->portsRefused()) {
        m_ui->PortBadge->setText(tr("NO PORT ACCESS - nothing is written to the card"));
        paintBadge(m_ui->PortBadge, QColor(0xff, 0xd0, 0xd0), QColor(0x80, 0x00, 0x00),
                   QColor(0xa0, 0x00, 0x00));
        m_ui->PortBadge->show();
    } else {
        m_ui->PortBadge->hide();
    }
}

void TMainFomr::reportRefusal(const QString &refusal)
{
    m_ui->NoCardLine->hide();
    showPortState();
    windowhelpers::showErrorBox(this, refusal, windowhelpers::ErrorBoxWait::No);
}

std::optional<uint16_t> TMainFomr::typedBase(QString &error) const
{
    return cardsession::baseAddress(m_ui->Addr->text(), error);
}

void TMainFomr::BeginBTNClick()
{
    // A base that is no number, or one past the I/O space, is refused before any port is used.
    // A refusal of the ports is reported at every Begin: the user must never press it in vain.
    QString error;
    if (const std::optional<uint16_t> base = typedBase(error))
        m_session->begin(*base);
    else
        windowhelpers::showErrorBox(this, error, windowhelpers::ErrorBoxWait::No);
}

void TMainFomr::showBegun()
{
    const cardsession::Configuration &card = m_session->configuration();
    // The channels this input mode does not poll show no reading, not one from an earlier
    // card or address.
    for (int k = card.channels; k < cardsession::MaxChannels; ++k)
        channelEdit(k)->clear();
    // Polling goes on: a clone of the card might set the bits the card leaves clear.
    // Empty while the card answers: a screen reader walking the window finds no stale warning.
    m_ui->NoCardLine->setText(card.answers ? QString()
                                           : cardsession::noCardMessage(card.base, card.word));
    m_ui->NoCardLine->setVisible(!card.answers);
    m_ui->dac0LBL->setText(card.dacFullScale[0] == 5.0 ? tr("DAC 0 output range is 0 to 5 volts")
                                                       : tr("DAC 0 output range is 0 to 10 volts"));
    m_ui->dac1LBL->setText(card.dacFullScale[1] == 5.0 ? tr("DAC 1 output range is 0 to 5 volts")
                                                       : tr("DAC 1 output range is 0 to 10 volts"));
    m_ui->dac0LBL->adjustSize();
    m_ui->dac1LBL->adjustSize();
}

void TMainFomr::Timer1Timer()
{
    m_session->poll();
}

void TMainFomr::showReading(const cardsession::Reading &reading)
{
    // With 8 channels the second group is not touched. The DAC fields show what this poll
    // wrote, which stands on the outputs now; the reading carries what stood on them while its
    // inputs were read.
    for (int k = 0; k < reading.channels; ++k)
        showText(channelEdit(k), floatToText(reading.volts[k]));
    showText(m_ui->dac0EDIT, floatToText(*m_session->outputs()[0]));
    showText(m_ui->dac1EDIT, floatToText(*m_session->outputs()[1]));
    emit polled(reading);
}

ChartWindows *TMainFomr::chartWindows()
{
    if (!m_chartWindows) {
        QString error;
        m_chartWindows = chartwindows::load(error);
        if (!m_chartWindows)
            windowhelpers::showErrorBox(this, error, windowhelpers::ErrorBoxWait::No);
    }
    return m_chartWindows;
}

void TMainFomr::ChartButtonClick()
{
    if (!m_chartForm) {
        ChartWindows *windows = chartWindows();
        if (!windows)
            return;
        // It starts with the polls so far, and from now on is fed by every poll, whether it is
        // shown or not.
        QWidget *form = windows->newChartForm(this);
        windows->addReadings(form, m_session->history());
        connect(m_session, &SampleSession::polled, form,
                [windows, form](const cardsession::Reading &reading) {
                    windows->addReading(form, reading);
                });
        m_chartForm = form;
    }
    if (!m_chartForm->isVisible())
        placeBeside(m_chartForm, m_chartForm->size().expandedTo(TChartForm::DefaultSize),
                    m_chartForm->minimumSizeHint().expandedTo(TChartForm::SmallestSize));
    m_chartForm->show();
    m_chartForm->raise();
    m_chartForm->activateWindow();
}

void TMainFomr::CheckButtonClick()
{
    auto *dialog =
        new windowhelpers::FileDialog(this, tr("Choose the plan to check the card against"),
                                      QString(), tr("VX-8212 settings (*.vx8212);;All files (*)"));
    dialog->setObjectName(QStringLiteral("CheckFileDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, &TMainFomr::checkAgainstPlan);
    dialog->open();
}

TPlanCheckForm *TMainFomr::planCheckForm() const
{
    return m_planCheckForm;
}

void TMainFomr::checkAgainstPlan(const QString &planFile)
{
    QString error;
    const std::optional<uint16_t> base = typedBase(error);
    if (!base) {
        windowhelpers::showErrorBox(this, error, windowhelpers::ErrorBoxWait::No);
        return;
    }
    const std::optional<CardSettings> plan = readSettingsFile(planFile, error);
    if (!plan) {
        windowhelpers::showErrorBox(this, error, windowhelpers::ErrorBoxWait::No);
        return;
    }

    // One read, here in the event handler, so it falls between two polls, never inside one.
    const plancheck::Report report = m_session->check(*plan, *base);
    if (m_planCheckForm)
        m_planCheckForm->close();
    m_planCheckForm = new TPlanCheckForm(report, planFile, this);
    // The window comes sized to show its whole table. It is not narrowed to fit beside this
    // one: the table would scroll sideways and hide the results, so it rather covers part of
    // this window.
    placeBeside(m_planCheckForm, m_planCheckForm->size(), m_planCheckForm->size());
    m_planCheckForm->show();
    m_planCheckForm->raise();
    m_planCheckForm->activateWindow();
    if (!report.refusal.isEmpty())
        showPortState();
}

void TMainFomr::placeBeside(QWidget *second, const QSize &wanted, const QSize &smallest)
{
    // The second window's frame is taken to be as wide as this window's, which the same window
    // manager drew; placing the frame keeps its title bar on the screen.
    const QRect frame = frameGeometry();
    const QMargins margins(geometry().left() - frame.left(), geometry().top() - frame.top(),
                           frame.right() - geometry().right(),
                           frame.bottom() - geometry().bottom());
    const QRect available = screen()->availableGeometry();
    const QRect placed = windowplacement::besideMainWindow(
        available, frame, wanted.grownBy(margins), smallest.grownBy(margins));
    second->resize(placed.size().shrunkBy(margins));
    second->move(placed.topLeft());
}

bool TMainFomr::startLogging(const QString &path, QString &error)
{
    return m_ui->LogButton->startLogging(path, error);
}

void TMainFomr::stopLogging()
{
    m_ui->LogButton->stopLogging();
}

bool TMainFomr::isLogging() const
{
    return m_ui->LogButton->isLogging();
}

void TMainFomr::dac0SpinClick(TUpDown::TUDBtnType button)
{
    m_session->stepDac(0, stepBy(button));
}

void TMainFomr::dac1SPINClick(TUpDown::TUDBtnType button)
{
    m_session->stepDac(1, stepBy(button));
}

void TMainFomr::StopClick()
{
    m_session->stop();
}

void TMainFomr::openSelfTest()
{
    if (m_selfTestForm && m_chartWindows->selfTestRunning(m_selfTestForm)) {
        m_selfTestForm->raise();
        m_selfTestForm->activateWindow();
        return;
    }
    QString error;
    const std::optional<uint16_t> base = typedBase(error);
    if (!base) {
        windowhelpers::showErrorBox(this, error, windowhelpers::ErrorBoxWait::No);
        return;
    }
    ChartWindows *windows = chartWindows();
    if (!windows)
        return;
    // The window states the ranges it will drive: one read of the configuration register,
    // here in the event handler, between two polls.
    const std::optional<cardsession::Configuration> card = m_session->probe(*base);
    if (!card)
        return;
    if (m_selfTestForm)
        m_selfTestForm->close();
    m_selfTestForm = windows->newSelfTestForm(
        *card, this, [this, base = *base] { m_session->holdForSelfTest(base); },
        [this] { m_session->selfTestEnded(); });
    // Beside this window, as the chart is, so that Begin, Stop and the readings stay in view:
    // narrowed to the room there rather than over this window, down to a size that keeps the
    // chart's labels; its contents scroll.
    placeBeside(m_selfTestForm, m_selfTestForm->size(),
                m_selfTestForm->minimumSizeHint().expandedTo(TSelfTestForm::SmallestSize));
    m_selfTestForm->show();
    m_selfTestForm->raise();
    m_selfTestForm->activateWindow();
}
