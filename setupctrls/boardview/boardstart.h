#pragma once

#include <QEvent>

// The program's own start message: the help window's Start button sends it to the main window's
// board image, which presents its First marker circle with the popup pinned.
constexpr int WM_USER = 0x0400;
constexpr int WM_BOARDSTART = WM_USER + 162; // 0x4A2

class TBoardStartMessage : public QEvent
{
public:
    static QEvent::Type eventType()
    {
        static const auto type =
            QEvent::Type(QEvent::registerEventType(QEvent::User + WM_BOARDSTART));
        return type;
    }

    TBoardStartMessage(qintptr wParam = 0, qintptr lParam = 0)
        : QEvent(eventType())
        , WParam(wParam)
        , LParam(lParam)
    {
    }

    const qintptr WParam;
    const qintptr LParam;
};
