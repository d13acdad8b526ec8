/*
 * Turns a handler's failure, whether it returns false or throws, into one message and shows it in
 * a modal box. Both runReportingErrors() overloads go through runCatchingErrors(), which shows
 * nothing itself, and then showErrorBox(), which takes its title from messageBoxTitle().
 */
#include "errorbox.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

namespace windowhelpers {

namespace {

QString startedName;

void setUp(QMessageBox &box)
{
    box.setObjectName(QStringLiteral("ErrorReport"));
    box.setWindowModality(Qt::ApplicationModal);
}

} // namespace

void setMessageBoxTitle(const QString &name)
{
    startedName = name;
}

QString messageBoxTitle()
{
    return startedName.isEmpty() ? QApplication::applicationDisplayName() : startedName;
}

void showErrorBox(QWidget *parent, const QString &text, ErrorBoxWait wait)
{
    if (!parent)
        parent = QApplication::activeWindow();
    const QString title = messageBoxTitle();
    if (wait == ErrorBoxWait::UntilClosed) {
        QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
        setUp(box);
        box.exec();
        return;
    }
    // Made on the heap because the box outlives this call; WA_DeleteOnClose frees it once it is
    // closed.
    auto *box = new QMessageBox(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
    setUp(*box);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

bool runCatchingErrors(const std::function<bool(QString &error)> &work, QString &error)
{
    QString message;
    bool done = false;
    try {
        done = work(message);
    } catch (const std::exception &raised) {
        message = QString::fromLocal8Bit(raised.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    // On success the caller's error stays untouched, even if work wrote a message.
    if (done)
        return true;
    // "Port access was refused" gains its full stop here; an empty message stays empty.
    if (!message.isEmpty() && !message.endsWith(QLatin1Char('.')))
        message += QLatin1Char('.');
    error = message;
    return false;
}

bool runReportingErrors(const std::function<bool(QString &error)> &work)
{
    QString error;
    if (runCatchingErrors(work, error))
        return true;
    showErrorBox(nullptr, error, ErrorBoxWait::UntilClosed);
    return false;
}

bool runReportingErrors(const std::function<void()> &work)
{
    // This kind of work returns nothing, so only an exception counts as its failure.
    return runReportingErrors([&work](QString &) {
        work();
        return true;
    });
}

} // namespace windowhelpers
