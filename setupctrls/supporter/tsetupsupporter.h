#pragma once

#include "carddriver.h"
#include "componentmodel/controltypes.h"
#include "supporter/calibrationrunner.h"
#include "supporter/cardlisting.h"

#include "supporter/thelpform.h"
#include "supporter/tpciform.h"
#include "supporter/ttechform.h"

#include <QLabel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QTimer;

// Text of one installed card, asked for by its index.
using TPCIEvent = std::function<QString(QObject *Sender, qint32 CardIndex)>;

// Gives a card setup window its title line, help window, technical-support window and, when the
// host supplies card texts, the installed-cards listing (a CardListing), all built at the first
// idle moment and owned by the window the supporter sits on. Its 100 ms timer shows the help
// window once and runs the passes of its CalibrationRunner for a host that registers calibration
// entries.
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
    quint8 Channels() const { return m_calibration->Channels(); }
    void setChannels(quint8 channels) { m_calibration->setChannels(channels); }
    bool ChangeButtons() const { return m_calibration->ChangeButtons(); }
    void setChangeButtons(bool change) { m_calibration->setChangeButtons(change); }
    bool bSeries() const { return m_bSeries; }
    void setBSeries(bool series) { m_bSeries = series; }

    const TNotifyEvent &onBeginCalib() const { return m_calibration->onBeginCalib(); }
    void setOnBeginCalib(TNotifyEvent handler);
    const TPCIEvent &onGetCardString() const { return m_onGetCardString; }
    void setOnGetCardString(TPCIEvent handler) { m_onGetCardString = std::move(handler); }
    const TCalibEvent &onGetCalibString() const { return m_calibration->onGetCalibString(); }
    void setOnGetCalibString(TCalibEvent handler)
    {
        m_calibration->setOnGetCalibString(std::move(handler));
    }
    const TNotifyEvent &onStopButtonClick() const { return m_calibration->onStopButtonClick(); }
    void setOnStopButtonClick(TNotifyEvent handler)
    {
        m_calibration->setOnStopButtonClick(std::move(handler));
    }
    const TNotifyEvent &onStartButtonClick() const { return m_calibration->onStartButtonClick(); }
    void setOnStartButtonClick(TNotifyEvent handler)
    {
        m_calibration->setOnStartButtonClick(std::move(handler));
    }

    // Where the installed-cards listing gets its count: the maker's driver library unless the
    // host gives another. Asked only when card texts are supplied.
    LLHALVOR::CardDriver *cardDriver() const { return m_cardListing->driver(); }
    void setCardDriver(std::unique_ptr<LLHALVOR::CardDriver> driver)
    {
        m_cardListing->setDriver(std::move(driver));
    }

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

    // Calibration, run by the supporter's CalibrationRunner on the supporter's timer.
    bool Calibrating() const { return m_calibration->Calibrating(); }
    void SetCalibrating(bool value) { m_calibration->SetCalibrating(value); }
    void StopCalibration() { m_calibration->StopCalibration(); }
    bool ShowChannelResult(quint8 Channel, const QString &Text, QString &error)
    {
        return m_calibration->ShowChannelResult(Channel, Text, error);
    }
    // The host's way to start a run: registers the entries (each result list is given one line
    // per channel if it has fewer), turns their buttons into Stop buttons when ChangeButtons is
    // set, and starts the passes.
    void StartCalibration(const QList<TCalibEntry> &entries)
    {
        m_calibration->StartCalibration(entries);
    }
    const QList<TCalibEntry> &CalibEntries() const { return m_calibration->CalibEntries(); }
    CalibrationRunner *calibration() const { return m_calibration; }
    CardListing *cardListing() const { return m_cardListing; }

    bool HelpPending() const { return m_helpPending; }
    QLabel *HeaderLabel() const { return m_headerLabel; }
    THelpForm *HelpForm() const { return m_helpForm; }
    TTechForm *TechForm() const { return m_techForm; }
    TPCIForm *PCIForm() const { return m_cardListing->form(); }

    // The window the supporter sits on, or none.
    QWidget *mainWindow() const;

private:
    // The pieces BuildSupportWindows puts together, in its order.
    void buildHeaderLabel(QWidget *main);
    void buildHelpForm(QWidget *main, const QString &card);
    void buildTechForm(QWidget *main);
    void showTitle(const QString &card, bool found);

    QString m_companyName;
    QString m_cardNameA;
    QString m_cardNameB;
    bool m_useCardNameB = false;
    QString m_callHow;
    bool m_multiPort = false;
    bool m_bSeries = true;
    TPCIEvent m_onGetCardString;

    bool m_helpPending = false;
    bool m_reportingError = false; // an error box of a tick is open: later ticks wait for it
    QTimer *m_timer = nullptr;
    QPointer<QLabel> m_headerLabel;
    QPointer<THelpForm> m_helpForm;
    QPointer<TTechForm> m_techForm;
    CardListing *m_cardListing = nullptr;       // a child of the supporter
    CalibrationRunner *m_calibration = nullptr; // a child of the supporter
};
