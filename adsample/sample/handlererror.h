#pragma once

#include <QString>
#include <stdexcept>

class QWidget;

// An error that ends the event handler it is raised in and is shown to the user.
class HandlerError : public std::runtime_error
{
public:
    explicit HandlerError(const QString &text)
        : std::runtime_error(text.toStdString())
        , m_text(text)
    {
    }
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// Ends the event handler without a message: the user has been told already.
class SilentAbort : public std::exception
{
};

// The application's standard error report: a critical message box with the text, titled with
// the application's name. It does not block: the handler that failed has already ended.
void showStandardError(QWidget *parent, const QString &text);

// Runs an event handler; an error raised in it ends it and is reported.
template <typename Handler> void runHandler(QWidget *window, Handler &&handler)
{
    try {
        handler();
    } catch (const HandlerError &error) {
        showStandardError(window, error.text());
    } catch (const SilentAbort &) {
    }
}
