#pragma once

#include <QEvent>

namespace SetupCtrls {
// The first number of the window messages a program defines for itself.
constexpr int WM_USER = 0x0400;
// The program's own start message: the help window's Start button sends it to the main window's
// board image, which presents its First marker circle with the popup pinned.
constexpr int WM_BOARDSTART = WM_USER + 162; // 0x4A2
static_assert(WM_BOARDSTART == 0x4A2);
} // namespace SetupCtrls

class TBoardStartMessage : public QEvent
{
public:
    static QEvent::Type eventType()
    {
        static const auto type =
            QEvent::Type(QEvent::registerEventType(QEvent::User + SetupCtrls::WM_BOARDSTART));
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
