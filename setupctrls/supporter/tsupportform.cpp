/*
 * Sets up the modeless stay-on-top dialog and takes plain Esc away from QDialog, which would
 * reject the dialog without going through the cancel button.
 */
#include "supporter/tsupportform.h"

#include <QKeyEvent>
#include <QPushButton>

TSupportForm::TSupportForm(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setModal(false);
}

void TSupportForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (m_cancelButton && m_cancelButton->isVisible() && m_cancelButton->isEnabled())
            m_cancelButton->click();
        // Accepted even when there was no usable button to click, so Esc then does nothing.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
