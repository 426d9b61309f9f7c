#include "engine/Thumbnails.h"

#include "engine/ImageSource.h"
#include "engine/RawDecoder.h"
#include "engine/VipsRuntime.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringList>

#include <poppler/qt6/poppler-qt6.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <vips/vips8>

Q_LOGGING_CATEGORY(lcThumbnails, "folivo.thumbnails", QtWarningMsg)

namespace folivo {

namespace {

// libvips loaders that read the file by name and give the first representation when asked
// for no page; the ImageMagick loader is not among them, as Folivo may have opened the file
// with a format prefix that only the reader knows.
bool loadsFirstImageByName(const QString& loader)
{
    static const QStringList loaders{
        QStringLiteral("jpegload"),    QStringLiteral("pngload"),  QStringLiteral("gifload"),
        QStringLiteral("tiffload"),    QStringLiteral("webpload"), QStringLiteral("heifload"),
        QStringLiteral("jp2kload"),    QStringLiteral("ppmload"),  QStringLiteral("radload"),
        QStringLiteral("openexrload"),
    };
    return loaders.contains(loader);
}

// JPEG decodes at 1/2, 1/4 or 1/8 of its size and WebP at any scale for about the cost of
// the pixels they produce; the largest reduction that still leaves the box filled.
int jpegShrinkFor(int width, int height)
{
    const int longest = std::max(width, height);
    for (int shrink : {8, 4, 2})
        if (longest / shrink >= kThumbnailSize)
            return shrink;
    return 1;
}

// The representation a thumbnail shows: the first page or frame, but the largest size of an
// icon family, which lists its sizes smallest first (a 16-pixel icon says little at 42).
int shownRepresentation(const ImageSource& source)
{
    if (source.readerName() != QLatin1String("libicns"))
        return 0;
    int shown = 0;
    qint64 most = 0;
    for (int index = 0; index < source.representationCount(); ++index) {
        const std::optional<ImageRepresentation> size = source.representation(index);
        const qint64 pixels = size ? qint64(size->pixelWidth) * size->pixelHeight : 0;
        if (pixels > most) {
            most = pixels;
            shown = index;
        }
    }
    return shown;
}

std::optional<vips::VImage> loadShownImage(ImageSource& source, int index)
{
    const QString loader = source.readerName();
    if (index != 0 || !loadsFirstImageByName(loader))
        return source.drawableImage(index, PixelAccess::Sequential, DataDamage::Tolerated);
    const QByteArray filename = QFile::encodeName(source.fileURL().toLocalFile());
    try {
        vips::VImage out;
        vips::VOption* options = vips::VImage::option()
                                     ->set("filename", filename.constData())
                                     ->set("access", VIPS_ACCESS_SEQUENTIAL)
                                     ->set("fail_on", VIPS_FAIL_ON_TRUNCATED);
        const int longest = std::max(source.pixelWidth(), source.pixelHeight());
        if (loader == QLatin1String("jpegload")) {
            options->set("shrink", jpegShrinkFor(source.pixelWidth(), source.pixelHeight()));
        } else if (loader == QLatin1String("webpload") && longest > kThumbnailSize) {
            options->set("scale", double(kThumbnailSize) / longest);
        }
        options->set("out", &out);
        vips::VImage::call(loader.toLatin1().constData(), options);
        return out;
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}

std::optional<QImage> toQImage(vips::VImage image)
{
    try {
        if (image.interpretation() != VIPS_INTERPRETATION_sRGB)
            image = image.colourspace(VIPS_INTERPRETATION_sRGB);
        if (image.format() != VIPS_FORMAT_UCHAR)
            image = image.cast(VIPS_FORMAT_UCHAR);
        if (image.bands() > 4)
            image = image.extract_band(0, vips::VImage::option()->set("n", 4));
        QImage::Format format;
        switch (image.bands()) {
        case 1:
            format = QImage::Format_Grayscale8;
            break;
        case 3:
            format = QImage::Format_RGB888;
            break;
        case 4:
            format = QImage::Format_RGBA8888;
            break;
        default:
            return std::nullopt;
        }
        size_t size = 0;
        void* pixels = image.write_to_memory(&size);
        if (!pixels)
            return std::nullopt;
        const int width = image.width();
        const int height = image.height();
        const qsizetype rowBytes = qsizetype(width) * image.bands();
        QImage result;
        if (size >= size_t(rowBytes) * height)
            result =
                QImage(static_cast<const uchar*>(pixels), width, height, rowBytes, format).copy();
        g_free(pixels);
        if (result.isNull())
            return std::nullopt;
        return result;
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}

// Scaled down, when larger, so its longer side is the box's; the shorter side rounded to the
// nearest pixel (Qt's own fitting truncates it).
QImage fittedIntoBox(const QImage& image)
{
    const int longest = std::max(image.width(), image.height());
    if (longest <= kThumbnailSize)
        return image;
    const double scale = double(kThumbnailSize) / longest;
    const QSize size(std::max(1, qRound(image.width() * scale)),
                     std::max(1, qRound(image.height() * scale)));
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void quietPoppler(const QString& message, const QVariant&)
{
    qCDebug(lcThumbnails) << "poppler:" << message;
}

} // namespace

std::optional<QImage> imageThumbnail(ImageSource& source)
{
    if (source.representationCount() <= 0 || !startImageRuntime())
        return std::nullopt;
    std::optional<vips::VImage> image;
    const bool raw = source.readerName() == QLatin1String("libraw");
    if (raw)
        image = loadRawPreview(source.fileURL().toLocalFile(), kThumbnailSize);
    const int shown = shownRepresentation(source);
    if (!image)
        image = loadShownImage(source, shown);
    if (!image)
        return std::nullopt;
    std::optional<QImage> icon;
    try {
        vips::VImage picture = *image;
        // Box averaging down to about twice the box, then Qt's smooth scaling: for the small
        // images a list is mostly made of, setting up libvips' resampling kernels costs more
        // than decoding the image.
        const int shrink = std::max(picture.width(), picture.height()) / (2 * kThumbnailSize);
        if (shrink >= 2)
            picture = picture.shrink(shrink, shrink);
        // Readers that are not libvips loaders (camera raw, Apple icons) hand over pixels as
        // stored, with the orientation in their report instead of in the image.
        if (picture.get_typeof(VIPS_META_ORIENTATION) != G_TYPE_INT || raw) {
            picture = picture.copy();
            picture.set(VIPS_META_ORIENTATION,
                        source.representation(shown).value_or(ImageRepresentation{}).orientation);
        }
        icon = toQImage(picture.autorot());
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
    if (icon)
        icon = fittedIntoBox(*icon);
    return icon;
}

std::optional<QImage> pdfThumbnail(const QUrl& fileURL, const QString& password)
{
    static std::once_flag quiet;
    std::call_once(quiet, [] { Poppler::setDebugErrorFunction(quietPoppler, QVariant()); });
    if (!fileURL.isLocalFile())
        return std::nullopt;
    const QByteArray passwordBytes = password.toUtf8();
    std::unique_ptr<Poppler::Document> document =
        Poppler::Document::load(fileURL.toLocalFile(), passwordBytes, passwordBytes);
    if (!document || document->isLocked() || document->numPages() < 1)
        return std::nullopt;
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    std::unique_ptr<Poppler::Page> page = document->page(0);
    if (!page)
        return std::nullopt;
    const QSizeF points = page->pageSizeF();
    const double longest = std::max(points.width(), points.height());
    if (!(longest > 0) || !std::isfinite(longest))
        return std::nullopt;
    const double dpi = 72.0 * kThumbnailSize / longest;
    QImage image = page->renderToImage(dpi, dpi);
    if (image.isNull())
        return std::nullopt;
    return fittedIntoBox(image);
}

} // namespace folivo
