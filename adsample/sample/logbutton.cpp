/*
 * A button that switches logging on and off, with the open or closed state of m_log as its only
 * record of which it is. Each change of that state is followed by showState(), which sets the
 * button and the status line to match. A click either stops the log or opens a file dialog, whose
 * answer arrives later and leads to startLogging(). Polls come in through logReading(), which ends
 * the log at the first failed write.
 */
#include "logbutton.h"

#include "errorbox.h"
#include "filedialog.h"
#include "userfile.h"

#include <QFileInfo>
#include <QLabel>

TLogButton::TLogButton(QWidget *parent)
    : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, [this] {
        if (isLogging())
            stopLogging();
        else
            askForFile();
    });
}

void TLogButton::setStatusLine(QLabel *line)
{
    // Only the pointer is kept, so the label must live as long as the button may update it; null
    // means no status line.
    m_statusLine = line;
    showState();
}

void TLogButton::askForFile()
{
    auto *dialog =
        new startup::FileDialog(window(), tr("Choose the file to log the readings to"), QString(),
                                tr("Comma-separated values (*.csv);;All files (*)"));
    dialog->setObjectName(QStringLiteral("LogFileDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("csv"));
    dialog->selectFile(QStringLiteral("adsample-readings.csv"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this,
            [this](const QString &selected) { startLogging(fileio::savedAs(selected, "csv")); });
    // Returns at once, so polls can go on while the dialog is shown. A dismissed dialog emits no
    // fileSelected and changes nothing; either way it deletes itself on closing.
    dialog->open();
}

bool TLogButton::startLogging(const QString &path)
{
    QString error;
    if (!m_log.open(path, error)) {
        // A header that could not be written leaves the log open, and without this close
        // isLogging() would stay true.
        m_log.close();
        showState();
        startup::showErrorBox(window(), error, startup::ErrorBoxWait::No);
        return false;
    }
    showState();
    return true;
}

void TLogButton::stopLogging()
{
    m_log.close();
    showState();
}

void TLogButton::logReading(const cardsession::Reading &reading)
{
    if (!m_log.isOpen())
        return;
    QString error;
    if (!m_log.append(reading, error)) {
        // Stopped before the message is shown, so that a poll arriving meanwhile finds the log
        // closed and raises no second message.
        stopLogging();
        startup::showErrorBox(window(), error, startup::ErrorBoxWait::No);
    }
}

void TLogButton::showState()
{
    if (m_log.isOpen()) {
        setText(tr("Stop &Log"));
        setToolTip(tr("Stop logging (Alt+L)"));
    } else {
        setText(tr("&Log..."));
        setToolTip(tr("Log every poll to a CSV file (Alt+L)"));
    }
    if (!m_statusLine)
        return;
    if (m_log.isOpen()) {
        const QString name = QFileInfo(m_log.name()).fileName();
        // The text is cut to the label's width at this moment and is not refitted until the next
        // call. The middle is dropped, which keeps the end of the name, and the tool tip has the
        // full path.
        m_statusLine->setText(m_statusLine->fontMetrics().elidedText(
            tr("Logging to %1").arg(name), Qt::ElideMiddle, m_statusLine->width()));
        m_statusLine->setToolTip(m_log.name());
        m_statusLine->show();
    } else {
        m_statusLine->clear();
        m_statusLine->setToolTip(QString());
        m_statusLine->hide();
    }
}
