#pragma once

#include "controltypes.h"

#include "thelpform.h"
#include "tpciform.h"
#include "ttechform.h"

#include <QAbstractButton>
#include <QLabel>
#include <QList>
#include <QListWidget>
#include <QObject>
#include <QPointer>
#include <functional>

class QTimer;

// Text of one installed card, asked for by its index.
using TPCIEvent = std::function<QString(QObject *Sender, qint32 CardIndex)>;
// Text of one channel in a calibration pass; the handler clears ItsAllBad when its channel's
// reading shows that the card answers. ItsAllBad is shared by all channels of one pass.
using TCalibEvent = std::function<QString(QObject *Sender, quint8 Channel, bool &ItsAllBad)>;

// One calibration entry of the host: a list with one line per channel, the button that runs
// the calibration and a control that every pass hides. The controls stay the host's; one that
// has been destroyed is passed over.
struct TCalibEntry
{
    QPointer<QListWidget> ResultList;
    QPointer<QAbstractButton> RunButton;
    QPointer<QWidget> HideControl;
};

// Gives a button its click handler in place of the one it had; the button is the Sender.
void setButtonOnClick(QAbstractButton *button, TNotifyEvent handler);
TNotifyEvent buttonOnClick(const QAbstractButton *button);

// The help text for the names and options given, as rich text; the names are escaped.
QByteArray buildHelpRtf(const QString &companyName, const QString &cardName, bool series,
                        bool multiPort, bool cardListing);

// Gives a card setup window its title line, help window, technical-support window and, when the
// host supplies card texts, the installed-cards window, all built at the first idle moment and
// owned by the window the supporter sits on. Also runs calibration passes for a host that
// registers calibration entries, on the same 100 ms timer that shows the help window.
class TSetupSupporter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString CompanyName READ CompanyName WRITE setCompanyName)
    Q_PROPERTY(QString CardNameA READ CardNameA WRITE setCardNameA)
    Q_PROPERTY(QString CardNameB READ CardNameB WRITE setCardNameB)
    Q_PROPERTY(bool UseCardNameB READ UseCardNameB WRITE setUseCardNameB)
    Q_PROPERTY(QString CallHow READ CallHow WRITE setCallHow)
    Q_PROPERTY(bool MultiPort READ MultiPort WRITE setMultiPort)
    Q_PROPERTY(quint8 Channels READ Channels WRITE setChannels)
    Q_PROPERTY(bool ChangeButtons READ ChangeButtons WRITE setChangeButtons)
    Q_PROPERTY(bool bSeries READ bSeries WRITE setBSeries)

