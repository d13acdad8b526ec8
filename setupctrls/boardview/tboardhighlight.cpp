#include "boardview/tboardhighlight.h"

#include "boardview/circleboard.h"
#include "boardview/tpopupform.h"
#include "boardview/typemenus.h"
#include "componentmodel/clickwatch.h"
#include "componentmodel/tmenuitem.h"
#include "optionpanel/tradiopanel.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

using namespace SetupCtrls;

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isIdentChar(QChar c)
{
    return isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'_';
}

} // namespace

QString titleIdentOf(const QString &title)
{
    const bool valid = !title.isEmpty() && (isAsciiLetter(title[0]) || title[0] == u'_') &&
                       std::all_of(title.begin(), title.end(), isIdentChar);
    if (title.isEmpty() || valid)
        return title;
    qsizetype start = 0;
    while (start < title.size() && !isAsciiLetter(title[start]) && title[start] != u'_')
        ++start;
    QString ident;
    for (qsizetype i = start; i < title.size(); ++i) {
        if (i == start || isIdentChar(title[i]))
            ident += title[i];
    }
    return ident;
}

TBoardHighlight::TBoardHighlight(QWidget *parent)
    : QWidget(parent)
{
    resize(65, 65);
    // A new circle marks settings: written through the setter, which takes the ring colour
    // and strengths with it. The member starts on the type's first value only until then.
    setHighlightType(htSettings);
    new ClickWatch(this, [this] { Click(); });
}

TBoardHighlight::~TBoardHighlight() = default;

void TBoardHighlight::setCreatePopup(bool create)
{
    if (m_createPopup == create)
        return;
    m_createPopup = create;
    emit createPopupChanged(create);
}

void TBoardHighlight::setHighlightType(THighlightType type)
{
    if (m_highlightType == type)
        return;
    m_highlightType = type;
    // The ring's colour follows the type; take the looks again at the next paint.
    m_looks.clear();
    update();
    emit highlightTypeChanged(type);
}

TRadioPanel *TBoardHighlight::RadioPanel() const
{
    return m_radioPanel;
}

void TBoardHighlight::setRadioPanel(TRadioPanel *panel)
{
    if (m_radioPanel == panel)
        return;
    if (panel && parent()) {
        for (QObject *sibling : parent()->children()) {
            if (sibling == this || !isExactClass(sibling, "TBoardHighlight"))
                continue;
            auto *other = static_cast<TBoardHighlight *>(sibling);
            // A panel belongs to the circles of one group only.
            if (other->RadioPanel() == panel &&
                (other->Title() != m_title || other->HighlightType() != m_highlightType))
                return;
        }
    }
    m_radioPanel = panel;
    emit radioPanelChanged(panel);
}

void TBoardHighlight::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    m_popupCaption = QString(title).remove(u'&');
    m_titleIdent = titleIdentOf(title);
    // A screen reader names the circle after its group, as its popup's caption does.
    setAccessibleName(m_popupCaption);
    emit titleChanged(title);
}

bool TBoardHighlight::isMember(const QObject *other) const
{
    if (!isExactClass(other, "TBoardHighlight"))
        return false;
    auto *mate = static_cast<const TBoardHighlight *>(other);
    return mate->m_title == m_title && mate->m_highlightType == m_highlightType;
}

QList<QPointer<TBoardHighlight>> TBoardHighlight::group() const
{
    QList<QPointer<TBoardHighlight>> members;
    if (!isExactClass(parent(), "TBoardImage"))
        return members;
    for (QObject *child : parent()->children()) {
        if (isMember(child))
            members.append(static_cast<TBoardHighlight *>(child));
    }
    return members;
}

void TBoardHighlight::CMMouseEnter(int param)
{
    pointerEntered(param != PassedOnByGroupMember);
}

void TBoardHighlight::CMMouseLeave(int param)
{
    pointerLeft(param != PassedOnByGroupMember);
}

// Lights up and opens the popup; the group's other members follow.
void TBoardHighlight::pointerEntered(bool passOnToGroup)
{
    if (m_lit)
        return;
    m_lit = true;
    update();
    if (m_createPopup)
        OpenPopup();
    if (passOnToGroup) {
        for (const auto &member : group()) {
            if (member)
                member->CMMouseEnter(PassedOnByGroupMember);
        }
    }
}

// Closes the popup unless the pointer went into it, which pins it; the group's other members
// follow.
void TBoardHighlight::pointerLeft(bool passOnToGroup)
{
    if (!m_lit)
        return;
    if (m_popup && !m_pinned) {
        if (m_popup->isVisible() && m_popup->containsScreenPoint(QCursor::pos())) {
            m_popup->setEntered(true);
            PinPopup();
        } else {
            m_popup->close();
        }
    }
    if (passOnToGroup) {
        for (const auto &member : group()) {
            if (member)
                member->CMMouseLeave(PassedOnByGroupMember);
        }
    }
}

