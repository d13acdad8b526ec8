#include "boardview/tpopupform.h"

#include "boardview/closeboxonly.h"
#include "componentmodel/anchors.h"
#include "optionpanel/tradiopanel.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QWindow>

#include <optional>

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
// How often an entered popup looks where the pointer is.
constexpr int PointerWatchMs = 50;

QSize sizeOf(const QMargins &frame)
{
    return {frame.left() + frame.right(), frame.top() + frame.bottom()};
}

// The popup as a screen reader sees it: a window named by its caption, rather than an unnamed
// part of the setup window.
QAccessibleInterface *popupAccessible(const QString &, QObject *object)
{
    if (auto *popup = qobject_cast<TPopupForm *>(object))
        return new QAccessibleWidget(popup, QAccessible::Window);
    return nullptr;
}

void installAccessibleFactoryOnce()
{
    static const bool installed = [] {
        QAccessible::installFactory(popupAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

// Where the pointer was when the last popup closed.
std::optional<QPoint> pointerAtLastClose;

QRect screenArea()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}
} // namespace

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
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    installAccessibleFactoryOnce();
    setObjectName(QString());
    setAttribute(Qt::WA_QuitOnClose, false);
    // A window does not take its owner's font by itself; the panel's fixed-size labels were laid
    // out in the setup window's font and must keep it in the popup.
    if (owner)
        setFont(owner->font());
    m_pointerWatch.setParent(this);
    m_pointerWatch.setObjectName(QStringLiteral("PointerWatch"));
    m_pointerWatch.setInterval(PointerWatchMs);
    connect(&m_pointerWatch, &QTimer::timeout, this, &TPopupForm::checkPointer);
}

void TPopupForm::setEntered(bool entered)
{
    const bool changed = m_entered != entered;
    m_entered = entered;
    // Entering happens with the pointer inside the window.
    m_pointerInside = entered;
    updatePointerWatch();
    if (changed)
        emit enteredChanged(entered);
}

void TPopupForm::shareFrameGuess(std::shared_ptr<QMargins> guess)
{
    if (guess)
        m_frameGuess = std::move(guess);
}

void TPopupForm::adoptPanel(TRadioPanel *panel)
{
    m_panel = panel;
    const int memoHeight = panel ? panel->MemoHeight() : BareMemoHeight;
    if (panel)
        m_content = QSize(panel->width(), panel->height() + memoHeight + BelowPanel);
    // The sizes are outer sizes, frame included. Until the window manager has framed the window,
    // assume the frame it gave the last popup, or else the frame of the window owning this one.
    m_assumedFrame = *m_frameGuess;
    if (m_assumedFrame.isNull() && parentWidget()) {
        const QWidget *owner = parentWidget()->window();
        const QRect outer = owner->frameGeometry();
        const QRect inner = owner->geometry();
        m_assumedFrame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                                  outer.right() - inner.right(), outer.bottom() - inner.bottom());
    }
    applyOuterSize(m_assumedFrame);

    if (panel) {
        m_onActivate = panel->onActivate();
        m_onDeactivate = panel->onDeactivate();
        panel->move(0, 0);
        panel->setParent(this);
        panel->setVisible(true);
        // Anchored to the window at its first size, so that the panel follows it from there.
        panel->setAnchors(panel->FinalAnchors());
        panel->setInPopup();
        // A list that hangs out of the window is part of it while it is open.
        for (QComboBox *combo : panel->findChildren<QComboBox *>()) {
            QWidget *list = combo->view()->window();
            list->installEventFilter(this);
            m_lists.append(list);
        }
    }
    createControls(memoHeight);
    if (panel)
        m_statusMemo->setPlainText(panel->Lines().join(u'\n'));
}

void TPopupForm::applyOuterSize(const QMargins &frame)
{
    // The panel with what lies below it, or a fixed outer size without a panel; at least the
    // minimum outer size. What the window starts with is also the least the user may shrink it to.
    const QSize frameSize = sizeOf(frame);
    QSize outer = m_content.isValid() ? m_content + frameSize : QSize(MinimumWidth, BareHeight);
    outer = outer.expandedTo(QSize(MinimumWidth, MinimumHeight));
    const QSize client = outer - frameSize;
    setMinimumSize(client);
    resize(client);
}

QPushButton *TPopupForm::addButton(const char *name, const QString &text, int left,
                                   TAnchors anchors, TNotifyEvent TPopupForm::*handler)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(true); // Enter presses the focused button, as Space does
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
    m_popupStatus->setAccessibleName(tr("Status"));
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
    // Keep the new window on the primary screen, left and top edges first.
    m_place = place;
    const QRect area = screenArea();
    if (area.isValid())
        place = keepOnScreen(place, size() + sizeOf(m_assumedFrame), area);
    move(place);
    m_settling = true;
    show();
    activateAndFocus();
}

void TPopupForm::presentAgain()
{
    show();
    activateAndFocus();
}

