/*
 * Paints one fixed-size plus glyph in five passes, the translucent black copies first and the
 * white one last so that it lies on top.
 */
#include "shell/widgets/outlined_add_icon.h"

#include "shell/widgets/lucide_icon.h"

#include <QPainter>

OutlinedAddIcon::OutlinedAddIcon(QWidget *parent) : QWidget(parent)
{
    // The 2 extra pixels are a 1 px margin on every side, without which the shifted copies would
    // be clipped.
    setFixedSize(kSizePx + 2, kSizePx + 2);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void OutlinedAddIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(1, 1, kSizePx, kSizePx);
    QColor outline(Qt::black);
    outline.setAlphaF(0.54f);
    for (QPointF shift : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1)})
        paintLucideGlyph(painter, LucideGlyph::plus, box.translated(shift), outline);
    paintLucideGlyph(painter, LucideGlyph::plus, box, Qt::white);
}
