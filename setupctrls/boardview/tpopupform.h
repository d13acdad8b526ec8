#pragma once

#include "componentmodel/controltypes.h"

#include <QMargins>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>

class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class TRadioPanel;

// Where a window of the given outer size (frame included) goes so that it lies on the screen
// area: moved back across the left or top edge first, else across the right or bottom edge. A
// window larger than the area keeps its left and top edge on it.
QPoint keepOnScreen(QPoint place, QSize outer, const QRect &screen);

// The small stay-on-top tool window of one circle group: the group's option panel, a read-only
// memo with the panel's text, Previous, Next and Done, and a status bar. Created at the first
// need, afterwards only shown and hidden; owned by the circle that created it, which it knows
// only through the handlers it was given.
class TPopupForm : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(int Tag READ Tag WRITE setTag)
    Q_PROPERTY(bool Entered READ Entered WRITE setEntered NOTIFY enteredChanged)

public:
    // Called with true when the window becomes the active window, false when it stops being it.
    using ActivationEvent = std::function<void(bool active)>;

    explicit TPopupForm(QWidget *owner);

    QString Caption() const { return windowTitle(); }
    void setCaption(const QString &caption) { setWindowTitle(caption); }
    int Tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // The pointer came in from the circle; leaving the window now closes it.
    bool Entered() const { return m_entered; }
    // While entered the window watches the pointer, so that leaving through the title bar or the
    // frame, which the window gets no leave notice for, closes it as well.
    void setEntered(bool entered);

    // The popups that share one guess (those of one board) are sized, before the window manager
    // has framed them, for the frame it gave the last of them it framed. A popup on its own
    // keeps its own guess.
    void shareFrameGuess(std::shared_ptr<QMargins> guess);

    // Takes panel in for good (or, without one, keeps an empty memo) and lays out the window
    // around it: panel at the top left, memo, Previous, Next, Done and the status bar below.
    // The panel's activation handlers become the window's; its lines are copied into the memo.
    void adoptPanel(TRadioPanel *panel);
    // Shows the window for the first time at place (its outer top left on the screen), kept on
    // the screen, activates it and gives the focus to its value (valueControl).
    void present(QPoint place);
    // Shows the window again where the user left it, activated and focused as a new one.
    void presentAgain();
    // Where the keyboard goes when the window is shown: the first control of the panel's
    // keyboard order (the value's edit or list); for a panel with nothing to set, the memo with
    // its text; without a panel, Done.
    QWidget *valueControl() const;

    void setOnClose(TNotifyEvent handler) { m_onClose = std::move(handler); }
    void setOnActivation(ActivationEvent handler) { m_onActivation = std::move(handler); }
    void setOnPreviousClick(TNotifyEvent handler) { m_onPrevious = std::move(handler); }
    void setOnNextClick(TNotifyEvent handler) { m_onNext = std::move(handler); }
    void setOnDoneClick(TNotifyEvent handler) { m_onDone = std::move(handler); }

    // True when the last popup to close did so with the pointer at that screen point.
    static bool closedWithThePointerAt(const QPoint &point);

    // True when the screen point lies in the window's rectangle, frame included (left and top
    // edges in, right and bottom edges out), or in a list that a control of the window has open.
    bool containsScreenPoint(const QPoint &point) const;

signals:
    void enteredChanged(bool entered);

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls(int memoHeight);
    QPushButton *addButton(const char *name, const QString &text, int left,
                           SetupCtrls::TAnchors anchors, TNotifyEvent TPopupForm::*handler);
    void activateAndFocus();
    void focusValue();
    QMargins frame() const;
    void applyOuterSize(const QMargins &frame);
    void frameKnown();
    void checkPointer();
    void updatePointerWatch();
    void listClosed();
    void watchLeaves(QWidget *widget);

    QWidget *m_panel = nullptr;
    // What the client area needs: the panel with memo, buttons and status bar below it.
    QSize m_content;
    // The frame the window was sized and placed for; corrected once the window manager has
    // framed the new window.
    QMargins m_assumedFrame;
    std::shared_ptr<QMargins> m_frameGuess = std::make_shared<QMargins>();
    QPoint m_place;
    bool m_settling = false;
    bool m_focusOnActivation = false;
    bool m_pointerInside = false;
    QTimer m_pointerWatch;
    QList<QPointer<QWidget>> m_lists;
    QStatusBar *m_popupStatus = nullptr;
    QPushButton *m_previousButton = nullptr;
    QPushButton *m_nextButton = nullptr;
    QPushButton *m_doneButton = nullptr;
    QPlainTextEdit *m_statusMemo = nullptr;
    int m_tag = 0;
    bool m_entered = false;
    TNotifyEvent m_onClose;
    ActivationEvent m_onActivation;
    TNotifyEvent m_onActivate;
    TNotifyEvent m_onDeactivate;
    TNotifyEvent m_onPrevious;
    TNotifyEvent m_onNext;
    TNotifyEvent m_onDone;
};