void TBoardHighlight::Click()
{
    if (m_onClick)
        m_onClick(this);
    PinPopup();
}

void TBoardHighlight::SetPopupActive(bool active, bool propagate)
{
    m_popupActive = active;
    raise();
    update();
    if (!propagate || !isExactClass(parent(), "TBoardImage"))
        return;
    // Each mate moves to the end of the child list, so the walk stays at the same index and
    // the end comes one closer: the whole group ends up on top, this circle first.
    QObject *board = parent();
    qsizetype bound = board->children().size();
    qsizetype index = 0;
    while (index < bound && index < board->children().size()) {
        QObject *child = board->children().at(index);
        if (child != this && isMember(child)) {
            static_cast<TBoardHighlight *>(child)->SetPopupActive(active, false);
            --bound;
        } else {
            ++index;
        }
    }
}

void TBoardHighlight::Unlight()
{
    m_lit = false;
    update();
}

QPoint TBoardHighlight::popupPlace(const TRadioPanel *panel) const
{
    const QWidget *board = parentWidget();
    if (!board)
        return {};
    const QWidget *window = board->parentWidget();
    auto onScreen = [window](QPoint inWindow) {
        return window ? window->mapToGlobal(inWindow) : inWindow;
    };
    if (!panel)
        return onScreen({board->x(), board->y() + board->height() + 38});
    if (auto *image = dynamic_cast<const CircleBoard *>(board)) {
        // Where the panel sat in the setup window, moved as far as the board image has moved
        // since its first paint (it centres itself), on the screen.
        const QPoint sat = panel->pos() + image->designOffset();
        const QWidget *home = panel->parentWidget();
        return home ? home->mapToGlobal(sat) : sat;
    }
    return onScreen(board->pos());
}

void TBoardHighlight::OpenPopup()
{
    if (m_popup) {
        if (m_popup->isVisible()) {
            m_popup->raise();
        } else {
            // Shown again, the popup is activated and focused as a new one is.
            m_pinned = false;
            m_popup->presentAgain();
        }
        return;
    }
    // A window with this caption and type already exists: another member owns the popup.
    const int typeOrdinal = int(m_highlightType);
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->windowTitle() == m_popupCaption && componentTag(window) == typeOrdinal)
            return;
    }

    TRadioPanel *panel = m_radioPanel;
    const QPoint place = popupPlace(panel);
    auto *popup = new TPopupForm(this);
    m_popup = popup;
    if (const auto *board = dynamic_cast<const CircleBoard *>(parentWidget()))
        popup->shareFrameGuess(board->popupFrameGuess());
    m_pinned = false;
    popup->setCaption(m_popupCaption);
    popup->setTag(typeOrdinal);
    popup->setOnClose([this](QObject *) { PopupClosed(); });
    popup->setOnActivation([this](bool active) { SetPopupActive(active, true); });
    popup->setOnPreviousClick([this](QObject *) { stepTo(-1); });
    popup->setOnNextClick([this](QObject *) { stepTo(1); });
    popup->setOnDoneClick([this](QObject *) {
        if (m_popup)
            m_popup->close();
    });
    popup->adoptPanel(panel);
    popup->present(place);
}

void TBoardHighlight::showHiddenGroupPopup()
{
    // A click on a circle whose popup was closed while the pointer stayed on it: show the
    // popup again, lit, as if the pointer had just arrived, so that pinning shows something.
    const auto members = group().isEmpty() ? QList<QPointer<TBoardHighlight>>{this} : group();
    bool hidden = false;
    for (const auto &member : members) {
        if (member && member->m_popup && !member->m_popup->isVisible())
            hidden = true;
    }
    if (!hidden)
        return;
    if (!m_lit)
        CMMouseEnter(0);
    for (const auto &member : members) {
        if (member && member->m_popup && !member->m_popup->isVisible())
            member->OpenPopup();
    }
}

void TBoardHighlight::PinPopup()
{
    showHiddenGroupPopup();
    if (m_popup) {
        m_pinned = true;
        CheckMenuEntry(true);
    }
    for (const auto &member : group()) {
        if (!member || !member->m_popup)
            continue;
        member->m_pinned = true;
        member->CheckMenuEntry(true);
        member->m_popup->raise();
        member->m_popup->activateWindow();
    }
}

void TBoardHighlight::PopupClosed()
{
    CheckMenuEntry(false);
    if (m_popup)
        m_popup->setEntered(false);
    Unlight();
    for (const auto &member : group()) {
        if (member)
            member->Unlight();
    }
}

