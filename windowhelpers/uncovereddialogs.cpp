#include "uncovereddialogs.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace windowhelpers {

namespace {

bool staysOnTop(const QWidget *window)
{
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

bool anotherStaysOnTop(const QWidget *dialog)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [dialog](const QWidget *window) {
        return window != dialog && window->isVisible() && staysOnTop(window);
    });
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
            // The window is not mapped yet: it is mapped with what is set here. A dialog of
            // the whole program rather than of its owner: the window manager keeps the owner's
            // other windows (the popups) in their order, below or above the dialog, when it is
            // raised, but keeps a dialog of the program above all of them.
            if (isModalWindow(widget)) {
                if (widget->windowHandle())
                    widget->windowHandle()->setTransientParent(nullptr);
                if (anotherStaysOnTop(widget))
                    keepOnTop(widget);
                raiseLater(widget);
            } else if (QWidget *dialog = openModalWindow(widget)) {
                // Shown while a dialog is open: it waits below it.
                if (staysOnTop(widget))
                    keepOnTop(dialog);
                raiseLater(dialog);
            }
            break;
        case QEvent::Hide:
            if (widget->isModal())
                giveBackOnTop(widget);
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
    // Once the window manager has the window: above the others of its layer.
    static void raiseLater(QWidget *dialog)
    {
        QMetaObject::invokeMethod(dialog, &QWidget::raise, Qt::QueuedConnection);
    }

    static void setStaysOnTop(QWidget *window, bool onTop)
    {
        if (window->windowHandle())
            window->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, onTop);
    }

    void keepOnTop(QWidget *dialog)
    {
        if (staysOnTop(dialog))
            return;
        setStaysOnTop(dialog, true);
        m_onTop.append(dialog);
    }

    // Shown again later, it stays on top only when other windows then do.
    void giveBackOnTop(QWidget *dialog)
    {
        if (m_onTop.removeAll(dialog) != 0)
            setStaysOnTop(dialog, false);
    }

    QList<QPointer<QWidget>> m_onTop;
};

} // namespace

void keepDialogsUncovered()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    const QString name = QStringLiteral("DialogKeeper");
    if (!app || app->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *keeper = new DialogKeeper(app);
    keeper->setObjectName(name);
    app->installEventFilter(keeper);
}

} // namespace windowhelpers
