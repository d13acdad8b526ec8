/*
 * Shows error texts in a modal message box and turns exceptions thrown by a piece of work into
 * such a box and a false result.
 */
#include "supporter/applicationerror.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>

void showApplicationError(const QString &message)
{
    QString text = message;
    // "Disk full" is shown as "Disk full."; an empty text stays empty.
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                          text);
}

bool runReportingErrors(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const std::exception &error) {
        showApplicationError(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        showApplicationError(QStringLiteral("Unknown error"));
    }
    return false;
}
