#pragma once

#include <QDialog>
#include <QPointer>

#include <QPushButton>

// Base of the windows the setup supporter builds in code: a modeless window kept above the
// others that only hides when closed. Esc clicks its cancel button; the title bar's close box
// just hides it.
class TSupportForm : public QDialog
{
    Q_OBJECT

public:
    explicit TSupportForm(QWidget *owner);

    QPushButton *cancelButton() const { return m_cancelButton; }
    void setCancelButton(QPushButton *button) { m_cancelButton = button; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPointer<QPushButton> m_cancelButton;
};
