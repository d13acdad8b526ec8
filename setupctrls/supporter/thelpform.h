#pragma once

#include "supporter/tsupportform.h"

#include <QSize>

class QLabel;
class QPushButton;
class QTextEdit;

// "How to use this program": the help text and a Start button that leads the user into the
// board view. Enter and Esc both act as Start.
class THelpForm : public TSupportForm
{
    Q_OBJECT

public:
    explicit THelpForm(QWidget *owner);

    QTextEdit *HelpRich() const { return m_helpRich; }
    QLabel *HelpLabel() const { return m_helpLabel; }
    // The help window's Close button is never built: the window closes with its close box or
    // Start. The member stays so that the supporter's windows answer alike; it is always null.
    QPushButton *CloseButton() const { return nullptr; }
    QPushButton *StartButton() const { return m_startButton; }

    // Hides the window and sends the start message to the first board image of the main window
    // (the window that owns this one), which presents its first marker circle.
    void StartButtonClick(QObject *Sender);

    // The client size for a screen of the given size: the window grows with large screens by
    // the smaller of height / 450 and width / 800, never shrinks, and rounds halves to even.
    static QSize scaledClientSize(const QSize &client, const QSize &screen);

    // The client area before scaling, fitted to the controls.
    static constexpr int BaseClientWidth = 305;
    static constexpr int BaseClientHeight = 138;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTextEdit *m_helpRich = nullptr;
    QLabel *m_helpLabel = nullptr;
    QPushButton *m_startButton = nullptr;
};