void TBoardHighlight::RegisterMenuEntry()
{
    QMenuBar *bar = m_menu;
    if (!bar)
        return;
    QMenu *typeMenu = ensureTypeMenu(bar, m_highlightType);
    if (m_title.isEmpty() || findMenuEntry(typeMenu, m_title))
        return; // no entry for an empty title; the group may already be listed

    QWidget *owner = bar->window();
    auto *entry = new TMenuItem(owner);
    entry->setCaption(m_title);
    // A title without any letter gives no identifier; such entries are named N1, N2, ...
    entry->setObjectName(
        freeComponentName(owner, m_titleIdent.isEmpty() ? QStringLiteral("N") : m_titleIdent));
    entry->setOnClick([self = QPointer<TBoardHighlight>(this)](QObject *sender) {
        if (self)
            self->MenuEntryClick(sender);
    });
    typeMenu->addAction(entry);
}

void TBoardHighlight::CheckMenuEntry(bool checked)
{
    checkTypeMenuEntry(m_menu, m_highlightType, m_title, checked);
}

void TBoardHighlight::MenuEntryClick(QObject *Sender)
{
    if (isExactClass(Sender, "TMenuItem") && static_cast<TMenuItem *>(Sender)->Checked()) {
        if (m_popup) {
            m_popup->close();
        } else {
            for (const auto &member : group()) {
                if (member && member->m_popup)
                    member->MenuEntryClick(Sender);
            }
        }
        return;
    }
    QPointer<TBoardHighlight> self(this);
    CMMouseEnter(0);
    if (self)
        PinPopup();
    if (self)
        CMMouseLeave(0);
}

// Previous (-1) and Next (+1): close this popup and open the neighbouring group's, pinned.
void TBoardHighlight::stepTo(int delta)
{
    QAction *target = stepTypeMenuEntry(m_menu, m_highlightType, m_title, delta);
    if (!target)
        return;
    if (m_popup)
        m_popup->close();
    runMenuEntry(target, this);
}

void TBoardHighlight::invalidateLooks()
{
    m_looks.clear();
    update();
}

void TBoardHighlight::adoptedByBoard(QMenuBar *menu)
{
    if (m_adopted)
        return;
    m_adopted = true;
    m_menu = menu;
    if (m_menu)
        RegisterMenuEntry();
}

// Taken at the screen's resolution, so that the ring is computed for every screen pixel rather
// than scaled up from a 1x look.
QImage TBoardHighlight::photographBeneath() const
{
    const qreal ratio = devicePixelRatioF();
    QImage beneath(qCeil(width() * ratio), qCeil(height() * ratio), QImage::Format_RGB32);
    beneath.setDevicePixelRatio(ratio);
    QWidget *board = parentWidget();
    beneath.fill(board ? board->palette().color(board->backgroundRole())
                       : palette().window().color());
    if (!board)
        return beneath;
    QPainter painter(&beneath);
    const auto *image = dynamic_cast<const CircleBoard *>(board);
    if (image && isExactClass(board, "TBoardImage")) {
        painter.translate(-pos());
        image->drawPicture(painter);
    } else {
        // Any other parent: what it draws itself, without its children.
        board->render(&painter, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
    }
    return beneath;
}

void TBoardHighlight::paintEvent(QPaintEvent *)
{
    if (m_looks.isTaken() && m_looks.devicePixelRatio() != devicePixelRatioF())
        m_looks.clear(); // moved to a screen of another resolution
    if (!m_looks.isTaken())
        m_looks.take(photographBeneath(), m_highlightType);
    const QImage &look = (m_lit && m_popupActive)   ? m_looks.glow()
                         : (m_lit || m_popupActive) ? m_looks.lit()
                                                    : m_looks.rest();
    QPainter painter(this);
    painter.drawImage(0, 0, look);
}

void TBoardHighlight::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Looks are the size of the circle: a new size needs new looks.
    if (m_looks.size() != size())
        m_looks.clear();
}

// A popup that closes (by Next, Previous or Done) uncovers what lay under the pointer, which
// the pointer has not come to: a circle there opens its popup only once the pointer moves, so
// that it takes neither the screen nor the keyboard from the popup the user went to.
void TBoardHighlight::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (TPopupForm::closedWithThePointerAt(event->globalPosition().toPoint())) {
        m_enterPending = true;
        setMouseTracking(true);
        return;
    }
    CMMouseEnter(0);
}

void TBoardHighlight::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    if (m_enterPending && !TPopupForm::closedWithThePointerAt(event->globalPosition().toPoint())) {
        m_enterPending = false;
        CMMouseEnter(0);
    }
}

void TBoardHighlight::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_enterPending = false;
    CMMouseLeave(0);
}
