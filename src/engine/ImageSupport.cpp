#include "engine/ImageSupport.h"

#include "platform/CheckedModule.h"

#include <QDir>
#include <QFileInfo>

// Defined by the image side where it is linked in (folivo, the tests); folivo-cli has no
// definition and loads the module that carries one.
extern "C" const folivo::ImageSupport* folivo_image_support() __attribute__((weak));

namespace folivo {

namespace {

// The module lies at a fixed place beside the program (FOLIVO_IMAGE_MODULE is relative to
// the program's folder, in the build tree and installed alike): never found through a search
// path or the environment, so no file of someone else's is ever loaded in its place.
QString modulePath()
{
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QDir::cleanPath(QFileInfo(program).absolutePath() + QLatin1Char('/') +
                           QStringLiteral(FOLIVO_IMAGE_MODULE));
}

Expected<const ImageSupport*> load()
{
    if (folivo_image_support)
        return folivo_image_support();
    using Entry = const ImageSupport* (*)();
    const Expected<void*> entry = loadCheckedModule(modulePath(), "folivo_image_support");
    if (!entry)
        return entry.error();
    // Stays loaded for the life of the process: its libraries keep threads and caches.
    return reinterpret_cast<Entry>(*entry)();
}

} // namespace

Expected<const ImageSupport*> imageSupport()
{
    static const Expected<const ImageSupport*> loaded = load();
    return loaded;
}

} // namespace folivo