public:
    // owner: the window the supporter sits on; it owns every window the supporter builds.
    explicit TSetupSupporter(QObject *owner = nullptr);
    ~TSetupSupporter() override;

    QString CompanyName() const { return m_companyName; }
    void setCompanyName(const QString &name) { m_companyName = name; }
    QString CardNameA() const { return m_cardNameA; }
    void setCardNameA(const QString &name) { m_cardNameA = name; }
    QString CardNameB() const { return m_cardNameB; }
    void setCardNameB(const QString &name) { m_cardNameB = name; }
    bool UseCardNameB() const { return m_useCardNameB; }
    void setUseCardNameB(bool use) { m_useCardNameB = use; }
    QString CallHow() const { return m_callHow; }
    void setCallHow(const QString &callHow) { m_callHow = callHow; }
    bool MultiPort() const { return m_multiPort; }
    void setMultiPort(bool multiPort) { m_multiPort = multiPort; }
    quint8 Channels() const { return m_channels; }
    void setChannels(quint8 channels) { m_channels = channels; }
    bool ChangeButtons() const { return m_changeButtons; }
    void setChangeButtons(bool change) { m_changeButtons = change; }
    bool bSeries() const { return m_bSeries; }
    void setBSeries(bool series) { m_bSeries = series; }

    const TNotifyEvent &onBeginCalib() const { return m_onBeginCalib; }
    void setOnBeginCalib(TNotifyEvent handler);
    const TPCIEvent &onGetCardString() const { return m_onGetCardString; }
    void setOnGetCardString(TPCIEvent handler) { m_onGetCardString = std::move(handler); }
    const TCalibEvent &onGetCalibString() const { return m_onGetCalibString; }
    void setOnGetCalibString(TCalibEvent handler) { m_onGetCalibString = std::move(handler); }
    const TNotifyEvent &onStopButtonClick() const { return m_onStopButtonClick; }
    void setOnStopButtonClick(TNotifyEvent handler) { m_onStopButtonClick = std::move(handler); }
    const TNotifyEvent &onStartButtonClick() const { return m_onStartButtonClick; }
    void setOnStartButtonClick(TNotifyEvent handler) { m_onStartButtonClick = std::move(handler); }

    // The card name in use: CardNameB when UseCardNameB, else CardNameA.
    QString cardName() const { return m_useCardNameB ? m_cardNameB : m_cardNameA; }

    // Makes ApplicationIdle the application's idle event, to run once at the first idle moment.
    void installIdleHook();
    // The idle handler: unhooks itself, then builds the support windows.
    void ApplicationIdle(QObject *Sender, bool &Done);
    void BuildSupportWindows();
    // Shows the installed-cards window again (the list is not refreshed).
    void DisplayPCIClick(QObject *Sender);
    // Hides the window that holds the clicked Close button.
    void CloseButtonClick(QObject *Sender);
    // Runs timer 1 at 100 ms while the help window is due or a calibration run is active.
    void UpdateTimer();
    void TimerTick();

    // Calibration.
    bool Calibrating() const { return m_calibrating; }
    void SetCalibrating(bool value);
    void StopCalibration();
    void ShowChannelResult(quint8 Channel, const QString &Text);
    // The host's way to start a run: registers the entries (each result list is given one line
    // per channel if it has fewer), turns their buttons into Stop buttons when ChangeButtons is
    // set, and starts the passes.
    void StartCalibration(const QList<TCalibEntry> &entries);
    const QList<TCalibEntry> &CalibEntries() const { return m_calibEntries; }

    bool HelpPending() const { return m_helpPending; }
    QLabel *HeaderLabel() const { return m_headerLabel; }
    THelpForm *HelpForm() const { return m_helpForm; }
    TTechForm *TechForm() const { return m_techForm; }
    TPCIForm *PCIForm() const { return m_pciForm; }

    // The window the supporter sits on, or none.
    QWidget *mainWindow() const;

private:
    // The pieces BuildSupportWindows puts together, in its order.
    void buildHeaderLabel(QWidget *main);
    void buildHelpForm(QWidget *main, const QString &card);
    void buildTechForm(QWidget *main);
    void addDisplayPCIEntry(QWidget *main, const QString &card);
    void buildPCIForm(QWidget *main, const QString &card);
    // Asks the driver library for the count and the host for each card's text; true when
    // some card gave a text.
    bool listInstalledCards();
    void showTitle(const QString &card, bool found);
    void calibrationPass();

    QString m_companyName;
    QString m_cardNameA;
    QString m_cardNameB;
    bool m_useCardNameB = false;
    QString m_callHow;
    bool m_multiPort = false;
    quint8 m_channels = 8;
    bool m_changeButtons = true;
    bool m_bSeries = true;
    TNotifyEvent m_onBeginCalib;
    TPCIEvent m_onGetCardString;
    TCalibEvent m_onGetCalibString;
    TNotifyEvent m_onStopButtonClick;
    TNotifyEvent m_onStartButtonClick;

    bool m_helpPending = false;
    bool m_calibrating = false;
    bool m_reportingError = false; // an error box of a tick is open: later ticks wait for it
    QTimer *m_timer = nullptr;
    QPointer<QLabel> m_headerLabel;
    QPointer<TPCIForm> m_pciForm;
    QPointer<THelpForm> m_helpForm;
    QPointer<TTechForm> m_techForm;
    QList<TCalibEntry> m_calibEntries;
};
