#pragma once

#include "componentmodel/controltypes.h"

#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// The per-type menus of the main menu ("&Settings", "&Calibration", "&Options"), one entry per
// circle group, looked up by caption as the circles and the popups' Previous and Next need.

// The top-level caption of a circle type's menu: "&Settings" for htSettings.
QString typeMenuCaption(SetupCtrls::THighlightType type);

// The first top-level menu of bar captioned for type, or none.
QMenu *findTypeMenu(const QMenuBar *bar, SetupCtrls::THighlightType type);

// The first top-level menu of bar captioned for type that holds an entry captioned title.
QMenu *findTypeMenuWithEntry(const QMenuBar *bar, SetupCtrls::THighlightType type,
                             const QString &title);

// The first entry of menu captioned title, or none.
QAction *findMenuEntry(const QMenu *menu, const QString &title);

// The smallest "stem<n>" from 1 up that neither window nor any object inside it is named.
QString freeComponentName(const QWidget *window, const QString &stem);

// The top-level item of bar before which a new menu for type goes, so that the type menus stand
// as "&Settings", "&Calibration", "&Options" just before "&Help"; none: at the end.
QAction *typeMenuInsertionPoint(const QMenuBar *bar, SetupCtrls::THighlightType type);

// The type menu for type, created (named after the type, owned by the bar and inserted at its
// place) when bar has none yet.
QMenu *ensureTypeMenu(QMenuBar *bar, SetupCtrls::THighlightType type);

// Sets the check mark of the group's entry; false when there is no such entry.
bool checkTypeMenuEntry(const QMenuBar *bar, SetupCtrls::THighlightType type, const QString &title,
                        bool checked);

// The entry delta steps away from the group's entry within its type menu, wrapping at both
// ends; none when the group has no entry.
QAction *stepTypeMenuEntry(const QMenuBar *bar, SetupCtrls::THighlightType type,
                           const QString &title, int delta);

// Runs entry's click handler with sender in the place of the entry itself.
void runMenuEntry(QAction *entry, QObject *sender);
