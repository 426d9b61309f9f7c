#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>

#include <functional>

namespace folivo {

// The export's progress drawn over the application icon, as a bar along its bottom edge, and
// sent to taskbars and launchers that show progress themselves. Hiding gives the plain icon back.
class IconProgressBar {
public:
    // show receives the icon to show (the plain one when hidden); fraction receives the
    // progress from 0 to 1, or a negative value when there is none.
    IconProgressBar(QIcon applicationIcon, std::function<void(const QIcon&)> show,
                    std::function<void(double fraction)> fraction);

    double minValue = 0;
    double maxValue = 100;
    double current = 0;
    QColor color = QColor::fromRgbF(75 / 255.0, 145 / 255.0, 215 / 255.0, 1.0);

    void setDoubleValue(double value);
    void incrementBy(double delta);
    void setProgressColor(const QColor& colour);
    void display() { updateProgress(); }
    void hide();
    void updateProgress();
    bool isShown() const { return m_shown; }

    // The 128 x 128 icon with the bar at the current value.
    QImage render() const;

private:
    QIcon m_icon;
    std::function<void(const QIcon&)> m_show;
    std::function<void(double)> m_fraction;
    bool m_shown = false;
};

} // namespace folivo
