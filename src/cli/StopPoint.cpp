/*
 * Holds the process with SIGSTOP at steps named in FOLIVO_CLI_STOP_AT, which is read once, at the
 * first call.
 */
#include "cli/StopPoint.h"

#include <QByteArray>
#include <QList>

#include <csignal>

namespace folivo::cli {

void stopPoint(const char* name)
{
    static const QList<QByteArray> names = qgetenv("FOLIVO_CLI_STOP_AT").split(',');
    if (names.contains(QByteArray(name)))
        std::raise(SIGSTOP);
}

} // namespace folivo::cli
