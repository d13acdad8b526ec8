/*
 * Builds a tool window around an option panel, places it on the primary screen and closes it once
 * the pointer has left. adoptPanel fixes the window size first, because createControls lays out
 * the memo, buttons and status bar upwards from the bottom edge; present relies on those controls
 * when it sets the focus. Leave events of the window and of its watched children meet in
 * pointerLeft, which decides whether to close.
 */
#include "tpopupform.h"

#include "anchors.h"
#include "tradiopanel.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>

using namespace SetupCtrls;

namespace {
constexpr int ButtonWidth = 58;
constexpr int ButtonHeight = 25;
constexpr int StatusHeight = 19;
constexpr int Margin = 6;
// Below the panel: 1 pixel, the memo, 6 pixels, the buttons and the status bar.
constexpr int BelowPanel = 1 + Margin + ButtonHeight + StatusHeight;
// The smallest outer size of a popup, and the size of one without a panel.
constexpr int MinimumWidth = 194;
constexpr int MinimumHeight = 122;
constexpr int BareHeight = 141;
constexpr int BareMemoHeight = 58;
} // namespace

// QRect::right() is the last pixel inside, hence the + 1. On a screen 1920 wide starting at 0, a
// 200 wide window asked for at x 1800 would end at 2000, so it moves to 1720. A window larger than
// the screen gets the left or top edge, since std::max stops the shift there.
QPoint keepOnScreen(QPoint place, QSize outer, const QRect &screen)
{
    if (place.x() < screen.left())
        place.setX(screen.left());
    else if (place.x() + outer.width() > screen.right() + 1)
        place.setX(std::max(screen.left(), screen.right() + 1 - outer.width()));
    if (place.y() < screen.top())
        place.setY(screen.top());
    else if (place.y() + outer.height() > screen.bottom() + 1)
        place.setY(std::max(screen.top(), screen.bottom() + 1 - outer.height()));
    return place;
}

TPopupForm::TPopupForm(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QString());
    // An open popup does not keep the application running after its other windows are closed.
    setAttribute(Qt::WA_QuitOnClose, false);
}

void TPopupForm::adoptPanel(TRadioPanel *panel)
{
    m_panel = panel;
    int memoHeight = BareMemoHeight;
    if (panel) {
        memoHeight = panel->MemoHeight();
        // Both handlers are copied, so one set on the panel later does not reach this window.
        m_onActivate = panel->onActivate();
        m_onDeactivate = panel->onDeactivate();
        panel->move(0, 0);
        // A 194 x 100 panel with a 58 pixel memo gives a height of 100 + 58 + 51 = 209.
        // createControls then puts the buttons at 165 and the memo at 101, one pixel below the
        // panel.
        resize(panel->width(), panel->height() + memoHeight + BelowPanel);
        panel->setParent(this);
        // setParent leaves a widget hidden, so the panel has to be made visible again.
        panel->setVisible(true);
        panel->setAnchors(panel->FinalAnchors());
        // From here on, setFinalAnchors on the panel also applies the new anchors at once.
        panel->setInPopup();
    } else {
        resize(MinimumWidth, BareHeight);
    }
    // The starting size is also the smallest, so the user can only enlarge the window. Height
    // added to reach the minimum widens the gap between panel and memo, as the memo keeps its
    // given height.
    const QSize minimum(std::max(MinimumWidth, width()), std::max(MinimumHeight, height()));
    resize(minimum);
    setMinimumSize(minimum);
    createControls(memoHeight);
    if (panel)
        m_statusMemo->setPlainText(panel->Lines().join(u'\n'));
}

// The handler is passed as a pointer to a member and looked up at each click, so it may be set or
// replaced after the button exists. It receives the form, not the button, as sender.
QPushButton *TPopupForm::addButton(const char *name, const QString &text, int left,
                                   TAnchors anchors, TNotifyEvent TPopupForm::*handler)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    button->setGeometry(left, height() - StatusHeight - ButtonHeight, ButtonWidth, ButtonHeight);
    AnchorKeeper::setAnchors(button, anchors);
    connect(button, &QPushButton::clicked, this, [this, handler] {
        if (const TNotifyEvent &run = this->*handler)
            run(this);
    });
    return button;
}

