/*
 * Replaces Qt's message output for the whole process: fatal messages go to standard error, all
 * others are dropped.
 */
#include "toolkitmessages.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>

namespace startup {

namespace {

void onlyFatal(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

void silenceToolkitMessages()
{
    qInstallMessageHandler(onlyFatal);
}

} // namespace startup