void TPopupForm::activateAndFocus()
{
    raise();
    activateWindow();
    // Focus moves within a window only while it is the active one; until then the control is
    // only remembered as the one to get the focus.
    m_focusOnActivation = !isActiveWindow();
    focusValue();
}

void TPopupForm::focusValue()
{
    QWidget *value = valueControl();
    // The panel hears that the keyboard came in, even when it has nothing to set.
    if (m_panel && !m_panel->isAncestorOf(value))
        m_panel->setFocus(Qt::OtherFocusReason);
    value->setFocus(Qt::OtherFocusReason);
}

QWidget *TPopupForm::valueControl() const
{
    if (!m_panel)
        return m_doneButton;
    // The keyboard order of the panel's controls starts at its value's edit or list.
    for (QWidget *next = m_panel->nextInFocusChain(); next && next != m_panel;
         next = next->nextInFocusChain()) {
        if (m_panel->isAncestorOf(next) && next->isVisibleTo(this) && next->isEnabled() &&
            (next->focusPolicy() & Qt::TabFocus))
            return next;
    }
    // A panel with nothing to set: its text says what the spot is.
    return m_statusMemo;
}

QMargins TPopupForm::frame() const
{
    const QWindow *handle = windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

void TPopupForm::frameKnown()
{
    // The window manager frames a new window only once it is shown: size and place it again
    // for the frame it really got, once.
    const QMargins real = frame();
    if (!m_settling || real.isNull())
        return;
    m_settling = false;
    *m_frameGuess = real;
    if (real != m_assumedFrame) {
        m_assumedFrame = real;
        applyOuterSize(real);
    }
    const QRect area = screenArea();
    if (!area.isValid())
        return;
    const QPoint place = keepOnScreen(m_place, size() + sizeOf(real), area);
    if (place != frameGeometry().topLeft())
        move(place);
}

bool TPopupForm::closedWithThePointerAt(const QPoint &point)
{
    return pointerAtLastClose == point;
}

bool TPopupForm::containsScreenPoint(const QPoint &point) const
{
    if (frameGeometry().contains(point))
        return true;
    for (const QPointer<QWidget> &list : m_lists) {
        if (list && list->isVisible() && list->frameGeometry().contains(point))
            return true;
    }
    return false;
}

void TPopupForm::updatePointerWatch()
{
    // Only an entered popup watches the pointer; an idle program wakes up for nothing.
    if (m_entered && isVisible())
        m_pointerWatch.start();
    else
        m_pointerWatch.stop();
}

void TPopupForm::checkPointer()
{
    if (!m_entered || !isVisible()) {
        updatePointerWatch();
        return;
    }
    if (containsScreenPoint(QCursor::pos())) {
        m_pointerInside = true;
        return;
    }
    // Leaving the window's rectangle closes it; a pointer that an open list left outside when it
    // closed has not left the window, it has yet to come back.
    if (m_pointerInside)
        close();
}

void TPopupForm::listClosed()
{
    if (!frameGeometry().contains(QCursor::pos()))
        m_pointerInside = false;
}

void TPopupForm::watchLeaves(QWidget *widget)
{
    widget->installEventFilter(this);
    for (QWidget *child : widget->findChildren<QWidget *>())
        child->installEventFilter(this);
}

void TPopupForm::closeEvent(QCloseEvent *event)
{
    // Closing only hides the window; the owner's handler unlights the group.
    pointerAtLastClose = QCursor::pos();
    if (m_onClose)
        m_onClose(this);
    event->accept();
}

void TPopupForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange) {
        const bool active = isActiveWindow();
        // The focus comes back to the control it was given; only a panel's entry, when the
        // focus went on to the memo, is yet to be heard.
        if (active && m_focusOnActivation) {
            m_focusOnActivation = false;
            if (m_panel && focusWidget() == m_statusMemo && valueControl() == m_statusMemo)
                focusValue();
        }
        if (m_onActivation)
            m_onActivation(active);
        const TNotifyEvent &handler = active ? m_onActivate : m_onDeactivate;
        if (handler)
            handler(this);
    }
    QWidget::changeEvent(event);
}

bool TPopupForm::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        frameKnown();
        break;
    case QEvent::Show:
    case QEvent::Hide:
        updatePointerWatch();
        break;
    case QEvent::WinIdChange:
        // The window system makes a new window each time the popup is shown after it closed,
        // and states its type from its flags: the close box only is asked for again, before
        // the window is mapped.
        if (internalWinId())
            offerCloseBoxOnly(this);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

// Escape does what Done does, as in a dialog. An open list takes its own Escape first.
void TPopupForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        m_doneButton->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TPopupForm::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    checkPointer();
}

bool TPopupForm::eventFilter(QObject *watched, QEvent *event)
{
    const bool isList =
        std::any_of(m_lists.begin(), m_lists.end(),
                    [watched](const QPointer<QWidget> &list) { return list == watched; });
    if (event->type() == QEvent::Hide && isList)
        listClosed();
    else if (event->type() == QEvent::Leave)
        checkPointer();
    return QWidget::eventFilter(watched, event);
}
