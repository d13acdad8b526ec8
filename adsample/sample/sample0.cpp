#include "sample0.h"

#include "cardsession.h"
#include "chartform.h"
#include "chartwindows.h"
#include "floattext.h"
#include "fontstandins.h"
#include "handlererror.h"
#include "plancheck.h"
#include "plancheckform.h"
#include "portlayer.h"
#include "selftestform.h"
#include "ui_sample0.h"
#include "userfile.h"
#include "windowplacement.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

namespace {

constexpr int PollInterval = 1000; // ms, counted from the end of the previous poll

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
    , m_noCardLine(new QLabel(this))
    , m_chartButton(new QPushButton(this))
    , m_checkButton(new QPushButton(this))
    , m_selfTestButton(new QPushButton(this))
    , m_history(TChartForm::KeptSeconds)
    , m_logButton(new QPushButton(this))
    , m_logStatus(new QLabel(this))
{
    // The layout's font is the classic 8-point dialog face, 11 pixels high; where it is missing,
    // a face of the same widths keeps the labels within their designed sizes. The chart, the
    // check window and the message boxes share it.
    startup::standInForMissingFamilies();
    QFont face(QStringLiteral("MS Sans Serif"));
    face.setPixelSize(11);
    startup::useDialogFaceByDefault(face);
    m_ui->setupUi(this);
    setFont(face); // the layout names it by its 8 points
    move(304, 146);
    keepOnScreen();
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

    // Whether a card answers at the address, in the free space between the inputs and the
    // outputs, whose readings it concerns. Shown after a Begin that found no card.
    m_noCardLine->setObjectName(QStringLiteral("NoCardLine"));
    m_noCardLine->setGeometry(8, 341, 412, 30);
    m_noCardLine->setWordWrap(true);
    m_noCardLine->setTextFormat(Qt::PlainText);
    m_noCardLine->setStyleSheet(QStringLiteral("QLabel { color: #a00000; }"));
    m_noCardLine->hide();

    // Additions sit in the free space below the output controls, in the column of Begin and
    // Stop. They stay out of the designed keyboard order and are reached with Alt and a letter.
    m_chartButton->setObjectName(QStringLiteral("ChartButton"));
    m_chartButton->setText(tr("&Chart..."));
    m_chartButton->setToolTip(tr("Chart of the analog inputs over time (Alt+C)"));
    m_chartButton->setGeometry(264, 440, 75, 25);
    m_chartButton->setAutoDefault(true); // Enter presses a focused button, as Space does
    m_chartButton->setFocusPolicy(Qt::ClickFocus);
    connect(m_chartButton, &QPushButton::clicked, this, &TMainFomr::ChartButtonClick);
    m_logButton->setObjectName(QStringLiteral("LogButton"));
    m_logButton->setGeometry(344, 440, 75, 25);
    m_logButton->setAutoDefault(true);
    m_logButton->setFocusPolicy(Qt::ClickFocus);
    m_logStatus->setObjectName(QStringLiteral("LogStatus"));
    // Above the buttons' line, which the self-test shares.
    m_logStatus->setGeometry(8, 427, 168, 13);
    m_logStatus->setTextFormat(Qt::PlainText);
    connect(m_logButton, &QPushButton::clicked, this, &TMainFomr::LogButtonClick);
    m_checkButton->setObjectName(QStringLiteral("CheckButton"));
    m_checkButton->setText(tr("Chec&k..."));
    m_checkButton->setToolTip(tr("Check the card against a settings file saved by the setup "
                                 "program (Alt+K)"));
    m_checkButton->setGeometry(184, 440, 75, 25);
    m_checkButton->setAutoDefault(true);
    m_checkButton->setFocusPolicy(Qt::ClickFocus);
    connect(m_checkButton, &QPushButton::clicked, this, &TMainFomr::CheckButtonClick);
    // The self-test sits beside Check..., the other test of the card, and comes last in the
    // keyboard order, after Stop.
    m_selfTestButton->setObjectName(QStringLiteral("SelfTestButton"));
    m_selfTestButton->setText(tr("Self-&test..."));
    m_selfTestButton->setToolTip(tr("Test the analog inputs and outputs through DACs wired back "
                                    "to inputs (Alt+T)"));
    m_selfTestButton->setGeometry(104, 440, 75, 25);
    m_selfTestButton->setAutoDefault(true);
    QWidget::setTabOrder(m_ui->Stop, m_selfTestButton);
    connect(m_selfTestButton, &QPushButton::clicked, this, &TMainFomr::openSelfTest);
    connect(this, &TMainFomr::polled, this, &TMainFomr::logReading);
    connect(this, &TMainFomr::polled, this,
            [this](const cardsession::Reading &reading) { m_history.append(reading); });
    showLogState();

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

void TMainFomr::reportRefusal(const QString &refusal)
{
    m_timer->stop();
    m_portErrorReported = true;
    m_noCardLine->hide();
    showPortState();
    throw HandlerError(refusal);
}

void TMainFomr::BeginBTNClick()
{
    runHandler(this, [this] {
        // A base that is no number, or one past the I/O space, is refused before any port is
        // used.
        QString error;
        const std::optional<uint16_t> address = cardsession::baseAddress(m_ui->Addr->text(), error);
        if (!address)
            throw HandlerError(error);
        const uint16_t base = *address;

        // A refusal is reported at every Begin: the user must never press it in vain.
        const cardsession::BeginResult started = cardsession::begin(m_card, base);
        if (!started.refusal.isEmpty())
            reportRefusal(started.refusal);

        m_channelCount = started.channelCount;
        // The channels this input mode does not poll show no reading, not one from an earlier
        // card or address.
        for (int k = m_channelCount; k < cardsession::MaxChannels; ++k)
            channelEdit(k)->clear();
        // Another address is another card, or none: its readings do not continue the lines.
        if (m_chartedBase != base) {
            m_chartedBase = base;
            m_history.clear();
            if (m_chartForm)
                m_chartWindows->clearReadings(m_chartForm);
        }
        // Polling goes on: a clone of the card might set the bits the card leaves clear.
        m_noCardLine->setText(cardsession::noCardMessage(base, m_card.ConfigWord));
        m_noCardLine->setVisible(vx8212f::noCardAnswers(m_card.ConfigWord));
        m_ui->dac0LBL->setText(m_card.Dac0Range5V ? tr("DAC 0 output range is 0 to 5 volts")
                                                  : tr("DAC 0 output range is 0 to 10 volts"));
        m_ui->dac1LBL->setText(m_card.Dac1Range5V ? tr("DAC 1 output range is 0 to 5 volts")
                                                  : tr("DAC 1 output range is 0 to 10 volts"));
        m_ui->dac0LBL->adjustSize();
        m_ui->dac1LBL->adjustSize();
        if (m_pollAfterSelfTest)
            m_pollAfterSelfTest = true; // the self-test owns the card until it ends
        else if (!m_timer->isActive())
            m_timer->start();
    });
}

void TMainFomr::Timer1Timer()
{
    runHandler(this, [this] {
        m_timer->stop(); // no tick may come while this one runs
        cardsession::Reading reading;
        const QString refusal =
            cardsession::poll(m_card, m_channelCount, m_dac0Step, m_dac1Step, reading);
        if (!refusal.isEmpty())
            reportRefusal(refusal);
        // With 8 channels the second group is not touched.
        for (int k = 0; k < reading.channels; ++k)
            showText(channelEdit(k), floatToText(reading.volts[k]));
        showText(m_ui->dac0EDIT, floatToText(reading.dac0));
        showText(m_ui->dac1EDIT, floatToText(reading.dac1));
        emit polled(reading);
        m_timer->start();
    });
}

void TMainFomr::showLogState()
{
    if (m_log.isOpen()) {
        m_logButton->setText(tr("Stop &Log"));
        m_logButton->setToolTip(tr("Stop logging (Alt+L)"));
        const QString name = QFileInfo(m_log.name()).fileName();
        m_logStatus->setText(m_logStatus->fontMetrics().elidedText(tr("Logging to %1").arg(name),
                                                                   Qt::ElideMiddle, 168));
        m_logStatus->setToolTip(m_log.name());
        m_logStatus->show();
    } else {
        m_logButton->setText(tr("&Log..."));
        m_logButton->setToolTip(tr("Log every poll to a CSV file (Alt+L)"));
        m_logStatus->clear();
        m_logStatus->setToolTip(QString());
        m_logStatus->hide();
    }
}

TChartForm *TMainFomr::chartForm() const
{
    return static_cast<TChartForm *>(m_chartForm);
}

ChartWindows &TMainFomr::chartWindows()
{
    if (!m_chartWindows) {
        QString error;
        m_chartWindows = chartwindows::load(error);
        if (!m_chartWindows)
            throw HandlerError(error);
    }
    return *m_chartWindows;
}

void TMainFomr::ChartButtonClick()
{
    runHandler(this, [this] {
        if (!m_chartForm) {
            // It starts with the polls so far, and from now on is fed by every poll, whether it
            // is shown or not.
            ChartWindows &windows = chartWindows();
            QWidget *form = windows.newChartForm(this);
            windows.addReadings(form, m_history.readings());
            connect(this, &TMainFomr::polled, form,
                    [&windows, form](const cardsession::Reading &reading) {
                        windows.addReading(form, reading);
                    });
            m_chartForm = form;
        }
        if (!m_chartForm->isVisible())
            placeBeside(m_chartForm, m_chartForm->size().expandedTo(TChartForm::DefaultSize),
                        m_chartForm->minimumSizeHint().expandedTo(TChartForm::SmallestSize));
        m_chartForm->show();
        m_chartForm->raise();
        m_chartForm->activateWindow();
    });
}

void TMainFomr::CheckButtonClick()
{
    auto *dialog = new QFileDialog(this, tr("Choose the plan to check the card against"), QString(),
                                   tr("VX-8212 settings (*.vx8212);;All files (*)"));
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
    runHandler(this, [this, &planFile] {
        QString error;
        const std::optional<uint16_t> base = cardsession::baseAddress(m_ui->Addr->text(), error);
        if (!base)
            throw HandlerError(error);
        const auto plan = readSettingsFile(planFile);
        if (const auto *message = std::get_if<QString>(&plan))
            throw HandlerError(*message);

        // One read, here in the event handler, so it falls between two polls, never inside one.
        const plancheck::Report report = plancheck::check(std::get<CardSettings>(plan), *base);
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
        if (!report.refusal.isEmpty() && !m_portErrorReported) {
            m_portErrorReported = true;
            showPortState();
        }
    });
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

void TMainFomr::LogButtonClick()
{
    if (m_log.isOpen()) {
        stopLogging();
        return;
    }
    auto *dialog = new QFileDialog(this, tr("Choose the file to log the readings to"), QString(),
                                   tr("Comma-separated values (*.csv);;All files (*)"));
    dialog->setObjectName(QStringLiteral("LogFileDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("csv"));
    dialog->selectFile(QStringLiteral("adsample-readings.csv"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this,
            [this](const QString &selected) { startLogging(fileio::savedAs(selected, "csv")); });
    dialog->open();
}

bool TMainFomr::startLogging(const QString &path)
{
    QString error;
    if (!m_log.open(path, error)) {
        m_log.close();
        showLogState();
        showStandardError(this, error);
        return false;
    }
    showLogState();
    return true;
}

void TMainFomr::stopLogging()
{
    m_log.close();
    showLogState();
}

void TMainFomr::logReading(const cardsession::Reading &reading)
{
    if (!m_log.isOpen())
        return;
    QString error;
    if (!m_log.append(reading, error)) {
        // What was written stays; logging ends with one message.
        stopLogging();
        showStandardError(this, error);
    }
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
    if (m_pollAfterSelfTest)
        m_pollAfterSelfTest = false;
}

TSelfTestForm *TMainFomr::selfTestForm() const
{
    return static_cast<TSelfTestForm *>(m_selfTestForm.data());
}

void TMainFomr::openSelfTest()
{
    runHandler(this, [this] {
        if (selfTestForm() && selfTestForm()->isRunning()) {
            m_selfTestForm->raise();
            m_selfTestForm->activateWindow();
            return;
        }
        QString error;
        const std::optional<uint16_t> base = cardsession::baseAddress(m_ui->Addr->text(), error);
        if (!base)
            throw HandlerError(error);
        ChartWindows &windows = chartWindows();
        // The window states the ranges it will drive: one read of the configuration register,
        // here in the event handler, between two polls.
        vx8212f::Card card(*base);
        card.ReadConfiguration();
        if (const QString refusal = portlayer::error(); !refusal.isEmpty())
            reportRefusal(refusal);
        if (m_selfTestForm)
            m_selfTestForm->close();
        m_selfTestForm = windows.newSelfTestForm(
            card, this,
            [this] {
                m_pollAfterSelfTest = m_timer->isActive();
                m_timer->stop();
            },
            [this] {
                const bool poll = m_pollAfterSelfTest.value_or(false);
                m_pollAfterSelfTest.reset();
                if (poll)
                    m_timer->start();
            });
        // Not narrowed to fit beside this one: the chart would lose its labels.
        placeBeside(m_selfTestForm, m_selfTestForm->size(), m_selfTestForm->size());
        m_selfTestForm->show();
        m_selfTestForm->raise();
        m_selfTestForm->activateWindow();
    });
}
