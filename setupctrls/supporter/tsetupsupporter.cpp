#include "supporter/tsetupsupporter.h"

#include "componentmodel/anchors.h"
#include "formats/helptext.h"
#include "formats/rtfreader.h"
#include "supporter/displayfont.h"
#include "supporter/idlehook.h"
#include "supporter/thelpform.h"
#include "supporter/ttechform.h"

#include "errorbox.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

using namespace SetupCtrls;

namespace {

constexpr int TimerPeriodMs = 100;

// The client area of a window: for a main window with a central widget, that widget.
QWidget *clientArea(QWidget *window)
{
    if (auto *main = qobject_cast<QMainWindow *>(window); main && main->centralWidget())
        return main->centralWidget();
    return window;
}

} // namespace

TSetupSupporter::TSetupSupporter(QObject *owner)
    : QObject(owner)
    , m_timer(new QTimer(this))
    , m_cardListing(new CardListing(std::make_unique<LLHALVOR::LibraryCardDriver>(), this))
    , m_calibration(new CalibrationRunner(this))
{
    m_timer->setObjectName(QStringLiteral("SupporterTimer"));
    m_timer->setInterval(TimerPeriodMs);
    connect(m_timer, &QTimer::timeout, this, &TSetupSupporter::TimerTick);
    connect(m_calibration, &CalibrationRunner::calibratingChanged, this,
            &TSetupSupporter::UpdateTimer);
}

TSetupSupporter::~TSetupSupporter()
{
    m_helpPending = false;
    m_calibration->SetCalibrating(false);
    UpdateTimer();
}

void TSetupSupporter::setOnBeginCalib(TNotifyEvent handler)
{
    m_calibration->setOnBeginCalib(std::move(handler));
    UpdateTimer();
}

QWidget *TSetupSupporter::mainWindow() const
{
    auto *owner = qobject_cast<QWidget *>(parent());
    return owner ? owner->window() : nullptr;
}

void TSetupSupporter::installIdleHook()
{
    setApplicationOnIdle(this,
                         [this](QObject *Sender, bool &Done) { ApplicationIdle(Sender, Done); });
}

void TSetupSupporter::ApplicationIdle(QObject *, bool &)
{
    // Unhooked first, so a message loop nested in the build cannot run it again.
    clearApplicationOnIdle();
    BuildSupportWindows();
}

void TSetupSupporter::BuildSupportWindows()
{
    QWidget *main = mainWindow();
    if (!main)
        return; // the windows need an owner; without one there is nothing to build on
    const QString card = cardName(); // taken once for every title, caption and text

    buildHeaderLabel(main);
    buildHelpForm(main, card);
    buildTechForm(main);
    // The installed-cards listing only for a host that supplies card texts; without one the
    // driver library is never touched and the title reads as found.
    bool found = true;
    if (m_onGetCardString) {
        found = m_cardListing->build(
            main, card, [this](qint32 CardIndex) { return m_onGetCardString(this, CardIndex); });
    }
    showTitle(card, found);

    // The help window follows on the first tick.
    m_helpPending = true;
    UpdateTimer();
}

void TSetupSupporter::buildHeaderLabel(QWidget *main)
{
    QWidget *area = clientArea(main);
    auto *header = new QLabel(area);
    m_headerLabel = header;
    header->setObjectName(QStringLiteral("HeaderLabel"));
    header->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    header->setFont(unhinted(QFont(QStringLiteral("Tahoma"), 18, QFont::Bold)));
    QPalette black = header->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    header->setPalette(black);
    header->setGeometry(0, 0, area->width(), header->sizeHint().height());
    AnchorKeeper::setAnchors(header, akLeft | akTop | akRight);
    header->raise();
    header->show();
}

void TSetupSupporter::buildHelpForm(QWidget *main, const QString &card)
{
    auto *help = new THelpForm(main);
    m_helpForm = help;
    // Grown for large screens.
    const QScreen *screen = main->screen();
    const QSize screenSize = screen ? screen->size() : QSize();
    help->resize(THelpForm::scaledClientSize(help->size(), screenSize));
    readRtf(buildHelpRtf(m_companyName, card, m_bSeries, m_multiPort, bool(m_onGetCardString)),
            help->HelpRich()->document());
    help->HelpRich()->moveCursor(QTextCursor::Start); // the reader opens at the title line
}

void TSetupSupporter::buildTechForm(QWidget *main)
{
    auto *tech = new TTechForm(main);
    m_techForm = tech;
    tech->setSupportText(TTechForm::supportText(m_companyName, m_callHow));
    connect(tech->CloseButton(), &QPushButton::clicked, this,
            [this, button = tech->CloseButton()] { CloseButtonClick(button); });
}

void TSetupSupporter::showTitle(const QString &card, bool found)
{
    const QString series = m_bSeries ? QStringLiteral(" Series") : QString();
    if (found) {
        m_headerLabel->setText(card + series + QStringLiteral(" Settings Program"));
    } else {
        m_headerLabel->setText(QStringLiteral("No ") + card +
                               (m_bSeries ? QStringLiteral(" Series Card") : QString()) +
                               QStringLiteral(" Found"));
    }
    QWidget *area = m_headerLabel->parentWidget();
    m_headerLabel->setGeometry(0, 0, area->width(), m_headerLabel->sizeHint().height());
    AnchorKeeper::setAnchors(m_headerLabel, akLeft | akTop | akRight);
}

void TSetupSupporter::DisplayPCIClick(QObject *)
{
    m_cardListing->showForm();
}

void TSetupSupporter::CloseButtonClick(QObject *Sender)
{
    if (auto *button = qobject_cast<QWidget *>(Sender))
        button->window()->hide();
}

void TSetupSupporter::UpdateTimer()
{
    m_timer->stop();
    if (m_helpPending || m_calibration->Calibrating())
        m_timer->start(TimerPeriodMs);
}

void TSetupSupporter::TimerTick()
{
    // A tick that comes while an error box of an earlier tick is open waits for the user: the
    // timer keeps running under the box, and every tick would open another one.
    if (m_reportingError)
        return;
    // The help window waits, too, for a dialog or message box that is open (a settings file
    // that could not be opened at start is told first): one window at a time asks for the
    // user, and the help window does not come up over the box.
    if (m_helpPending && QApplication::activeModalWidget())
        return;
    std::function<bool(QString &)> work;
    if (m_helpPending) {
        work = [this](QString &) {
            if (m_helpForm)
                m_helpForm->show();
            m_helpPending = false;
            UpdateTimer();
            return true;
        };
    } else {
        work = [this](QString &error) { return m_calibration->runPass(error); };
    }
    QPointer<TSetupSupporter> self(this);
    QString error;
    if (windowhelpers::runCatchingErrors(work, error))
        return;
    m_reportingError = true;
    windowhelpers::showErrorBox(nullptr, error, windowhelpers::ErrorBoxWait::UntilClosed);
    if (self) // the box runs the event loop: the window may have been closed meanwhile
        m_reportingError = false;
}
