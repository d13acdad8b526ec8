#pragma once

// A small setup window for the board view's tests: a menu bar with "&File" and "&Help", a board
// image with a plain photograph, option panels placed to the right of the window (so that their
// popups open beside it, never over it) and marker circles.

#include "boardview/tboardhighlight.h"
#include "boardview/tboardimage.h"
#include "boardview/tpopupform.h"
#include "componentmodel/tmenuitem.h"
#include "optionpanel/tradiopanel.h"

#include <QApplication>
#include <QCursor>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

struct BoardHost
{
    QMainWindow window;
    QWidget *central = new QWidget;
    QMenuBar *bar = nullptr;
    TBoardImage *board = nullptr;

    explicit BoardHost(bool withMenu = true)
    {
        window.setCentralWidget(central);
        bar = window.menuBar();
        bar->addMenu(QStringLiteral("&File"))->setObjectName(QStringLiteral("File1"));
        bar->addMenu(QStringLiteral("&Help"))->setObjectName(QStringLiteral("Help1"));
        window.move(0, 0);
        window.resize(400, 300);
        board = new TBoardImage(central);
        board->setObjectName(QStringLiteral("BoardImage1"));
        board->move(80, 60);
        QImage photo(240, 180, QImage::Format_RGB32);
        photo.fill(QColor(40, 110, 60));
        board->setPicture(photo);
        if (withMenu)
            board->setMenu(bar);
    }

    TRadioPanel *addPanel(const char *name, QPoint pos, QSize size,
                          const QStringList &lines = {QStringLiteral("Explanation")})
    {
        auto *panel = new TRadioPanel(central);
        panel->setObjectName(QLatin1String(name));
        panel->setGeometry(QRect(pos, size));
        panel->setLines(lines);
        return panel;
    }

    TBoardHighlight *addCircle(const char *name, QRect geometry, const QString &title,
                               TRadioPanel *panel = nullptr,
                               SetupCtrls::THighlightType type = SetupCtrls::htSettings)
    {
        auto *circle = new TBoardHighlight(board);
        circle->setObjectName(QLatin1String(name));
        circle->setGeometry(geometry);
        circle->setTitle(title);
        circle->setHighlightType(type);
        circle->setRadioPanel(panel);
        return circle;
    }

    // Shows the window and waits until every circle has painted (looks built, menu entries in).
    bool show()
    {
        pointTo(nowhere());
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        const auto circles = board->findChildren<TBoardHighlight *>();
        return QTest::qWaitFor([&] {
            // The image centres itself in the window's outer size, which is known once the
            // window manager has framed the window.
            const QSize outer = window.frameGeometry().size();
            const QPoint centred((outer.width() - board->width()) / 2,
                                 (outer.height() - board->height()) / 2);
            return board->pos() == centred &&
                   std::all_of(circles.begin(), circles.end(),
                               [](const TBoardHighlight *c) { return c->LooksBuilt(); });
        });
    }

    // Makes window the active window as a click on it would. A window manager may turn down a
    // program's request when another of its windows was activated more recently, so ask again
    // until it hands the focus over.
    static bool activate(QWidget &window)
    {
        return QTest::qWaitFor(
            [&] {
                if (!window.isActiveWindow()) {
                    window.raise();
                    window.activateWindow();
                }
                return window.isActiveWindow();
            },
            30000);
    }

    // Moves the pointer as a user does; the toolkit's tracking sends the enter/leave notices.
    static void pointTo(const QPoint &global) { QCursor::setPos(global); }
    static void pointTo(const QWidget *widget, QPoint local = {})
    {
        QCursor::setPos(widget->mapToGlobal(local.isNull() ? widget->rect().center() : local));
    }
    // A point on the screen that lies on no window of the test.
    static QPoint nowhere() { return {412, 590}; }

    QStringList topCaptions() const
    {
        QStringList captions;
        for (QAction *top : bar->actions())
            captions << top->text();
        return captions;
    }

    QMenu *typeMenu(const QString &caption) const
    {
        for (QAction *top : bar->actions()) {
            if (top->text() == caption)
                return top->menu();
        }
        return nullptr;
    }

    TMenuItem *entry(const QString &typeCaption, const QString &title) const
    {
        QMenu *menu = typeMenu(typeCaption);
        if (!menu)
            return nullptr;
        for (QAction *item : menu->actions()) {
            if (item->text() == title)
                return qobject_cast<TMenuItem *>(item);
        }
        return nullptr;
    }

    // A popup's controls, found by name as a user's tools find them.
    static QPushButton *button(const TPopupForm *popup, const char *name)
    {
        return popup->findChild<QPushButton *>(QLatin1String(name));
    }
    static QPlainTextEdit *memo(const TPopupForm *popup)
    {
        return popup->findChild<QPlainTextEdit *>(QStringLiteral("StatusMemo"));
    }

    static QList<TPopupForm *> popupsCaptioned(const QString &caption)
    {
        QList<TPopupForm *> popups;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *popup = qobject_cast<TPopupForm *>(w); popup && popup->Caption() == caption)
                popups << popup;
        }
        return popups;
    }
};
