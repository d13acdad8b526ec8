/*
 * Draws a translucent ring over a board picture, opens a popup for it and lists it in the menu
 * bar. Circles on the same TBoardImage with equal title and type form a group that lights, pins
 * and unlights together and shares one popup and one menu entry. Hovering opens the popup and
 * leaving closes it, unless a click, the menu or a move of the pointer into the popup has pinned
 * it. Closing leads to PopupClosed, which puts the group's light out, so that the next hover works
 * again. The first paint registers the menu entry and builds the cached looks.
 */
#include "tboardhighlight.h"

#include "tboardimage.h"
#include "tmenuitem.h"
#include "tpopupform.h"
#include "tradiopanel.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include <cmath>

using namespace SetupCtrls;

namespace {

// Every intermediate of the ring is kept in single precision, as the looks were always computed.
float single(double value)
{
    return static_cast<float>(value);
}

// The colour holds red in its lowest byte, then green, then blue: 0x0000FF is red, 0xFF0000 blue
// and 0x00FFFF yellow. The three strengths scale how much of it is mixed into the picture.
struct TypeLook
{
    TColor ring;
    float rest;
    float lit;
    float glow;
    const char *menuCaption;
    const char *menuStem;
};

TypeLook typeLook(THighlightType type)
{
    switch (type) {
    case htOptions:
        return {0xFF0000, 0.25f, 0.5f, 1.0f, "&Options", "Options"};
    case htCalibration:
        return {0x0000FF, 0.5f, 0.75f, 1.0f, "&Calibration", "Calibration"};
    case htSettings:
        // Leaves the switch for the return below, which also serves a value outside the
        // enumeration.
        break;
    }
    return {0x00FFFF, 0.5f, 0.75f, 1.0f, "&Settings", "Settings"};
}

// The captions before which a new type menu is inserted.
QStringList menusAfter(THighlightType type)
{
    // Together these lists give the order Settings, Calibration, Options, Help, whichever type
    // registers first. With Options and Help present, a new Calibration menu goes before Options.
    switch (type) {
    case htSettings:
        return {QStringLiteral("&Calibration"), QStringLiteral("&Options"),
                QStringLiteral("&Help")};
    case htCalibration:
        return {QStringLiteral("&Options"), QStringLiteral("&Help")};
    case htOptions:
        break;
    }
    return {QStringLiteral("&Help")};
}

// Limited to ASCII because the result goes into object names; an accented letter does not count.
bool isAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isIdentChar(QChar c)
{
    return isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'_';
}

// The smallest "stem<n>" from 1 up that no object of the window already carries.
QString freeName(const QWidget *window, const QString &stem)
{
    for (int n = 1;; ++n) {
        const QString name = stem + QString::number(n);
        // findChild looks at the window's descendants but not at the window, so its own name is
        // compared separately.
        if (window->objectName() != name && !window->findChild<QObject *>(name))
            return name;
    }
}

// A null entry accepts the first menu with this caption. Otherwise a menu that lacks the entry is
// passed over and the search goes on to later menus with the same caption.
QMenu *topLevelMenu(const QMenuBar *bar, const QString &caption, const QString &entry)
{
    for (QAction *top : bar->actions()) {
        if (top->text() != caption || !top->menu())
            continue;
        if (entry.isNull())
            return top->menu();
        for (QAction *item : top->menu()->actions()) {
            if (item->text() == entry)
                return top->menu();
        }
    }
    return nullptr;
}

} // namespace

