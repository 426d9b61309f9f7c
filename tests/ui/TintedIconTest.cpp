/*
 * Checks the toolbar's SVG icons and how they are tinted. It checks that each listed resource
 * parses as a drawing and that renderTintedSvg paints every fully opaque pixel in the given
 * colour. It checks that window actions take the ButtonText colour of the palette group matching
 * the icon mode and repaint after a palette change, and that tinted icons come out at the asked
 * device pixel ratio. The helpers render an icon at 32x32 and read back its ink colour.
 */
#include "shell/ui/TintedIcon.h"

#include "shell/ui/MainWindow.h"
#include "shell/ui/MainWindowController.h"
#include "shell/ui/ToolButtonGroup.h"
#include "ui/QuietController.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace folivo {
namespace {

using uitest::QuietController;

// The colour of the most opaque pixel; the drawing's strokes are fully opaque.
QColor inkOf(const QImage& image)
{
    // Starting at alpha 0 means a blank image yields transparent; the strict comparison keeps the
    // first pixel, in row order, among equally opaque ones.
    QColor best(Qt::transparent);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > best.alpha())
                best = c;
        }
    }
    return best;
}

QImage render(const QIcon& icon, QIcon::Mode mode = QIcon::Normal)
{
    // The ratio is fixed at 1.0 so the pixmap is exactly 32x32 whatever the screen.
    return icon.pixmap(QSize(32, 32), 1.0, mode).toImage();
}

TEST(ToolbarImages, EveryImageIsAValidDrawing)
{
    for (const char* name :
         {"Add", "Remove", "RemoveAll", "First", "Previous", "Next", "Last", "Convert",
          "ConvertAll", "RotateLeft", "RotateRight", "Help", "folivo"}) {
        QSvgRenderer renderer(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name)));
        EXPECT_TRUE(renderer.isValid()) << name;
    }
}

TEST(ToolbarImages, RenderingTintsEveryCoveredPixel)
{
    const QImage image = renderTintedSvg(":/icons/Add.svg", QSize(40, 40), QColor(200, 30, 10));
    ASSERT_EQ(image.size(), QSize(40, 40));
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Partly transparent anti-aliased edge pixels are skipped; only alpha 255 must match
            // the tint exactly.
            if (c.alpha() == 255) {
                ++opaque;
                EXPECT_EQ(c.rgb(), QColor(200, 30, 10).rgb());
            }
        }
    }
    // Without this, an image with no opaque pixels would pass the loop above.
    EXPECT_GT(opaque, 20);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    // An unreadable resource gives transparent pixels, not a tinted block.
    EXPECT_TRUE(
        renderTintedSvg(":/icons/NoSuchIcon.svg", QSize(8, 8), Qt::red).pixelColor(4, 4).alpha() ==
        0);
}

TEST(ToolbarImages, FollowThePalette)
{
    QuietController controller;
    controller.startUp();
    MainWindow* w = controller.window();
    const QPalette before = w->palette();
    EXPECT_EQ(inkOf(render(w->addToolbarItem->icon())).rgb(),
              before.color(QPalette::Active, QPalette::ButtonText).rgb());
    EXPECT_EQ(inkOf(render(w->removeToolbarItem->icon(), QIcon::Disabled)).rgb(),
              before.color(QPalette::Disabled, QPalette::ButtonText).rgb());

    QPalette changed = before;
    changed.setColor(QPalette::Active, QPalette::ButtonText, QColor(220, 20, 60));
    // Inactive gets the Active colour so the result does not depend on whether the window has
    // focus.
    changed.setColor(QPalette::Inactive, QPalette::ButtonText, QColor(220, 20, 60));
    changed.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(20, 160, 60));
    w->setPalette(changed);
    for (QAction* action : std::initializer_list<QAction*>{
             w->addToolbarItem, w->exportAllToolbarItem1, w->moveButtons->segment(3)}) {
        EXPECT_EQ(inkOf(render(action->icon())).rgb(), QColor(220, 20, 60).rgb());
        EXPECT_EQ(inkOf(render(action->icon(), QIcon::Disabled)).rgb(), QColor(20, 160, 60).rgb());
    }
}

TEST(ToolbarImages, AreDrawnAtTheScreensPixelSize)
{
    const QIcon icon = tintedSvgIcon(":/icons/Help.svg", QPalette());
    for (qreal ratio : {1.0, 1.5, 2.0, 3.0}) {
        const QPixmap pixmap = icon.pixmap(QSize(24, 24), ratio);
        // For example, ratio 1.5 gives 24 × 1.5 = 36 pixels per side.
        EXPECT_EQ(pixmap.size(), (QSizeF(24, 24) * ratio).toSize()) << ratio;
        EXPECT_DOUBLE_EQ(pixmap.devicePixelRatio(), ratio);
    }
}

} // namespace
} // namespace folivo
