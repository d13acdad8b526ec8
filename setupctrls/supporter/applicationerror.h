#pragma once

#include <QString>
#include <functional>

// The application's standard error report: a message box with the error's text, after which the
// program goes on.
void showApplicationError(const QString &message);
// Runs work, passing any error it throws to the standard error report; true when none was thrown.
bool runReportingErrors(const std::function<void()> &work);
