/*
 * Reads files by offset through one shared descriptor and parses just enough of TIFF and Windows
 * icon or cursor containers to pick out a single page. readTiffLayout walks a TIFF's directory
 * chain once, and directoryValue reads tags using the layout it returns. tiffPageSource wraps the
 * file in a libvips custom source whose reads overlay two patched pointers, so that only the
 * chosen directory is visible. readIconDirectory lists the entries of an icon directory, and
 * singleIconFile copies one entry into a new one-entry file held in memory.
 */
#include "engine/PageViews.h"

#include <QFile>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

namespace folivo {

std::shared_ptr<SharedFile> SharedFile::open(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // O_CLOEXEC keeps the descriptor out of child processes.
    const int descriptor = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    struct stat status {};
    // Only regular files are accepted, so directories, pipes and devices give null.
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return nullptr;
    }
    // The size is taken once, here. The constructor is private, which rules out make_shared.
    return std::shared_ptr<SharedFile>(new SharedFile(descriptor, qint64(status.st_size)));
}

SharedFile::~SharedFile()
{
    ::close(m_descriptor);
}

qint64 SharedFile::read(qint64 offset, void* buffer, qint64 length) const
{
    // pread never moves the descriptor's own offset, so readers on different threads need no
    // shared position.
    if (offset < 0 || length < 0)
        return -1;
    qint64 done = 0;
    // pread may return fewer bytes than asked for, so it is repeated until length is met. An
    // interrupted call is retried, and 0 marks the end of the file, leaving done short. Any other
    // error discards what was already read and returns -1.
    while (done < length) {
        const ssize_t got = ::pread(m_descriptor, static_cast<char*>(buffer) + done,
                                    size_t(length - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

QByteArray SharedFile::read(qint64 offset, qint64 length) const
{
    // An offset exactly at the end gives an empty array. The length is clipped to the size
    // recorded at open, so bytes appended later are not seen.
    if (length < 0 || offset < 0 || offset > m_size)
        return {};
    QByteArray bytes(qsizetype(std::min(length, m_size - offset)), '\0');
    const qint64 got = read(offset, bytes.data(), bytes.size());
    if (got < 0)
        return {};
    // A short read shrinks the array to what arrived.
    bytes.truncate(qsizetype(got));
    return bytes;
}

namespace {

// Callers must pass an offset and width that lie inside bytes. Any width other than 2 or 4 reads 8
// bytes.
quint64 unsignedAt(const QByteArray& bytes, qsizetype at, int width, bool littleEndian)
{
    const uchar* p = reinterpret_cast<const uchar*>(bytes.constData()) + at;
    switch (width) {
    case 2:
        return littleEndian ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
    case 4:
        return littleEndian ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
    default:
        return littleEndian ? qFromLittleEndian<quint64>(p) : qFromBigEndian<quint64>(p);
    }
}

// The bytes of a file with a few stretches replaced, read through a libvips source.
struct PatchedView {
    std::shared_ptr<const SharedFile> file;
    struct Patch {
        qint64 offset;
        QByteArray bytes;
    };
    // Stretches laid over the file's bytes; they never change its length.
    std::vector<Patch> patches;
    // The offset libvips reads from next, moved by both reads and seeks.
    qint64 position = 0;
};

gint64 readView(VipsSourceCustom*, void* buffer, gint64 length, void* data)
{
    auto* view = static_cast<PatchedView*>(data);
    const qint64 got = view->file->read(view->position, buffer, length);
    // Errors (-1) and the end of the file (0) pass through to libvips unchanged, with no patching.
    if (got <= 0)
        return got;
    // Each patch is copied wherever it overlaps the bytes just read. For example, with position 0,
    // 16 bytes read and a 4-byte patch at offset 4, from is 4 and to is 8, so patch bytes 0–3 land
    // at buffer bytes 4–7.
    for (const PatchedView::Patch& patch : view->patches) {
        const qint64 from = std::max(view->position, patch.offset);
        const qint64 to = std::min(view->position + got, patch.offset + patch.bytes.size());
        if (from < to)
            std::memcpy(static_cast<char*>(buffer) + (from - view->position),
                        patch.bytes.constData() + (from - patch.offset), size_t(to - from));
    }
    view->position += got;
    return got;
}

gint64 seekView(VipsSourceCustom*, gint64 offset, int whence, void* data)
{
    auto* view = static_cast<PatchedView*>(data);
    qint64 position = -1;
    switch (whence) {
    case SEEK_SET:
        position = offset;
        break;
    case SEEK_CUR:
        position = view->position + offset;
        break;
    case SEEK_END:
        // SEEK_END counts from the size recorded when the file was opened.
        position = view->file->size() + offset;
        break;
    default:
        break;
    }
    // Unknown whence values and positions before the start fail. Positions past the end are
    // accepted, and later reads there return 0.
    if (position < 0)
        return -1;
    view->position = position;
    return position;
}

QByteArray encodedOffset(quint64 value, int width, bool littleEndian)
{
    QByteArray bytes(width, '\0');
    uchar* p = reinterpret_cast<uchar*>(bytes.data());
    // Width 4 keeps only the low 32 bits of value; any other width writes all 8 bytes.
    if (width == 4) {
        littleEndian ? qToLittleEndian(quint32(value), p) : qToBigEndian(quint32(value), p);
    } else {
        littleEndian ? qToLittleEndian(value, p) : qToBigEndian(value, p);
    }
    return bytes;
}

} // namespace

std::optional<TiffLayout> readTiffLayout(const SharedFile& file)
{
    // Sixteen bytes cover the BigTIFF header; a classic header needs only eight.
    const QByteArray header = file.read(0, 16);
    if (header.size() < 8)
        return std::nullopt;
    TiffLayout layout;
    if (header.startsWith("II"))
        layout.littleEndian = true;
    else if (header.startsWith("MM"))
        layout.littleEndian = false;
    else
        return std::nullopt;
    const quint64 version = unsignedAt(header, 2, 2, layout.littleEndian);
    // BigTIFF (43) also needs the offset byte size at byte 4 to be 8. Any version other than 42 or
    // 43 is no TIFF.
    if (version == 43) {
        if (header.size() < 16 || unsignedAt(header, 4, 2, layout.littleEndian) != 8)
            return std::nullopt;
        layout.bigTiff = true;
    } else if (version != 42) {
        return std::nullopt;
    }
    const int pointerWidth = layout.bigTiff ? 8 : 4;
    const int countWidth = layout.bigTiff ? 8 : 2;
    const qint64 entryWidth = layout.bigTiff ? 20 : 12;
    const qint64 size = file.size();

    // The first directory's offset sits at byte 4 in classic TIFF and at byte 8 in BigTIFF.
    quint64 offset = unsignedAt(header, layout.bigTiff ? 8 : 4, pointerWidth, layout.littleEndian);
    std::set<quint64> visited;
    // The walk stops at a zero offset, at an offset at or past the end of the file, or at one
    // already visited, so a looping chain still ends.
    while (offset != 0 && quint64(size) > offset && visited.insert(offset).second) {
        const QByteArray count = file.read(qint64(offset), countWidth);
        if (count.size() != countWidth)
            break;
        const quint64 entries = unsignedAt(count, 0, countWidth, layout.littleEndian);
        // Compared before multiplying, so a huge count cannot overflow.
        if (entries > quint64(size) / quint64(entryWidth))
            break;
        // A classic directory at offset 8 with 10 entries has its next pointer at 8 + 2 + 120 =
        // 130.
        const qint64 nextPointer = qint64(offset) + countWidth + qint64(entries) * entryWidth;
        const QByteArray next = file.read(nextPointer, pointerWidth);
        if (next.size() != pointerWidth)
            break;
        // A directory is kept only once its next pointer has been read whole.
        layout.directories.push_back({qint64(offset), nextPointer});
        offset = unsignedAt(next, 0, pointerWidth, layout.littleEndian);
    }
    // A first offset of 0, or one outside the file, leaves no directories, and that counts as no
    // TIFF.
    if (layout.directories.empty())
        return std::nullopt;
    return layout;
}

std::optional<quint64> firstDirectoryValue(const SharedFile& file, const TiffLayout& layout,
                                           quint16 tag)
{
    return directoryValue(file, layout, 0, tag);
}

std::optional<quint64> directoryValue(const SharedFile& file, const TiffLayout& layout,
                                      size_t index, quint16 tag)
{
    if (index >= layout.directories.size())
        return std::nullopt;
    const bool le = layout.littleEndian;
    const int pointerWidth = layout.bigTiff ? 8 : 4;
    const int countWidth = layout.bigTiff ? 8 : 2;
    const qint64 entryWidth = layout.bigTiff ? 20 : 12;
    const qint64 start = layout.directories[index].offset;
    // The entry count is worked back from the recorded next pointer rather than read again.
    const qint64 entries =
        (layout.directories[index].nextPointer - start - countWidth) / entryWidth;
    for (qint64 i = 0; i < entries; ++i) {
        const QByteArray entry = file.read(start + countWidth + i * entryWidth, entryWidth);
        // Short entries and other tags are skipped, and the first matching entry decides the
        // result.
        if (entry.size() != entryWidth || unsignedAt(entry, 0, 2, le) != tag)
            continue;
        const quint64 type = unsignedAt(entry, 2, 2, le);
        // Only SHORT (3), LONG (4) and LONG8 (16) are read. Any other type, or a zero count, ends
        // the search with no value.
        const int width = type == 3 ? 2 : type == 4 ? 4 : type == 16 ? 8 : 0;
        const quint64 count = unsignedAt(entry, 4, pointerWidth, le);
        if (width == 0 || count == 0)
            return std::nullopt;
        const qsizetype valueAt = 4 + pointerWidth;
        // Values that fit the 4- or 8-byte field are held in the entry itself, as two SHORTs are
        // in classic TIFF. Otherwise the field is an offset to the values, and only the first
        // value is read.
        if (count * quint64(width) <= quint64(pointerWidth))
            return unsignedAt(entry, valueAt, width, le);
        const QByteArray value =
            file.read(qint64(unsignedAt(entry, valueAt, pointerWidth, le)), width);
        if (value.size() != width)
            return std::nullopt;
        return unsignedAt(value, 0, width, le);
    }
    return std::nullopt;
}

vips::VSource tiffPageSource(std::shared_ptr<const SharedFile> file, const TiffLayout& layout,
                             int page)
{
    const int pointerWidth = layout.bigTiff ? 8 : 4;
    // at() throws for a page outside the layout.
    const TiffLayout::Directory& directory = layout.directories.at(size_t(page));
    auto* view = new PatchedView{std::move(file), {}, 0};
    // The header's first-directory pointer is made to name this page's directory, and that
    // directory's next pointer reads as zero, so the chain holds this page alone.
    view->patches.push_back(
        {layout.bigTiff ? 8 : 4,
         encodedOffset(quint64(directory.offset), pointerWidth, layout.littleEndian)});
    view->patches.push_back({directory.nextPointer, QByteArray(pointerWidth, '\0')});

    VipsSourceCustom* source = vips_source_custom_new();
    // The view lives as long as the source: an image read lazily keeps its source.
    g_object_set_data_full(G_OBJECT(source), "folivo-page-view", view,
                           [](gpointer data) { delete static_cast<PatchedView*>(data); });
    // Both handlers get the view as their data. The destroy function given above frees it together
    // with the source.
    g_signal_connect(source, "read", G_CALLBACK(readView), view);
    g_signal_connect(source, "seek", G_CALLBACK(seekView), view);
    return vips::VSource(VIPS_SOURCE(source));
}

std::optional<std::vector<IconEntry>> readIconDirectory(const SharedFile& file)
{
    const QByteArray header = file.read(0, 6);
    // Bytes 0–1 must be zero, and the type at bytes 2–3 must be 1 or 2.
    if (header.size() != 6 || header[0] != 0 || header[1] != 0 || header[3] != 0 ||
        (header[2] != 1 && header[2] != 2))
        return std::nullopt;
    const quint16 type = quint16(header[2]);
    const quint64 count = unsignedAt(header, 4, 2, true);
    // A directory cut short by the end of the file yields only its whole 16-byte entries. A count
    // of 0 yields none, and so no result.
    const QByteArray directory = file.read(6, qint64(count) * 16);
    std::vector<IconEntry> entries;
    for (qsizetype at = 0; at + 16 <= directory.size(); at += 16) {
        IconEntry entry;
        entry.type = type;
        entry.header = directory.mid(at, 16);
        // Each entry's data size is at byte 8 and its data offset at byte 12, both little-endian.
        entry.length = qint64(unsignedAt(directory, at + 8, 4, true));
        entry.offset = qint64(unsignedAt(directory, at + 12, 4, true));
        // An entry reaching outside the file keeps its place with length 0, so indices still
        // follow the directory order; singleIconFile then returns empty for it.
        if (entry.offset <= 0 || entry.length <= 0 || entry.offset > file.size() ||
            entry.length > file.size() - entry.offset)
            entry.length = 0;
        entries.push_back(entry);
    }
    if (entries.empty())
        return std::nullopt;
    return entries;
}

QByteArray singleIconFile(const SharedFile& file, const IconEntry& entry)
{
    if (entry.length <= 0)
        return {};
    const QByteArray data = file.read(entry.offset, entry.length);
    if (data.size() != entry.length)
        return {};
    // A fresh six-byte header: reserved zeros, the directory's type, and a count of 1.
    QByteArray icon(6, '\0');
    icon[2] = char(entry.type);
    icon[4] = 1;
    QByteArray header = entry.header;
    // The copied entry's data offset becomes 22, the six-byte header plus one 16-byte entry,
    // because the data follows straight after them.
    qToLittleEndian(quint32(6 + 16), reinterpret_cast<uchar*>(header.data()) + 12);
    return icon + header + data;
}

} // namespace folivo