void TPopupForm::createControls(int memoHeight)
{
    const int cw = width();
    const int ch = height();

    m_popupStatus = new QStatusBar(this);
    m_popupStatus->setObjectName(QStringLiteral("PopupStatus"));
    m_popupStatus->setGeometry(0, ch - StatusHeight, cw, StatusHeight);
    AnchorKeeper::setAnchors(m_popupStatus, akLeft | akRight | akBottom);

    m_previousButton = addButton("PreviousButton", tr("Previous"), Margin, akLeft | akBottom,
                                 &TPopupForm::m_onPrevious);
    // Anchored at the bottom only, so it stays centred when the window is resized.
    m_nextButton = addButton("NextButton", tr("Next"), (cw - ButtonWidth) / 2, akBottom,
                             &TPopupForm::m_onNext);
    m_doneButton = addButton("DoneButton", tr("Done"), cw - ButtonWidth - Margin,
                             akRight | akBottom, &TPopupForm::m_onDone);

    m_statusMemo = new QPlainTextEdit(this);
    m_statusMemo->setObjectName(QStringLiteral("StatusMemo"));
    m_statusMemo->setReadOnly(true);
    m_statusMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_statusMemo->setGeometry(Margin, m_doneButton->y() - Margin - memoHeight, cw - 2 * Margin,
                              memoHeight);
    AnchorKeeper::setAnchors(m_statusMemo, akLeft | akTop | akRight | akBottom);

    // Leaving any control inside counts as leaving the window when the pointer is outside it.
    if (m_panel)
        watchLeaves(m_panel);
    for (QWidget *control :
         {static_cast<QWidget *>(m_popupStatus), static_cast<QWidget *>(m_previousButton),
          static_cast<QWidget *>(m_nextButton), static_cast<QWidget *>(m_doneButton),
          static_cast<QWidget *>(m_statusMemo)})
        watchLeaves(control);
}

void TPopupForm::present(QPoint place)
{
    // Keep the new window on the primary screen, left and top edges first. The window manager
    // frames the window only once it is shown; until then assume the frame of the window the
    // popup belongs to.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QSize outer = size();
        if (const QWidget *owner = parentWidget())
            outer += owner->window()->frameGeometry().size() - owner->window()->size();
        place = keepOnScreen(place, outer, screen->geometry());
    }
    // move places the outer frame of a window, which is why the frame was counted in the size
    // above.
    move(place);
    show();
    raise();
    // Activation needs a visible window, so it follows show.
    activateWindow();
    if (m_panel)
        m_panel->setFocus(Qt::OtherFocusReason);
    else
        m_doneButton->setFocus(Qt::OtherFocusReason);
}

void TPopupForm::watchLeaves(QWidget *widget)
{
    widget->installEventFilter(this);
    // The memo's viewport and scroll bars are widgets of their own and get their own Leave events.
    // Children added after this call are not watched.
    for (QWidget *child : widget->findChildren<QWidget *>())
        child->installEventFilter(this);
}

void TPopupForm::closeEvent(QCloseEvent *event)
{
    // Closing only hides the window; the owner's handler unlights the group.
    if (m_onClose)
        m_onClose(this);
    event->accept();
}

void TPopupForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange) {
        const bool active = isActiveWindow();
        if (m_onActivation)
            m_onActivation(active);
        // Without a panel both handlers stay empty unless set elsewhere, so the call is guarded.
        const TNotifyEvent &handler = active ? m_onActivate : m_onDeactivate;
        if (handler)
            handler(this);
    }
    QWidget::changeEvent(event);
}

// Leave also arrives when the pointer merely crosses from one control to another, so the real
// cursor position is checked against the frame. Until m_entered is set, leaving does not close the
// window, and a hidden one is not closed again.
void TPopupForm::pointerLeft()
{
    if (m_entered && isVisible() && !containsScreenPoint(QCursor::pos()))
        close();
}

void TPopupForm::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    pointerLeft();
}

bool TPopupForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Leave)
        pointerLeft();
    // The event is only observed; the watched widget still receives its Leave.
    return QWidget::eventFilter(watched, event);
}
