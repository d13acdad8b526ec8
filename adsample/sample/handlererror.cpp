/*
 * Shows an error text in an application-modal box that opens without waiting and deletes itself
 * once closed, so callers keep no pointer.
 */
#include "handlererror.h"

#include <QCoreApplication>
#include <QMessageBox>

void showStandardError(QWidget *parent, const QString &text)
{
    auto *box = new QMessageBox(QMessageBox::Critical, QCoreApplication::applicationName(), text,
                                QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("ErrorReport"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}
