/*
 * Filters the application's events to keep modal windows in front. When a modal window is shown,
 * the visible windows that are not modal lose their stay-on-top flag and are remembered in
 * m_lowered; when the last modal window hides, those that still exist get the flag back. A window
 * shown or activated meanwhile goes below the open dialog. Each change of the flag is made on the
 * native window and followed by an event to the widget.
 */
#include "uncovereddialogs.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace startup {

namespace {

bool staysOnTop(const QWidget *window)
{
    // The native window's flags count here, not the widget's, because setStaysOnTop() changes the
    // native ones. A widget that has no native window yet answers false.
    return window->windowHandle() &&
           window->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
}

// A window that asks for an answer: a dialog or message box shown modal.
bool isModalWindow(const QWidget *widget)
{
    return widget->isWindow() && widget->isModal() && widget->isVisible();
}

QWidget *openModalWindow(const QWidget *besides = nullptr)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != besides && isModalWindow(window))
            return window;
    }
    return nullptr;
}

class DialogKeeper : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (!widget->isWindow())
            return false;
        switch (event->type()) {
        case QEvent::Show:
            if (isModalWindow(widget)) {
                lowerAllBut(widget);
                raiseLater(widget);
            } else if (QWidget *dialog = openModalWindow()) {
                lower(widget); // shown while a dialog is open: it waits below it too
                raiseLater(dialog);
            }
            break;
        case QEvent::Hide:
            // The window being hidden is left out of the search. With two boxes open, closing one
            // restores nothing; closing the second restores all.
            if (widget->isModal() && !openModalWindow(widget))
                restore();
            break;
        case QEvent::WindowActivate:
            if (!widget->isModal()) {
                if (QWidget *dialog = openModalWindow())
                    dialog->raise();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    void lowerAllBut(QWidget *dialog)
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window != dialog && window->isVisible() && !window->isModal())
                lower(window);
        }
    }

    // Once the window manager has the window and the others' new layer: above them.
    static void raiseLater(QWidget *dialog)
    {
        QMetaObject::invokeMethod(dialog, &QWidget::raise, Qt::QueuedConnection);
    }

    void lower(QWidget *window)
    {
        // A window already lowered stops here too, so it enters m_lowered once, however many
        // dialogs open.
        if (!staysOnTop(window))
            return;
        setStaysOnTop(window, false);
        m_lowered.append(window);
    }

    void restore()
    {
        for (const QPointer<QWidget> &window : std::as_const(m_lowered)) {
            // A window may have been deleted, or have lost its native window, while the dialog was
            // open.
            if (window && window->windowHandle())
                setStaysOnTop(window, true);
        }
        m_lowered.clear();
    }

    static void setStaysOnTop(QWidget *window, bool onTop)
    {
        window->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, onTop);
        // Sent, not posted: the window has handled it before the next window is changed.
        QEvent changed(stayOnTopChangedEvent());
        QCoreApplication::sendEvent(window, &changed);
    }

    QList<QPointer<QWidget>> m_lowered;
};

} // namespace

QEvent::Type stayOnTopChangedEvent()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void keepDialogsUncovered()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    const QString name = QStringLiteral("DialogKeeper");
    // The keeper is found by its object name, so a second call installs no second filter.
    if (!app || app->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *keeper = new DialogKeeper(app);
    keeper->setObjectName(name);
    app->installEventFilter(keeper);
}

} // namespace startup
