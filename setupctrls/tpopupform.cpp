#include "tpopupform.h"

#include "anchors.h"
#include "tboardhighlight.h"

#include <QCloseEvent>
#include <QCursor>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

using namespace SetupCtrls;

namespace {
constexpr int ButtonWidth = 58;
constexpr int ButtonHeight = 25;
constexpr int StatusHeight = 19;
constexpr int Margin = 6;
} // namespace

TPopupForm::TPopupForm(TBoardHighlight *owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_highlight(owner)
{
    setObjectName(QString());
    setAttribute(Qt::WA_QuitOnClose, false);
}

TBoardHighlight *TPopupForm::Highlight() const
{
    return m_highlight;
}

void TPopupForm::createControls(QWidget *panel, int memoHeight)
{
    const int cw = width();
    const int ch = height();
    const int buttonTop = ch - 44;

    PopupStatus = new QStatusBar(this);
    PopupStatus->setObjectName(QStringLiteral("PopupStatus"));
    PopupStatus->setGeometry(0, ch - StatusHeight, cw, StatusHeight);
    AnchorKeeper::setAnchors(PopupStatus, akLeft | akRight | akBottom);

    auto addButton = [this](const char *name, const QString &text, int left, TAnchors anchors) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(QLatin1String(name));
        button->setAutoDefault(false);
        button->setGeometry(left, height() - 44, ButtonWidth, ButtonHeight);
        AnchorKeeper::setAnchors(button, anchors);
        return button;
    };
    PreviousButton = addButton("PreviousButton", tr("Previous"), Margin, akLeft | akBottom);
    // Anchored at the bottom only, so it stays centred when the window is resized.
    NextButton = addButton("NextButton", tr("Next"), (cw - ButtonWidth) / 2, akBottom);
    DoneButton = addButton("DoneButton", tr("Done"), cw - ButtonWidth - Margin, akRight | akBottom);

    StatusMemo = new QPlainTextEdit(this);
    StatusMemo->setObjectName(QStringLiteral("StatusMemo"));
    StatusMemo->setReadOnly(true);
    StatusMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StatusMemo->setGeometry(Margin, buttonTop - Margin - memoHeight, cw - 2 * Margin, memoHeight);
    AnchorKeeper::setAnchors(StatusMemo, akLeft | akTop | akRight | akBottom);

    // Leaving any control inside counts as leaving the window when the pointer is outside it.
    if (panel)
        watchLeaves(panel);
    for (QWidget *control :
         {static_cast<QWidget *>(PopupStatus), static_cast<QWidget *>(PreviousButton),
          static_cast<QWidget *>(NextButton), static_cast<QWidget *>(DoneButton),
          static_cast<QWidget *>(StatusMemo)})
        watchLeaves(control);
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
    if (m_onClose)
        m_onClose(this);
    event->accept();
}

void TPopupForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange) {
        const bool active = isActiveWindow();
        if (m_highlight)
            m_highlight->SetPopupActive(active, true);
        const TNotifyEvent &handler = active ? m_onActivate : m_onDeactivate;
        if (handler)
            handler(this);
    }
    QWidget::changeEvent(event);
}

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
    return QWidget::eventFilter(watched, event);
}
