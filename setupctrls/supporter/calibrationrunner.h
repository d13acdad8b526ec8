#pragma once

#include "componentmodel/controltypes.h"

#include <QAbstractButton>
#include <QList>
#include <QListWidget>
#include <QObject>
#include <QPointer>
#include <functional>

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

// A calibration run for the red circles of a card setup window: each pass asks the host for
// one text per analog input channel and writes it into the result list of every registered
// entry; when no channel gave a sensible reading the run stops and the user is asked whether to
// try again. The runner has no timer: whoever carries it runs a pass on each of its ticks while
// Calibrating() is true, and learns of every change of it through calibratingChanged.
class CalibrationRunner : public QObject
{
    Q_OBJECT

public:
    // sender: the object the events name as their Sender, which also owns the runner; without
    // one the runner itself is the Sender.
    explicit CalibrationRunner(QObject *sender = nullptr);

    quint8 Channels() const { return m_channels; }
    void setChannels(quint8 channels) { m_channels = channels; }
    bool ChangeButtons() const { return m_changeButtons; }
    void setChangeButtons(bool change) { m_changeButtons = change; }

    const TNotifyEvent &onBeginCalib() const { return m_onBeginCalib; }
    void setOnBeginCalib(TNotifyEvent handler) { m_onBeginCalib = std::move(handler); }
    const TCalibEvent &onGetCalibString() const { return m_onGetCalibString; }
    void setOnGetCalibString(TCalibEvent handler) { m_onGetCalibString = std::move(handler); }
    const TNotifyEvent &onStopButtonClick() const { return m_onStopButtonClick; }
    void setOnStopButtonClick(TNotifyEvent handler) { m_onStopButtonClick = std::move(handler); }
    const TNotifyEvent &onStartButtonClick() const { return m_onStartButtonClick; }
    void setOnStartButtonClick(TNotifyEvent handler) { m_onStartButtonClick = std::move(handler); }

    bool Calibrating() const { return m_calibrating; }
    // Stores a changed value and signals it; an equal value does nothing.
    void SetCalibrating(bool value);
    // Gives every entry's button back its Start caption and the host's start handler (when
    // ChangeButtons), then ends the run.
    void StopCalibration();
    // Line Channel of every entry's result list becomes "Channel <n>", a tab and Text; a list
    // without that line is an error: false, with the message in error.
    bool ShowChannelResult(quint8 Channel, const QString &Text, QString &error);
    // The host's way to start a run: registers the entries (each result list is given one line
    // per channel if it has fewer), turns their buttons into Stop buttons when ChangeButtons is
    // set, and starts the passes.
    void StartCalibration(const QList<TCalibEntry> &entries);
    const QList<TCalibEntry> &CalibEntries() const { return m_calibEntries; }

    // One pass: the begin event, every channel's text into every entry, and the question when
    // no channel answered. A result list without the channel's line ends the pass there: false,
    // with the message in error. An error a handler of the host raises ends it too, and reaches
    // the caller.
    bool runPass(QString &error);

signals:
    void calibratingChanged(bool calibrating);

private:
    QObject *eventSender() { return m_sender ? m_sender.data() : this; }

    QPointer<QObject> m_sender;
    quint8 m_channels = 8;
    bool m_changeButtons = true;
    TNotifyEvent m_onBeginCalib;
    TCalibEvent m_onGetCalibString;
    TNotifyEvent m_onStopButtonClick;
    TNotifyEvent m_onStartButtonClick;
    bool m_calibrating = false;
    QList<TCalibEntry> m_calibEntries;
};
