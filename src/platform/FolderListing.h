#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace folivo {

struct FolderListingEntry {
    QByteArray name; // as the file system stores it, which need not be any text
    enum class Kind {
        File,         // a file, or a link to one
        Folder,       // a folder itself, not a link to one
        LinkToFolder, // not followed: it may lead out of the tree, or anywhere
        BrokenLink,
        Special, // neither file nor folder (a device, a socket, a pipe), or a link to one
        Gone,    // removed since it was listed
    } kind = Kind::File;
};

// The entries of folder in the order the file system lists them, hidden ones (a leading
// dot) left out. An Unreadable failure, naming the folder, when it cannot be read.
Expected<std::vector<FolderListingEntry>> readFolder(const QString& folder);

} // namespace folivo
