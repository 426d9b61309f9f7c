/*
 * Supplies this build's edition profile: a function-local static built once on first call, whose
 * keys are only marked here for translation.
 */
#include "shell/ui/EditionProfile.h"

#include <QtGlobal>

namespace folivo {

const EditionProfile& currentEditionProfile()
{
    static const EditionProfile profile{
        QT_TRID_NOOP("AppTitle"),
        QT_TRID_NOOP("EditionAboutMenuTitle"),
        QT_TRID_NOOP("EditionQuitMenuTitle"),
        QT_TRID_NOOP("EditionHelpMenuTitle"),
        true,
    };
    return profile;
}

} // namespace folivo
