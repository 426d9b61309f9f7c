#pragma once

#include <QStringList>

namespace folivo {

enum class ImageRuntimeStart { Now, Later };

// What every Folivo program does once its application object exists, before any thread
// starts: raise the open-file limit a merge needs, name the application (its settings and
// cache folders follow), install the translations, and start the image runtime, which sets
// the image decoders' environment. Returns what the user should be told (an image loader
// that had to stay off, say); the program decides how to show it. With Later the image
// runtime waits for startImagesForProcess: starting it costs a tenth of a second and some
// ten megabytes, which a run that reads only PDFs never needs.
QStringList initialiseProcess(ImageRuntimeStart images = ImageRuntimeStart::Now);

// Starts the image runtime that initialiseProcess left for later, still before any thread
// starts; returns what the user should be told of it.
QStringList startImagesForProcess();

} // namespace folivo
