#pragma once

#include <QString>

#include <functional>

class QWidget;

// The application's standard error report, one for both programs: a critical message box with
// the error's text, titled with the program's started name, after which the program goes on.
namespace windowhelpers {

// The title of every message box of the program: the name it was started by (the installed
// name, or the build tree's), as its messages on standard error start with it. Set once after
// the application object is made; until then, and when name is empty, the application's name.
void setMessageBoxTitle(const QString &name);
QString messageBoxTitle();

// Whether the code that reports an error waits for the user to close the box.
enum class ErrorBoxWait {
    UntilClosed, // the box runs its own event loop; the report returns once it is closed
    No,          // the box opens and the report returns at once: the failed handler has ended
};

// Shows text in the error box over parent, or over the active window when there is none. While
// the box is open, no other window of the program takes input.
void showErrorBox(QWidget *parent, const QString &text, ErrorBoxWait wait);

// Runs work, a handler that fails by returning false with the message in error; a handler the
// program's host assigned may also throw. False when it failed, with the message, closed with a
// full stop as the error report closes an error's sentence, in error.
bool runCatchingErrors(const std::function<bool(QString &error)> &work, QString &error);

// Runs work as runCatchingErrors does; a failure is shown in the error box, and the report
// returns once the user has closed it. True when work succeeded.
bool runReportingErrors(const std::function<bool(QString &error)> &work);
bool runReportingErrors(const std::function<void()> &work);

} // namespace windowhelpers
