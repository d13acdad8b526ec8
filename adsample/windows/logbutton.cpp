/*
 * Makes one button the start and stop switch of the session's CSV log. The button keeps no logging
 * state of its own: a click asks the session, then either stops the log or opens a file dialog
 * whose choice goes to startLogging. The caption and status line are set in showState, which
 * setSession runs once and the session's loggingChanged signal runs afterwards. setSession must
 * therefore come before a log is started or stopped.
 */
#include "logbutton.h"

#include "errorbox.h"
#include "filedialog.h"
#include "samplesession.h"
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

void TLogButton::setSession(SampleSession *session, QLabel *statusLine)
{
    m_session = session;
    m_statusLine = statusLine;
    connect(session, &SampleSession::loggingChanged, this, &TLogButton::showState);
    connect(session, &SampleSession::loggingFailed, this, [this](const QString &error) {
        windowhelpers::showErrorBox(window(), error, windowhelpers::ErrorBoxWait::No);
    });
    // Brings the button in line at once with a session that may already be logging.
    showState();
}

bool TLogButton::isLogging() const
{
    // Before setSession there is no session, which counts as not logging.
    return m_session && m_session->isLogging();
}

void TLogButton::askForFile()
{
    auto *dialog = new windowhelpers::FileDialog(
        window(), tr("Choose the file to log the readings to"), QString(),
        tr("Comma-separated values (*.csv);;All files (*)"));
    dialog->setObjectName(QStringLiteral("LogFileDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("csv"));
    dialog->selectFile(QStringLiteral("adsample-readings.csv"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the choice arrives here later; a cancelled dialog emits no
    // fileSelected and no log starts.
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &selected) {
        QString error;
        if (!startLogging(fileio::savedAs(selected, "csv"), error))
            windowhelpers::showErrorBox(window(), error, windowhelpers::ErrorBoxWait::No);
    });
    dialog->open();
}

bool TLogButton::startLogging(const QString &path, QString &error)
{
    return m_session->startLogging(path, error);
}

void TLogButton::stopLogging()
{
    m_session->stopLogging();
}

void TLogButton::showState()
{
    const bool logging = isLogging();
    if (logging) {
        setText(tr("Stop &Log"));
        setToolTip(tr("Stop logging (Alt+L)"));
    } else {
        setText(tr("&Log..."));
        setToolTip(tr("Log every poll to a CSV file (Alt+L)"));
    }
    if (!m_statusLine)
        return;
    if (logging) {
        const QString name = QFileInfo(m_session->logName()).fileName();
        // Cut to the width the label has now; a later resize does not cut it again, but the
        // tooltip holds the whole name.
        m_statusLine->setText(m_statusLine->fontMetrics().elidedText(
            tr("Logging to %1").arg(name), Qt::ElideMiddle, m_statusLine->width()));
        m_statusLine->setToolTip(m_session->logName());
        m_statusLine->show();
    } else {
        m_statusLine->clear();
        m_statusLine->setToolTip(QString());
        m_statusLine->hide();
    }
}
