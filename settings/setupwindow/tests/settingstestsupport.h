#pragma once

#include "boardview/tboardhighlight.h"
#include "boardview/tpopupform.h"
#include "cardsettings.h"
#include "settingsfilemenu.h"
#include "tmainform.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QString>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

// Helpers the tests of the settings file, the jumper sheet and the command line share.
namespace SettingsTest {

// A settings file as a technician saves it for the bench: every group away from its default.
inline const QByteArray BenchFile = "vx8212-settings = 1\n"
                                    "base-address = 2A0\n"
                                    "irq = 10\n"
                                    "dac-a-range = 0-5V\n"
                                    "dac-b-range = 0-10V\n"
                                    "input-mode = single-ended\n"
                                    "ad-range = 0-10V\n"
                                    "power = dc-dc\n";

// The settings of BenchFile.
inline CardSettings benchSettings()
{
    CardSettings s;
    s.baseAddress = 0x2A0;
    s.irqItem = 7; // IRQ 10
    s.dacARangeItem = 1;
    s.dacBRangeItem = 0;
    s.inputModeItem = 1;
    s.adRangeItem = 2;
    s.powerItem = 2;
    return s;
}

inline bool writeFile(const QString &name, const QByteArray &data)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

inline QByteArray readFile(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Adds the File menu's settings-file entries to the window, as the program does.
inline SettingsFileMenu *addFileMenu(TMainForm &window)
{
    return new SettingsFileMenu(&window, window);
}

// The setup window's File menu, or null.
inline QMenu *fileMenu(QMainWindow &window)
{
    for (QAction *top : window.menuBar()->actions()) {
        if (top->text() == QLatin1String("&File"))
            return top->menu();
    }
    return nullptr;
}

// Triggers a menu entry and answers the file dialog it opens by choosing name, as a user picks a
// file and presses Open or Save. True when a dialog was answered.
inline bool triggerAndChooseFile(QAction *entry, const QString &name)
{
    bool answered = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            answered = true;
            // Typed into the name field, as a user does: selectFile() leaves that field alone
            // once it has the keyboard focus, so the dialog would take the name it opened with.
            if (auto *nameField = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                nameField->setText(name);
            else
                dialog->selectFile(name);
            static_cast<QDialog *>(dialog)->accept();
        }
    });
    poll.start(10);
    entry->trigger();
    return answered;
}

// Opens the list and clicks the item, as a user picks it with the pointer.
inline void pick(QComboBox *box, int index)
{
    box->showPopup();
    QAbstractItemView *view = box->view();
    QTRY_VERIFY(view->isVisible());
    const QRect item = view->visualRect(box->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    QTRY_VERIFY(!view->isVisible());
}

// Shows the window and points at each of its circles in turn, as a user looks at every popup:
// each circle's popup opens and its panel takes the focus. Between two circles the pointer rests
// on the menu bar, so the last popup closes and covers no circle. True when every popup was seen.
inline bool pointAtEveryCircle(TMainForm &window)
{
    window.showMaximized();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    const auto circles = window.findChildren<TBoardHighlight *>();
    // The circles take their place once the picture has centred itself at its first paint.
    if (circles.isEmpty() || !QTest::qWaitFor([&circles] {
            return std::all_of(circles.begin(), circles.end(),
                               [](const TBoardHighlight *c) { return c->LooksBuilt(); });
        }))
        return false;
    // The menu bar's right end: no popup opens over it.
    const QPoint corner = window.mapToGlobal(QPoint(window.width() - 5, 5));
    // The circles of a group share the popup that the first one pointed at made.
    const auto popupShown = [&window] {
        const auto popups = window.findChildren<TPopupForm *>();
        return std::any_of(popups.begin(), popups.end(),
                           [](const TPopupForm *p) { return p->isVisible(); });
    };
    for (TBoardHighlight *circle : circles) {
        QCursor::setPos(corner);
        if (!QTest::qWaitFor([&popupShown] { return !popupShown(); }))
            return false;
        QCursor::setPos(circle->mapToGlobal(circle->rect().center()));
        if (!QTest::qWaitFor(popupShown))
            return false;
    }
    QCursor::setPos(corner);
    return true;
}

} // namespace SettingsTest
