#include "engine/ImageSupport.h"

#include "platform/CheckedModule.h"

#include <QDir>
#include <QFileInfo>

#include <mutex>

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

struct Loaded {
    const ImageSupport* table = nullptr;
    QString error;
};

Loaded load()
{
    if (folivo_image_support)
        return {folivo_image_support(), {}};
    QString error;
    using Entry = const ImageSupport* (*)();
    const auto entry =
        reinterpret_cast<Entry>(loadCheckedModule(modulePath(), "folivo_image_support", error));
    if (!entry)
        return {nullptr, error};
    // Stays loaded for the life of the process: its libraries keep threads and caches.
    return {entry(), {}};
}

} // namespace

const ImageSupport* imageSupport(QString* error)
{
    static std::once_flag once;
    static Loaded loaded;
    std::call_once(once, [] { loaded = load(); });
    if (!loaded.table && error)
        *error = loaded.error;
    return loaded.table;
}

} // namespace folivo
