#pragma once

#include "cardsession.h"
#include "csvlog.h"

#include <QPushButton>

class QLabel;

// The Log... button with the log it keeps. Pressed, it asks for a CSV file and from then on
// writes every poll it is given into it, until pressed again; its status line names the file
// while it logs and is hidden otherwise.
class TLogButton : public QPushButton
{
    Q_OBJECT

public:
    explicit TLogButton(QWidget *parent = nullptr);

    // The line that names the file, elided to its width.
    void setStatusLine(QLabel *line);

    // Starts logging to the file given, replacing it. False, with the reason shown, when it
    // cannot.
    bool startLogging(const QString &path);
    void stopLogging();
    bool isLogging() const { return m_log.isOpen(); }

    // One line for the poll while logging. A write that fails ends logging with one message;
    // what was written stays.
    void logReading(const cardsession::Reading &reading);

private:
    void askForFile();
    void showState();

    QLabel *m_statusLine = nullptr;
    CsvLog m_log;
};
