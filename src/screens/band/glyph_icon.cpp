/*
 * Paints a line glyph into a transparent pixmap at the application's device pixel ratio and wraps
 * the result as an icon.
 */
#include "screens/band/glyph_icon.h"

#include "shell/widgets/lucide_icon.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

QIcon lucideGlyphIcon(LucideGlyph glyph, int sizePx, const QColor &color)
{
    const qreal ratio = qApp != nullptr ? qApp->devicePixelRatio() : 1.0;
    // At ratio 2 a 16 px icon gets 32 by 32 device pixels, while the painter below still works in
    // 16 px units.
    QPixmap pixmap(QSize(sizePx, sizePx) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paintLucideGlyph(painter, glyph, QRectF(0, 0, sizePx, sizePx), color);
    painter.end();
    return QIcon(pixmap);
}
