/*
 * Keeps a value between minValue and maxValue and mirrors it to two callbacks: one receives an
 * icon with a bar drawn on it, the other a fraction from 0 to 1. A value strictly inside the range
 * shows the bar. A value at or beyond either end hides it, handing back the plain icon and -1.
 */
#include "shell/ui/IconProgressBar.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace folivo {

IconProgressBar::IconProgressBar(QIcon applicationIcon, std::function<void(const QIcon&)> show,
                                 std::function<void(double)> fraction)
    : m_icon(std::move(applicationIcon)), m_show(std::move(show)), m_fraction(std::move(fraction))
{}

void IconProgressBar::setDoubleValue(double value)
{
    current = value;
    // The bounds are excluded: with 0 to 100, a value of 100 hides the bar just as 0 does.
    if (minValue < current && current < maxValue)
        updateProgress();
    else
        hide();
}

void IconProgressBar::incrementBy(double delta)
{
    setDoubleValue(current + delta);
}

void IconProgressBar::setProgressColor(const QColor& colour)
{
    color = colour;
    // Re-applying the current value redraws with the new colour at once, or hides the bar when the
    // value is out of range.
    setDoubleValue(current);
}

void IconProgressBar::hide()
{
    m_shown = false;
    if (m_show)
        m_show(m_icon);
    if (m_fraction)
        m_fraction(-1);
}

QImage IconProgressBar::render() const
{
    QImage image(128, 128, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    m_icon.paint(&painter, QRect(0, 0, 128, 128));
    // Along the bottom edge: 112 wide, 12 high, rounded by 6.
    const QRectF track(6, 128 - 12, 112, 12);
    painter.setPen(QPen(QColor::fromRgbF(2 / 3.0, 2 / 3.0, 2 / 3.0, 1.0), 1));
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.75));
    painter.drawRoundedRect(track, 6, 6);
    const double span = maxValue - minValue;
    // The bar is never narrower than 12, its rounding diameter: 25 of 0 to 100 gives 28, and 5
    // gives 12 instead of 5.6.
    const double width = std::max(12.0, span > 0 ? 112.0 * (current - minValue) / span : 12.0);
    if (minValue < width) {
        QLinearGradient shade(track.topLeft(), track.bottomLeft());
        shade.setColorAt(0, color);
        QColor darker = color;
        darker.setRgbF(color.redF() * 0.6, color.greenF() * 0.6, color.blueF() * 0.6,
                       color.alphaF());
        shade.setColorAt(1, darker);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade);
        // The width is capped at the track's 112, so a value above the maximum still fits inside
        // the track.
        painter.drawRoundedRect(QRectF(6, 128 - 12, std::min(width, 112.0), 12), 6, 6);
    }
    return image;
}

void IconProgressBar::updateProgress()
{
    m_shown = true;
    if (m_show)
        m_show(QIcon(QPixmap::fromImage(render())));
    if (m_fraction) {
        const double span = maxValue - minValue;
        // A zero or negative span sends 0; otherwise the fraction is clamped, so 150 of 0 to 100
        // sends 1.
        m_fraction(span > 0 ? std::clamp((current - minValue) / span, 0.0, 1.0) : 0.0);
    }
}

} // namespace folivo
