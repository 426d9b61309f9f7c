/*
 * Renders an SVG file in a single colour, either as one image or as a QIcon whose engine picks the
 * palette's button-text colour, or its disabled variant in disabled mode. paintTinted draws the
 * SVG centred at the largest size that keeps its aspect. It then fills with SourceIn, so every
 * drawn pixel takes the colour with its own coverage as alpha. The engine caches a pixmap per size
 * and colour, and clones share the renderer.
 */
#include "shell/ui/TintedIcon.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <memory>

namespace folivo {

namespace {

// An invalid SVG or a null image leaves the image fully transparent. The viewBox size is
// preferred, with the default size used when the viewBox is empty. Example: a 24 by 16 viewBox in
// a 32 by 32 image scales to 32 by 21.33 and is placed at y 5.33.
void paintTinted(QSvgRenderer& renderer, QImage& image, const QColor& colour)
{
    image.fill(Qt::transparent);
    if (!renderer.isValid() || image.isNull())
        return;
    QSizeF drawn = renderer.viewBoxF().size();
    if (drawn.isEmpty())
        drawn = renderer.defaultSize();
    drawn.scale(image.size(), Qt::KeepAspectRatio);
    const QRectF target((image.width() - drawn.width()) / 2.0,
                        (image.height() - drawn.height()) / 2.0, drawn.width(), drawn.height());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, target);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), colour);
}

class TintedSvgIconEngine : public QIconEngine {
public:
    TintedSvgIconEngine(const QString& path, const QColor& normal, const QColor& disabled)
        : m_path(path), m_renderer(std::make_shared<QSvgRenderer>(path)), m_normal(normal),
          m_disabled(disabled)
    {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        if (size.isEmpty())
            return {};
        const QColor colour = mode == QIcon::Disabled ? m_disabled : m_normal;
        // The key holds the size and the colour and ignores the state, so on and off look the
        // same. An empty size returns a null pixmap without caching it.
        const QString key = QStringLiteral("%1x%2/%3")
                                .arg(size.width())
                                .arg(size.height())
                                .arg(colour.name(QColor::HexArgb));
        auto cached = m_cache.constFind(key);
        if (cached != m_cache.constEnd())
            return *cached;
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        paintTinted(*m_renderer, image, colour);
        QPixmap result = QPixmap::fromImage(image);
        m_cache.insert(key, result);
        return result;
    }

    // The size handed in is already in device pixels; QIcon sets the ratio.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal) override
    {
        return pixmap(size, mode, state);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // The size is asked for in device pixels and the pixmap is marked with the ratio: a 16 by
        // 16 rect at ratio 2 renders 32 by 32 and still fills just the rect.
        QPixmap pm = pixmap((QSizeF(rect.size()) * ratio).toSize(), mode, state);
        pm.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, pm);
    }

    // An SVG scales to anything, so every size asked for is given exactly.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

    // The clone shares the renderer through the private constructor but starts with an empty
    // cache.
    QIconEngine* clone() const override
    {
        return new TintedSvgIconEngine(m_path, m_renderer, m_normal, m_disabled);
    }

    QString key() const override { return QStringLiteral("FolivoTintedSvg"); }

    bool isNull() override { return !m_renderer->isValid(); }

private:
    TintedSvgIconEngine(const QString& path, std::shared_ptr<QSvgRenderer> renderer,
                        const QColor& normal, const QColor& disabled)
        : m_path(path), m_renderer(std::move(renderer)), m_normal(normal), m_disabled(disabled)
    {}

    QString m_path;
    std::shared_ptr<QSvgRenderer> m_renderer;
    QColor m_normal;
    QColor m_disabled;
    QHash<QString, QPixmap> m_cache;
};

} // namespace

QImage renderTintedSvg(const QString& svgPath, const QSize& pixelSize, const QColor& colour)
{
    QImage image(pixelSize, QImage::Format_ARGB32_Premultiplied);
    QSvgRenderer renderer(svgPath);
    paintTinted(renderer, image, colour);
    return image;
}

// Both colours are read once, here, so a later palette change needs a new icon.
QIcon tintedSvgIcon(const QString& svgPath, const QPalette& palette)
{
    return QIcon(new TintedSvgIconEngine(svgPath,
                                         palette.color(QPalette::Active, QPalette::ButtonText),
                                         palette.color(QPalette::Disabled, QPalette::ButtonText)));
}

} // namespace folivo
