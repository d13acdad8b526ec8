#pragma once

#include <QPushButton>

class QLabel;
class SampleSession;

// The Log... button of the session's CSV log. Pressed, it asks for a CSV file, and the session
// writes every poll into it until the button is pressed again; its status line names the file
// while it logs and is hidden otherwise.
class TLogButton : public QPushButton
{
    Q_OBJECT

public:
    explicit TLogButton(QWidget *parent = nullptr);

    // The session whose log the button starts and stops, and the line that names the file,
    // elided to its width. A line that fails ends logging with one message; what was written
    // stays.
    void setSession(SampleSession *session, QLabel *statusLine);

    // Starts logging to the file given, replacing it. False, with the reason in error, when it
    // cannot; the button's own choice of a file shows that in the error box.
    bool startLogging(const QString &path, QString &error);
    void stopLogging();
    bool isLogging() const;

private:
    void askForFile();
    void showState();

    SampleSession *m_session = nullptr;
    QLabel *m_statusLine = nullptr;
};
