#pragma once

#include <QString>

namespace folivo {

// Loads the shared library at path when it matches the size and SHA-256 recorded beside it
// (path + ".sum": a "size N" and a "sha256 HEX" line) and returns the address of symbol in
// it. Null, with why in error (a sentence for the user), when the file is missing, differs
// from its record or cannot be loaded. The check and the load read one open file, so a
// library replaced in between is never loaded unchecked; a loaded library stays loaded for
// the life of the process.
void* loadCheckedModule(const QString& path, const char* symbol, QString& error);

} // namespace folivo
