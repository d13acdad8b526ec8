#pragma once

class QString;
class QWidget;

// The application's standard error report: a critical message box with the text, titled with
// the application's name. It does not block: the handler that failed returns once it is shown.
void showStandardError(QWidget *parent, const QString &text);
