/*
 * Writes channel texts into result lists pass by pass and switches the entries' buttons between
 * Start and Stop. StartCalibration stores the entries and raises the running flag; the runner's
 * driver then calls runPass, which hands each channel's text to ShowChannelResult. StopCalibration
 * restores the buttons and lowers the flag. Host handlers and message boxes can destroy the
 * runner, so a pass checks a guarded pointer after them.
 */
#include "supporter/calibrationrunner.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>

namespace {

// The click handler a button holds, kept as a child of the button.
class ClickBinding : public QObject
{
public:
    explicit ClickBinding(QAbstractButton *button)
        : QObject(button)
    {
        setObjectName(QStringLiteral("ClickBinding"));
        connect(button, &QAbstractButton::clicked, this, [this, button] {
            const TNotifyEvent handler = m_handler; // a handler may give the button a new one
            if (handler)
                handler(button);
        });
    }

    TNotifyEvent m_handler;
};

// ClickBinding has no meta-object of its own, so a search by type alone would accept any child
// object; the name set in its constructor picks it out. Null means the button has not been given a
// handler yet.
ClickBinding *bindingOf(const QAbstractButton *button)
{
    return button->findChild<ClickBinding *>(QStringLiteral("ClickBinding"),
                                             Qt::FindDirectChildrenOnly);
}

// A question kept above every window and brought to the front.
QMessageBox::StandardButton ask(QMessageBox::Icon icon, const QString &caption, const QString &text,
                                QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, caption, text, buttons);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setDefaultButton(defaultButton);
    // Escape counts as Ok on a box whose default is Ok and as Cancel otherwise, so dismissing the
    // failure question ends the run.
    box.setEscapeButton(defaultButton == QMessageBox::Ok ? QMessageBox::Ok : QMessageBox::Cancel);
    box.show();
    box.raise();
    box.activateWindow();
    return QMessageBox::StandardButton(box.exec());
}

} // namespace

void setButtonOnClick(QAbstractButton *button, TNotifyEvent handler)
{
    if (!button)
        return;
    ClickBinding *binding = bindingOf(button);
    if (!binding)
        binding = new ClickBinding(button);
    // The one binding is reused, so a new handler replaces the old one instead of being called
    // beside it.
    binding->m_handler = std::move(handler);
}

CalibrationRunner::CalibrationRunner(QObject *sender)
    : QObject(sender)
    , m_sender(sender)
{
}

void CalibrationRunner::SetCalibrating(bool value)
{
    if (value == m_calibrating)
        return;
    // Stored before the signal, so a listener that reads Calibrating() sees the new value.
    m_calibrating = value;
    emit calibratingChanged(value);
}

void CalibrationRunner::StopCalibration()
{
    if (m_changeButtons) {
        for (const TCalibEntry &entry : std::as_const(m_calibEntries)) {
            if (!entry.RunButton)
                continue;
            setButtonOnClick(entry.RunButton, m_onStartButtonClick);
            entry.RunButton->setText(QStringLiteral("Start"));
        }
    }
    // Comes last, so listeners to calibratingChanged find the buttons already back at Start.
    SetCalibrating(false);
}

bool CalibrationRunner::ShowChannelResult(quint8 Channel, const QString &Text, QString &error)
{
    const QString line = QStringLiteral("Channel %1\t%2").arg(Channel).arg(Text);
    for (const TCalibEntry &entry : std::as_const(m_calibEntries)) {
        if (!entry.ResultList)
            continue;
        // The channel number is the zero-based row: channel 3 writes to the fourth line. Lists
        // handled before a failing one keep their new text.
        QListWidgetItem *item = entry.ResultList->item(Channel);
        if (!item) {
            error = QStringLiteral("List index out of bounds (%1)").arg(Channel);
            return false;
        }
        item->setText(line);
    }
    return true;
}

void CalibrationRunner::StartCalibration(const QList<TCalibEntry> &entries)
{
    m_calibEntries = entries;
    for (const TCalibEntry &entry : std::as_const(m_calibEntries)) {
        if (entry.ResultList) {
            // A list with 5 lines and 8 channels gains lines for channels 5, 6 and 7; surplus
            // lines in a longer list are left alone.
            for (int channel = entry.ResultList->count(); channel < m_channels; ++channel)
                entry.ResultList->addItem(QStringLiteral("Channel %1\t").arg(channel));
        }
        if (m_changeButtons && entry.RunButton) {
            // The running entry's button stops the run: through the host's handler when it has
            // one, else directly. A button that outlives the runner does nothing.
            setButtonOnClick(entry.RunButton, [self = QPointer(this)](QObject *Sender) {
                if (!self)
                    return;
                if (self->m_onStopButtonClick)
                    self->m_onStopButtonClick(Sender);
                else
                    self->StopCalibration();
            });
            entry.RunButton->setText(QStringLiteral("Stop"));
        }
    }
    SetCalibrating(true);
}

bool CalibrationRunner::runPass(QString &error)
{
    QPointer<CalibrationRunner> self(this);

    if (m_onBeginCalib)
        m_onBeginCalib(eventSender());
    // A runner destroyed by its host is no error: the pass returns true and touches no member
    // again.
    if (!self)
        return true;

    if (!m_onGetCalibString) {
        // Lowered before the box opens, because the box runs its own event loop, in which a tick
        // could otherwise start another pass.
        SetCalibrating(false);
        ask(QMessageBox::Warning, QStringLiteral("OnGetCalibString Not Assigned"),
            QStringLiteral("Error: calibration begun, but OnGetCalibString isn't assigned."),
            QMessageBox::Ok, QMessageBox::Ok);
        // The flag is already down here; this call is needed to give the buttons their Start state
        // back.
        if (self)
            StopCalibration();
        return true;
    }

    for (const TCalibEntry &entry : std::as_const(m_calibEntries)) {
        if (entry.HideControl)
            entry.HideControl->hide();
    }

    // The same variable goes by reference to each channel in turn, so it carries over from one
    // call to the next: if channel 2 clears it and no later channel sets it, the failure question
    // is skipped.
    bool itsAllBad = true;
    for (int channel = 0; channel < m_channels; ++channel) {
        const QString text = m_onGetCalibString(eventSender(), quint8(channel), itsAllBad);
        if (!self)
            return true;
        if (!ShowChannelResult(quint8(channel), text, error))
            return false;
    }

    if (itsAllBad) {
        SetCalibrating(false); // no pass may start while the question is open
        const auto answer =
            ask(QMessageBox::Warning, QStringLiteral("Total A/D failure"),
                QStringLiteral("Total A/D failure. The card may not be installed, or it may be "
                               "installed at a different base address."),
                QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Cancel);
        if (!self)
            return true;
        // Retry only raises the flag again: the buttons still say Stop, and the next pass comes
        // from the driver's next tick.
        if (answer == QMessageBox::Retry)
            SetCalibrating(true);
        else
            StopCalibration();
    }
    return true;
}
