/*
 * Finds, creates and works the type menus of a menu bar, using captions as the key. Nothing is
 * cached: lookups walk the bar's actions again, so a menu whose caption text changes is no longer
 * found. Marking and stepping both go through findTypeMenuWithEntry and then findMenuEntry, so
 * they act in the menu that really holds the group's entry.
 */
#include "boardview/typemenus.h"

#include "componentmodel/tmenuitem.h"

#include <QMenu>
#include <QMenuBar>

using namespace SetupCtrls;

namespace {

QString nameStem(THighlightType type)
{
    switch (type) {
    case htOptions:
        return QStringLiteral("Options");
    case htCalibration:
        return QStringLiteral("Calibration");
    // Settings shares the final return, which also catches a value outside the enumeration.
    case htSettings:
        break;
    }
    return QStringLiteral("Settings");
}

// The captions before which a new type menu is inserted.
QStringList menusAfter(THighlightType type)
{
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

} // namespace

QString typeMenuCaption(THighlightType type)
{
    return u'&' + nameStem(type);
}

QMenu *findTypeMenu(const QMenuBar *bar, THighlightType type)
{
    if (!bar)
        return nullptr;
    const QString caption = typeMenuCaption(type);
    for (QAction *top : bar->actions()) {
        // A top-level item with the right caption but no submenu is passed over.
        if (top->text() == caption && top->menu())
            return top->menu();
    }
    return nullptr;
}

QMenu *findTypeMenuWithEntry(const QMenuBar *bar, THighlightType type, const QString &title)
{
    if (!bar)
        return nullptr;
    const QString caption = typeMenuCaption(type);
    for (QAction *top : bar->actions()) {
        // Goes on past a menu with the right caption that lacks the entry, so a second menu of the
        // same caption can still match.
        if (top->text() == caption && top->menu() && findMenuEntry(top->menu(), title))
            return top->menu();
    }
    return nullptr;
}

QAction *findMenuEntry(const QMenu *menu, const QString &title)
{
    for (QAction *item : menu->actions()) {
        if (item->text() == title)
            return item;
    }
    return nullptr;
}

QString freeComponentName(const QWidget *window, const QString &stem)
{
    // Ends at the first gap: with Settings1 and Settings3 taken, the result is Settings2. The
    // search covers nested children too.
    for (int n = 1;; ++n) {
        const QString name = stem + QString::number(n);
        if (window->objectName() != name && !window->findChild<QObject *>(name))
            return name;
    }
}

QAction *typeMenuInsertionPoint(const QMenuBar *bar, THighlightType type)
{
    const QStringList after = menusAfter(type);
    // The order on the bar decides, not the order of the list. A null result makes insertMenu
    // append the new menu.
    for (QAction *top : bar->actions()) {
        if (after.contains(top->text()))
            return top;
    }
    return nullptr;
}

QMenu *ensureTypeMenu(QMenuBar *bar, THighlightType type)
{
    if (QMenu *existing = findTypeMenu(bar, type))
        return existing;
    auto *menu = new QMenu(typeMenuCaption(type), bar);
    menu->setObjectName(freeComponentName(bar->window(), nameStem(type)));
    bar->insertMenu(typeMenuInsertionPoint(bar, type), menu);
    return menu;
}

bool checkTypeMenuEntry(const QMenuBar *bar, THighlightType type, const QString &title,
                        bool checked)
{
    QMenu *menu = findTypeMenuWithEntry(bar, type, title);
    QAction *entry = menu ? findMenuEntry(menu, title) : nullptr;
    if (!entry)
        return false;
    // setChecked is not virtual in QAction, so the cast is needed to reach TMenuItem's own
    // version, which emits checkedChanged.
    if (isExactClass(entry, "TMenuItem")) {
        static_cast<TMenuItem *>(entry)->setChecked(checked);
    } else {
        entry->setCheckable(checked);
        entry->setChecked(checked);
    }
    return true;
}

QAction *stepTypeMenuEntry(const QMenuBar *bar, THighlightType type, const QString &title,
                           int delta)
{
    QMenu *menu = findTypeMenuWithEntry(bar, type, title);
    if (!menu)
        return nullptr;
    const QList<QAction *> entries = menu->actions();
    const qsizetype current = entries.indexOf(findMenuEntry(menu, title));
    const qsizetype count = entries.size();
    // The remainder keeps the sign of a negative step, hence the added count: from entry 0 of 4
    // with delta -1, -1 + 4 gives entry 3. The entry was found above, so count is at least 1.
    return entries[((current + delta) % count + count) % count];
}

void runMenuEntry(QAction *entry, QObject *sender)
{
    // Calls the handler directly, because triggering a TMenuItem would pass the entry itself as
    // Sender. For other actions sender is not used.
    if (isExactClass(entry, "TMenuItem")) {
        if (const TNotifyEvent &handler = static_cast<TMenuItem *>(entry)->onClick())
            handler(sender);
    } else {
        entry->trigger();
    }
}
