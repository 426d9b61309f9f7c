/*
 * Resolves the file's MIME type from its local path and returns that type's icon name, then its
 * generic one, leaving out empty or repeated names.
 */
#include "shell/FileIcons.h"

#include <QMimeDatabase>

namespace folivo {

QStringList fileIconNames(const QUrl& fileURL)
{
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(fileURL.toLocalFile());
    QStringList names;
    for (const QString& name : {type.iconName(), type.genericIconName()})
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    return names;
}

} // namespace folivo
