#pragma once

#include <QStringList>

namespace folivo {

// What every Folivo program does once its application object exists, before any thread
// starts: raise the open-file limit a merge needs, name the application (its settings and
// cache folders follow), install the translations, and start the image runtime, which sets
// the image decoders' environment. Returns what the user should be told (an image loader
// that had to stay off, say); the program decides how to show it.
QStringList initialiseProcess();

} // namespace folivo
