#include "shell/ProcessStart.h"

#include "engine/VipsRuntime.h"
#include "platform/Localization.h"
#include "platform/ResourceLimits.h"

namespace folivo {

QStringList initialiseProcess()
{
    raiseOpenFileLimit();
    configureApplicationIdentity();
    installTranslations();
    startImageRuntime();
    return imageRuntimeProblems();
}

} // namespace folivo