// Maps the image to the square from -1 to 1 and tints the pixels inside the unit circle: a faint
// inner disc, and around it a ring that is strongest at radius 0.875. Pixels outside stay as they
// are. With whiten the crest of the ring turns white.
void renderHighlightRing(QImage &image, TColor color, float strength, bool whiten)
{
    const int w = image.width();
    const int h = image.height();
    // A width or height of 1 would divide by zero in the step sizes below.
    if (w < 2 || h < 2)
        return;
    // The loop reads and writes whole QRgb pixels, which fits only the 32-bit formats.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    const double cr = color & 0xFF;
    const double cg = (color >> 8) & 0xFF;
    const double cb = (color >> 16) & 0xFF;
    // For a width of 65 the step is 2 / 64 = 0.03125, so column 0 lies at -1, column 32 at 0 and
    // column 64 at 1.
    const float sx = single(2.0 / (w - 1));
    const float sy = single(2.0 / (h - 1));
    for (int row = 0; row < h; ++row) {
        const float y = single(double(row) * sy - 1.0);
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(row));
        for (int col = 0; col < w; ++col) {
            const float x = single(double(col) * sx - 1.0);
            const float d2 = single(double(x) * x + double(y) * y);
            if (d2 >= 1.0f)
                continue;
            QRgb base = line[col];
            float weight;
            // 0.5929 is 0.77 squared, so the inner disc is decided without a square root.
            if (double(d2) < 0.5929) {
                weight = 0.16f; // inner disc, inside 0.77 of the radius
            } else {
                const float radius = single(std::sqrt(double(d2)));
                // Falls off evenly on both sides of 0.875: 1 at the crest, 0 at radius 1, and 1 -
                // 8 * 0.105 = 0.16 at 0.77, where it meets the inner disc without a step.
                weight = single(1.0 - 8.0 * std::fabs(double(radius) - 0.875));
                if (whiten) {
                    // Doubling brings the full colour at weight 1, halfway up the slope. Beyond
                    // that the colour fades over a white base: at radius 0.85 the weight 0.8
                    // becomes 1.6, then 0.4 of colour on white, and at the crest 0 of colour,
                    // which is pure white.
                    weight = single(2.0 * weight);
                    if (weight > 1.0f) {
                        base = qRgb(255, 255, 255);
                        weight = single(2.0 - weight);
                    }
                }
            }
            weight = single(double(weight) * strength);
            const float keep = single(1.0 - weight);
            // nearbyint rounds halves to the even neighbour in the default rounding mode.
            auto mix = [&](int b, double c) {
                // Example: on a white pixel at the crest, yellow at strength 0.5 gives blue 255 *
                // 0.5 + 0 = 127.5, rounded to 128, while red and green stay 255.
                return int(std::nearbyint(b * double(keep) + c * weight));
            };
            line[col] = qRgb(mix(qRed(base), cr), mix(qGreen(base), cg), mix(qBlue(base), cb));
        }
    }
}

// Makes an object name from a title by dropping what cannot stand in an identifier: "&Base
// Address" gives "BaseAddress" and "2nd Port" gives "ndPort", since a digit cannot come first. A
// title with no letter or underscore gives an empty string, which RegisterMenuEntry replaces.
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
    setHighlightType(htSettings);
}

TBoardHighlight::~TBoardHighlight() = default;

void TBoardHighlight::setHighlightType(THighlightType type)
{
    if (m_highlightType == type)
        return;
    m_highlightType = type;
    const TypeLook look = typeLook(type);
    m_ringColor = look.ring;
    m_restStrength = look.rest;
    m_litStrength = look.lit;
    m_glowStrength = look.glow;
    // The ring's colour follows the type; take the looks again at the next paint.
    m_looksBuilt = false;
    update();
}

TRadioPanel *TBoardHighlight::RadioPanel() const
{
    return m_radioPanel;
}

// A panel held by a circle of another group is refused without notice, and the current panel
// stays. Mates may share a panel, and null is accepted without a search.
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
}

void TBoardHighlight::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    // The menu entry keeps the title with its "&" as a shortcut mark; a window title would show
    // the character, so it is removed here.
    m_popupCaption = QString(title).remove(u'&');
    m_titleIdent = titleIdentOf(title);
}

QMenuBar *TBoardHighlight::Menu() const
{
    return m_menu;
}

// A circle counts as a member of its own group. The exact class test is what makes the cast below
// valid.
bool TBoardHighlight::isMember(const QObject *other) const
{
    if (!isExactClass(other, "TBoardHighlight"))
        return false;
    auto *mate = static_cast<const TBoardHighlight *>(other);
    return mate->m_title == m_title && mate->m_highlightType == m_highlightType;
}

// Includes this circle, but is empty when the parent is not a TBoardImage, so callers handle this
// circle separately. The guarded pointers let a caller go on if a handler run for one member
// destroys another.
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

// With param 0 the call is passed on to the group; mates get 1 and do not pass it further. The
// m_lit test also ends the call that comes back to this circle through its own group.
void TBoardHighlight::CMMouseEnter(int param)
{
    if (m_lit)
        return;
    m_lit = true;
    update();
    if (m_createPopup)
        OpenPopup();
    if (param != 1) {
        for (const auto &member : group()) {
            if (member)
                member->CMMouseEnter(1);
        }
    }
}

