#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// Answers the message boxes a test provokes, as a user would: each box that appears is recorded
// and given the next answer in the queue (a button, or Esc for QMessageBox::Escape). Boxes that
// appear with the queue empty stay open until an answer is added.
class MessageBoxAnswerer : public QObject
{
public:
    struct Box
    {
        QString caption;
        QString text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
        bool onTop;
    };

    MessageBoxAnswerer()
    {
        connect(&m_poll, &QTimer::timeout, this, &MessageBoxAnswerer::poll);
        m_poll.start(5);
    }

    void answer(QMessageBox::StandardButton button) { m_answers.append(button); }
    const QList<Box> &seen() const { return m_seen; }
    int openBoxes() const
    {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            n += qobject_cast<QMessageBox *>(w) && w->isVisible();
        return n;
    }

private:
    void poll()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box || !box->isVisible())
                continue;
            if (!m_recorded.contains(box)) {
                m_recorded.append(box);
                QPushButton *def = box->defaultButton();
                m_seen.append({box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                               def ? box->standardButton(def) : QMessageBox::NoButton,
                               box->windowFlags().testFlag(Qt::WindowStaysOnTopHint)});
            }
            if (m_answers.isEmpty())
                return;
            const QMessageBox::StandardButton answer = m_answers.takeFirst();
            if (answer == QMessageBox::Escape)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(answer)->click();
            return;
        }
    }

    QTimer m_poll;
    QList<QMessageBox::StandardButton> m_answers;
    QList<Box> m_seen;
    QList<QPointer<QMessageBox>> m_recorded;
};
