#pragma once

#include <QString>

namespace folivo::cli {

// The script that teaches a shell ("bash" or "zsh") the flags of folivo-cli: every flag that
// --help lists, the words of the flags that take one of a few words, and which flags name a
// file or a folder. Made from the same tables the parser reads, so it cannot drift from them.
// Empty for any other shell.
QString completionScript(const QString& shell);

} // namespace folivo::cli