// Leaves m_lit set: the light goes out in PopupClosed once the popup closes. A pinned popup
// therefore keeps its circles lit after the pointer has gone.
void TBoardHighlight::CMMouseLeave(int param)
{
    if (!m_lit)
        return;
    if (m_popup && !m_pinned) {
        // The pointer went from the circle into the popup, so the popup is pinned instead of being
        // closed under it.
        if (m_popup->isVisible() && m_popup->containsScreenPoint(QCursor::pos())) {
            m_popup->setEntered(true);
            PinPopup();
        } else {
            m_popup->close();
        }
    }
    if (param != 1) {
        for (const auto &member : group()) {
            if (member)
                member->CMMouseLeave(1);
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
    // Example: children A, x, B with A as this circle. raise() above made it x, B, A; the walk
    // skips x, raises B to give x, A, B, and the lowered bound stops it before B is met again.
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

// Shows the existing popup or builds one. In a group the first member to get here creates the
// window and the others find it by caption and tag, so just one member holds m_popup.
void TBoardHighlight::OpenPopup()
{
    if (m_popup) {
        // A popup that had been closed starts unpinned again, so that leaving the circle closes
        // it.
        if (!m_popup->isVisible())
            m_pinned = false;
        m_popup->show();
        m_popup->raise();
        return;
    }
    // A window with this caption and type already exists: another member owns the popup.
    const int typeOrdinal = int(m_highlightType);
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->windowTitle() == m_popupCaption && componentTag(window) == typeOrdinal)
            return;
    }

    auto *popup = new TPopupForm(this);
    m_popup = popup;
    m_pinned = false;
    QWidget *board = parentWidget();
    TRadioPanel *panel = m_radioPanel;
    int memoHeight = 58;
    QPoint place;
    if (panel) {
        memoHeight = panel->MemoHeight();
        popup->setOnActivate(panel->onActivate());
        popup->setOnDeactivate(panel->onDeactivate());
        // Where the panel sat in the setup window, moved as far as the board image has moved
        // since its first paint (it centres itself), on the screen.
        QPoint sat = panel->pos();
        QWidget *home = panel->parentWidget();
        if (auto *image = qobject_cast<TBoardImage *>(board)) {
            // Example: a board designed at left 100 that now stands at 140 moves a panel from 20
            // to 60. The position is mapped through the panel's old parent, so this has to happen
            // before the panel is moved and given to the popup.
            sat += QPoint(image->x() - image->DesignLeft(), image->y() - image->DesignTop());
            place = home ? home->mapToGlobal(sat) : sat;
        } else if (board) {
            place = board->parentWidget() ? board->parentWidget()->mapToGlobal(board->pos())
                                          : board->pos();
        }
        panel->move(0, 0);
        // Example: a panel of 200 x 150 with a memo height of 58 gives 200 x 259, from 150 + 58 +
        // 51.
        popup->resize(panel->width(), panel->height() + memoHeight + 51);
        panel->setParent(popup);
        // setParent hides a widget, so the panel has to be made visible again.
        panel->setVisible(true);
        panel->setAnchors(panel->FinalAnchors());
        panel->setInPopup();
    } else {
        popup->resize(194, 141);
        if (board) {
            const QPoint below(board->x(), board->y() + board->height() + 38);
            place = board->parentWidget() ? board->parentWidget()->mapToGlobal(below) : below;
        }
    }
    popup->setCaption(m_popupCaption);
    // The size the popup opens with is also its smallest, and never below 194 x 122.
    const QSize minimum(std::max(194, popup->width()), std::max(122, popup->height()));
    popup->resize(minimum);
    popup->setMinimumSize(minimum);
    popup->setTag(typeOrdinal);
    popup->setOnClose([this](QObject *) { PopupClosed(); });
    popup->createControls(panel, memoHeight);
    connect(popup->PreviousButton, &QPushButton::clicked, this, &TBoardHighlight::PreviousClick);
    connect(popup->NextButton, &QPushButton::clicked, this, &TBoardHighlight::NextClick);
    connect(popup->DoneButton, &QPushButton::clicked, this, &TBoardHighlight::DoneClick);
    if (panel)
        popup->StatusMemo->setPlainText(panel->Lines().join(u'\n'));

    // Keep the new window on the primary screen, left and top edges first. The window manager
    // frames the window only once it is shown; until then assume the setup window's frame.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        QSize outer = popup->size();
        if (board)
            outer += board->window()->frameGeometry().size() - board->window()->size();
        // QRect::right() is the last pixel inside, hence the + 1. On a screen from 0 to 1919, a
        // window 300 wide placed at 1800 would end at 2100 and is moved to 1920 - 300 = 1620.
        if (place.x() < area.left())
            place.setX(area.left());
        else if (place.x() + outer.width() > area.right() + 1)
            place.setX(area.right() + 1 - outer.width());
        if (place.y() < area.top())
            place.setY(area.top());
        else if (place.y() + outer.height() > area.bottom() + 1)
            place.setY(area.bottom() + 1 - outer.height());
    }
    popup->move(place);

    popup->show();
    popup->raise();
    popup->activateWindow();
    if (panel)
        panel->setFocus(Qt::OtherFocusReason);
    else
        popup->DoneButton->setFocus(Qt::OtherFocusReason);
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
    // CMMouseEnter returns at once on a lit circle, so it helps only an unlit one; the loop below
    // opens whatever popup is still hidden.
    if (!m_lit)
        CMMouseEnter(0);
    for (const auto &member : members) {
        if (member && member->m_popup && !member->m_popup->isVisible())
            member->OpenPopup();
    }
}

