#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>
#include <vips/vips8>

namespace folivo {

// A file opened once and read at any offset by any number of readers (pread): the pages of
// a multi-image file are all read through the one descriptor.
class SharedFile {
public:
    // Null when the file cannot be opened.
    static std::shared_ptr<SharedFile> open(const QString& path);
    ~SharedFile();
    SharedFile(const SharedFile&) = delete;
    SharedFile& operator=(const SharedFile&) = delete;

    qint64 size() const { return m_size; }
    // Up to length bytes from offset; fewer at the end of the file, -1 on an error.
    qint64 read(qint64 offset, void* buffer, qint64 length) const;
    QByteArray read(qint64 offset, qint64 length) const;

private:
    SharedFile(int descriptor, qint64 size) : m_descriptor(descriptor), m_size(size) {}
    int m_descriptor = -1;
    qint64 m_size = 0;
};

// Where the image file directories of a TIFF are, found by walking the chain once.
struct TiffLayout {
    bool bigTiff = false;
    bool littleEndian = true;
    struct Directory {
        qint64 offset = 0;      // of the directory
        qint64 nextPointer = 0; // of the offset of the directory after it
    };
    std::vector<Directory> directories;
};

// The directories of the TIFF in file, in chain order, up to the first that is not wholly
// inside the file or that the chain has visited before. None when the file is no TIFF.
std::optional<TiffLayout> readTiffLayout(const SharedFile& file);

// The first value of a SHORT or LONG tag in the first directory, if it is there.
std::optional<quint64> firstDirectoryValue(const SharedFile& file, const TiffLayout& layout,
                                           quint16 tag);
// The same in directory index (from 0).
std::optional<quint64> directoryValue(const SharedFile& file, const TiffLayout& layout,
                                      size_t index, quint16 tag);

// The TIFF seen as holding only its directory page: the header points at that directory and
// the directory at none after it. libvips then reads that page without walking the chain
// (libtiff counts the directories of a file each time it opens it).
vips::VSource tiffPageSource(std::shared_ptr<const SharedFile> file, const TiffLayout& layout,
                             int page);

// The entries of a Windows icon or cursor directory that lie inside the file.
struct IconEntry {
    quint16 type = 1;  // of the directory: 1 icon, 2 cursor
    QByteArray header; // the 16 bytes of the directory entry
    qint64 offset = 0;
    qint64 length = 0;
};
std::optional<std::vector<IconEntry>> readIconDirectory(const SharedFile& file);

// A file of the same kind holding only entry, so that ImageMagick decodes that entry alone
// rather than every entry before it. Empty when the entry cannot be read.
QByteArray singleIconFile(const SharedFile& file, const IconEntry& entry);

} // namespace folivo
