#pragma once

#include "controltypes.h"

#include <QPointer>
#include <QWidget>

class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class TBoardHighlight;

// The small stay-on-top tool window of one circle group: the group's option panel, a read-only
// memo with the panel's text, Previous, Next and Done, and a status bar. Created at the first
// need, afterwards only shown and hidden; owned by the circle that created it.
class TPopupForm : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(int Tag READ Tag WRITE setTag)
    Q_PROPERTY(bool Entered READ Entered WRITE setEntered)

public:
    explicit TPopupForm(TBoardHighlight *owner);

    QString Caption() const { return windowTitle(); }
    void setCaption(const QString &caption) { setWindowTitle(caption); }
    int Tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // The pointer came in from the circle; leaving the window now closes it.
    bool Entered() const { return m_entered; }
    void setEntered(bool entered) { m_entered = entered; }
    TBoardHighlight *Highlight() const;

    // Adds the controls below the option panel (already a child at the top left) for a client
    // area of the current size; their order is the keyboard order.
    void createControls(QWidget *panel, int memoHeight);

    QStatusBar *PopupStatus = nullptr;
    QPushButton *PreviousButton = nullptr;
    QPushButton *NextButton = nullptr;
    QPushButton *DoneButton = nullptr;
    QPlainTextEdit *StatusMemo = nullptr;

    void setOnClose(TNotifyEvent handler) { m_onClose = std::move(handler); }
    void setOnActivate(TNotifyEvent handler) { m_onActivate = std::move(handler); }
    void setOnDeactivate(TNotifyEvent handler) { m_onDeactivate = std::move(handler); }

    // The window's rectangle on the screen, frame included.
    QRect outerRect() const { return frameGeometry(); }
    // True when the screen point lies in the window's rectangle (right and bottom edges out).
    bool containsScreenPoint(const QPoint &point) const { return outerRect().contains(point); }

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pointerLeft();
    void watchLeaves(QWidget *widget);

    QPointer<TBoardHighlight> m_highlight;
    int m_tag = 0;
    bool m_entered = false;
    TNotifyEvent m_onClose;
    TNotifyEvent m_onActivate;
    TNotifyEvent m_onDeactivate;
};