// Keeps the group's popup open after the pointer leaves and checks its menu entry. This circle is
// handled before the group because group() is empty on a parent other than a TBoardImage.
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

// Runs when the popup closes, by whatever route. Unlighting the whole group matters because
// CMMouseEnter ignores a lit circle and would not open the popup again. The pin is left as it is;
// OpenPopup clears it.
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

// Each member calls this at its first paint; the first one adds the entry and the others find it
// by title. An empty title can still create the type menu but adds no entry.
void TBoardHighlight::RegisterMenuEntry()
{
    QMenuBar *bar = m_menu;
    if (!bar)
        return;
    const TypeLook look = typeLook(m_highlightType);
    const QString caption = QString::fromLatin1(look.menuCaption);
    QWidget *owner = bar->window();

    QMenu *typeMenu = topLevelMenu(bar, caption, QString());
    if (typeMenu) {
        for (QAction *item : typeMenu->actions()) {
            if (item->text() == m_title)
                return; // the group is already listed
        }
    } else {
        typeMenu = new QMenu(caption, bar);
        typeMenu->setObjectName(freeName(owner, QString::fromLatin1(look.menuStem)));
        const QStringList after = menusAfter(m_highlightType);
        QAction *before = nullptr;
        for (QAction *top : bar->actions()) {
            if (after.contains(top->text())) {
                before = top;
                break;
            }
        }
        // With no later menu found, before is null and insertMenu appends at the end of the bar.
        bar->insertMenu(before, typeMenu);
    }
    if (m_title.isEmpty())
        return;

    auto *entry = new TMenuItem(owner);
    entry->setCaption(m_title);
    // A title without any letter gives no identifier; such entries are named N1, N2, ...
    entry->setObjectName(
        freeName(owner, m_titleIdent.isEmpty() ? QStringLiteral("N") : m_titleIdent));
    // The entry belongs to the menu bar's window and can outlive the circle, hence the guarded
    // pointer.
    entry->setOnClick([self = QPointer<TBoardHighlight>(this)](QObject *sender) {
        if (self)
            self->MenuEntryClick(sender);
    });
    typeMenu->addAction(entry);
}

QMenu *TBoardHighlight::typeMenuWithEntry() const
{
    if (!m_menu)
        return nullptr;
    return topLevelMenu(m_menu, QString::fromLatin1(typeLook(m_highlightType).menuCaption),
                        m_title);
}

void TBoardHighlight::CheckMenuEntry(bool checked)
{
    QMenu *typeMenu = typeMenuWithEntry();
    if (!typeMenu)
        return;
    for (QAction *item : typeMenu->actions()) {
        if (item->text() != m_title)
            continue;
        if (isExactClass(item, "TMenuItem")) {
            static_cast<TMenuItem *>(item)->setChecked(checked);
        } else {
            // A plain action can show a check only while it is checkable, so both are switched
            // together.
            item->setCheckable(checked);
            item->setChecked(checked);
        }
        return;
    }
}

// A checked entry closes the popup, and a circle that does not hold it hands the call to the mate
// that does. An unchecked entry acts out a visit: enter, pin, leave. The pin comes before the
// leave, which would otherwise close the popup again.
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
    // These steps can run handlers that destroy the circle, so it is checked before each further
    // step.
    QPointer<TBoardHighlight> self(this);
    CMMouseEnter(0);
    if (self)
        PinPopup();
    if (self)
        CMMouseLeave(0);
}

