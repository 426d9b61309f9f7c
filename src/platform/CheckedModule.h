#pragma once

#include "platform/Result.h"

#include <QString>

namespace folivo {

// Loads the shared library at path when it matches the size and SHA-256 recorded beside it
// (path + ".sum": a "size N" and a "sha256 HEX" line) and returns the address of symbol in
// it. A failure says why in a sentence for the user: Unreadable when the file is missing or
// differs from its record, Unsupported when it cannot be loaded or lacks symbol. The check and the
// load read one open file, so a library replaced in between is never loaded unchecked; a loaded
// library stays loaded for the life of the process.
Expected<void*> loadCheckedModule(const QString& path, const char* symbol);

} // namespace folivo
