#pragma once

#include "cardsession.h"
#include "samplesession.h"
#include "tupdown.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class ChartWindows;
class TPlanCheckForm;
class QLineEdit;
class QTimer;

namespace Ui {
class TMainFomr;
}

// The sample window: type the card's base address, press Begin, and every analog input is
// shown in volts once a second while the two up/down controls set the two analog outputs. The
// card, its polls, the log and the readings are the session's (SampleSession); the window's
// handlers ask it, and the window, the chart, the log button and the self-test window show
// what it announces.
class TMainFomr : public QWidget
{
    Q_OBJECT

public:
    explicit TMainFomr(QWidget *parent = nullptr);
    ~TMainFomr() override;

    // The card the window polls: its base address and configuration as the latest Begin set
    // and read them.
    const cardsession::Configuration &card() const { return m_session->configuration(); }
    // Number of inputs polled (16 or 8, 0 before the first Begin) and the DAC step counts.
    int channelCount() const { return m_session->channelCount(); }
    double dac0Step() const { return m_session->dacStep(0); }
    double dac1Step() const { return m_session->dacStep(1); }
    // The volts the polls last wrote to each DAC of the card, none for one not written since
    // Begin (or since a self-test of the card drove it).
    const cardsession::Outputs &outputs() const { return m_session->outputs(); }

    SampleSession *session() const { return m_session; }
    QTimer *timer() const { return m_session->timer(); }
    QLineEdit *channelEdit(int channel) const;

    // Logging of every poll to a CSV file. The Log button asks for the file; this starts
    // logging to the one given, replacing it. False, with the reason in error, when it cannot.
    bool startLogging(const QString &path, QString &error);
    void stopLogging();
    bool isLogging() const;

    // The chart window, once the Chart button has opened it.
    QWidget *chartForm() const { return m_chartForm; }

    // The card check. The Check button asks for a settings file; this compares the card at the
    // address in the address edit with the one given and shows the result in its own window, or
    // the reason it cannot. It reads the card once and changes nothing of the polling.
    void checkAgainstPlan(const QString &planFile);
    // The window of the latest check while it is open.
    TPlanCheckForm *planCheckForm() const;

    // The self-test window for the card at the address in the address edit, opened by the
    // Self-test button; the polls stop while it runs and resume afterwards if they were on.
    void openSelfTest();
    QDialog *selfTestForm() const { return m_selfTestForm; }

public slots:
    void FormActivate();
    void BeginBTNClick();
    void Timer1Timer();
    void dac0SpinClick(TUpDown::TUDBtnType button);
    void dac1SPINClick(TUpDown::TUDBtnType button);
    void StopClick();

signals:
    // After each complete poll has been shown, with what it read and wrote.
    void polled(const cardsession::Reading &reading);

protected:
    void changeEvent(QEvent *event) override;

private:
    void keepOnScreen();
    void ChartButtonClick();
    // The chart windows' module, loaded on first use; none, after the error box, when it cannot be.
    ChartWindows *chartWindows();
    void CheckButtonClick();
    // Places a second window beside this one, where both can be seen.
    void placeBeside(QWidget *second, const QSize &wanted, const QSize &smallest);

    // Marks the window and shows the port library's refusal, after which the session has
    // stopped polling; the handler that met it returns.
    void reportRefusal(const QString &refusal);
    void showBegun();
    void showReading(const cardsession::Reading &reading);
    void showPortState();
    // The base address typed into the address edit, or none, with the reason in error.
    std::optional<uint16_t> typedBase(QString &error) const;

    class FieldNames;
    void nameFieldsForScreenReaders();

    std::unique_ptr<Ui::TMainFomr> m_ui;
    std::unique_ptr<FieldNames> m_fieldNames; // the fields' names, once a screen reader is there
    SampleSession *m_session;
    ChartWindows *m_chartWindows = nullptr; // the module of the chart windows, once loaded
    QWidget *m_chartForm = nullptr;
    QPointer<TPlanCheckForm> m_planCheckForm;
    QPointer<QDialog> m_selfTestForm;
    bool m_activated = false;
};
