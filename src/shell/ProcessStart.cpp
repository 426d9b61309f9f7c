#include "shell/ProcessStart.h"

#include "base/ScratchLocation.h"
#include "engine/ImageSupport.h"
#include "platform/Localization.h"
#include "platform/ResourceLimits.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace folivo {

namespace {

bool usableFolder(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    return ::stat(name.constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           ::access(name.constData(), W_OK | X_OK) == 0;
}

// Scratch files go where TMPDIR says; a TMPDIR that names no usable folder must not send them
// somewhere else unnoticed (the root folder, say), so it is replaced by /tmp and the user told.
QStringList checkTemporaryFolder()
{
    const QString chosen = qEnvironmentVariable("TMPDIR");
    if (chosen.isEmpty() || usableFolder(chosen))
        return {};
    const QString fallback = QStringLiteral("/tmp");
    if (!usableFolder(fallback))
        return {qtTrId("TemporaryFolderUnusable").arg(chosen)};
    qputenv("TMPDIR", QFile::encodeName(fallback));
    return {qtTrId("TemporaryFolderReplaced").arg(chosen, fallback)};
}

} // namespace

QStringList initialiseProcess(ImageRuntimeStart images)
{
    forbidCoreDumps();
    raiseOpenFileLimit();
    keepLargeBuffersForReuse();
    configureApplicationIdentity();
    installTranslations();
    QStringList problems = checkTemporaryFolder();
    // What a run that was killed left there: intermediate pages, not yet encrypted.
    removeAbandonedScratchFolders(QDir::tempPath());
    if (images == ImageRuntimeStart::Now)
        problems += startImagesForProcess();
    return problems;
}

QStringList startImagesForProcess()
{
    const Expected<const ImageSupport*> images = imageSupport();
    if (!images)
        return {qtTrId("ImageSupportUnavailable").arg(images.message())};
    return (*images)->start();
}

} // namespace folivo