void TBoardHighlight::stepTo(int delta)
{
    QMenu *typeMenu = typeMenuWithEntry();
    if (!typeMenu)
        return;
    const QList<QAction *> entries = typeMenu->actions();
    qsizetype current = -1;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries[i]->text() == m_title) {
            current = i;
            break;
        }
    }
    if (current < 0)
        return;
    const qsizetype count = entries.size();
    // Adding count keeps the index from going negative: with three entries, stepping back from 0
    // gives (0 - 1 + 3) % 3 = 2. A single entry leads back to itself, and its popup reopens.
    QAction *target = entries[(current + delta + count) % count];
    if (m_popup)
        m_popup->close();
    if (isExactClass(target, "TMenuItem")) {
        // The circle is passed as sender, not the menu entry: MenuEntryClick closes the popup for
        // a checked TMenuItem, while any other sender takes the opening path.
        if (const TNotifyEvent &handler = static_cast<TMenuItem *>(target)->onClick())
            handler(this);
    } else {
        target->trigger();
    }
}

void TBoardHighlight::PreviousClick()
{
    stepTo(-1);
}

void TBoardHighlight::NextClick()
{
    stepTo(1);
}

void TBoardHighlight::DoneClick()
{
    if (m_popup)
        m_popup->close();
}

// The looks contain a copy of the picture beneath the circle, so a change of that picture has to
// be followed by this call, or the old patch stays visible.
void TBoardHighlight::invalidateLooks()
{
    m_looksBuilt = false;
    update();
}

QImage TBoardHighlight::photographBeneath() const
{
    QImage beneath(size(), QImage::Format_RGB32);
    QWidget *board = parentWidget();
    beneath.fill(board ? board->palette().color(board->backgroundRole())
                       : palette().window().color());
    if (!board)
        return beneath;
    QPainter painter(&beneath);
    if (isExactClass(board, "TBoardImage")) {
        // Shifts the board so that the circle's corner falls on 0, 0: for a circle at 100, 40 the
        // picture moves by -100, -40. drawPicture is used so that the patch comes from the board's
        // picture.
        painter.translate(-pos());
        static_cast<TBoardImage *>(board)->drawPicture(painter);
    } else {
        // Any other parent: what it draws itself, without its children.
        board->render(&painter, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
    }
    return beneath;
}

void TBoardHighlight::buildLooks()
{
    const QImage beneath = photographBeneath();
    // Each look starts from the same untouched patch, since tinting one on top of another would
    // add up the rings. QImage copies its pixels on the first write, so the three do not affect
    // each other.
    m_restLook = beneath;
    renderHighlightRing(m_restLook, m_ringColor, m_restStrength, false);
    m_glowLook = beneath;
    renderHighlightRing(m_glowLook, m_ringColor, m_glowStrength, true);
    m_litLook = beneath;
    renderHighlightRing(m_litLook, m_ringColor, m_litStrength, false);
    m_looksBuilt = true;
}

void TBoardHighlight::paintEvent(QPaintEvent *)
{
    if (!m_looksBuilt)
        buildLooks();
    if (!m_firstPaintDone) {
        // Done at the first paint and not in the constructor, because title, type and the board's
        // menu can be set in between.
        m_firstPaintDone = true;
        m_menu = isExactClass(parent(), "TBoardImage")
                     ? static_cast<TBoardImage *>(parentWidget())->Menu()
                     : nullptr;
        if (m_menu)
            RegisterMenuEntry();
    }
    // Pointer on the circle and popup active together give the glow, either one alone the lit
    // look, neither the rest look.
    const QImage &look = (m_lit && m_popupActive)   ? m_glowLook
                         : (m_lit || m_popupActive) ? m_litLook
                                                    : m_restLook;
    QPainter painter(this);
    painter.drawImage(0, 0, look);
}

void TBoardHighlight::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Looks are the size of the circle: a new size needs new looks.
    if (m_restLook.size() != size())
        m_looksBuilt = false;
}

void TBoardHighlight::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    CMMouseEnter(0);
}

void TBoardHighlight::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    CMMouseLeave(0);
}

void TBoardHighlight::mousePressEvent(QMouseEvent *event)
{
    // Pressing another button while the left one is down clears the flag, so that release is no
    // click.
    m_pressed = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void TBoardHighlight::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs the left button pressed and released on the circle; dragging off before the
    // release cancels it. Click() comes last because it runs the host's handler.
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
    QWidget::mouseReleaseEvent(event);
    if (click)
        Click();
}
