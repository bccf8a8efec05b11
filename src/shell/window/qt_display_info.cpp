/*
 * Asks Qt afresh on each call and keeps no state. Display ids are screen names in both allDisplays
 * and primaryDisplayId, so a caller can look the primary one up in the list.
 */
#include "shell/window/qt_display_info.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

std::vector<WindowPlacementDisplay> QtDisplayInfo::allDisplays() const
{
    std::vector<WindowPlacementDisplay> displays;
    for (const QScreen *screen : QGuiApplication::screens())
        displays.push_back({screen->name(), QRectF(screen->availableGeometry())});
    return displays;
}

QString QtDisplayInfo::primaryDisplayId() const
{
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        return primary->name();
    // Without a primary screen the first listed one stands in.
    const std::vector<WindowPlacementDisplay> displays = allDisplays();
    return displays.empty() ? QString() : displays.front().id;
}

std::optional<QPointF> QtDisplayInfo::cursorPoint() const
{
    return QPointF(QCursor::pos());
}
