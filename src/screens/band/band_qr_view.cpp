/*
 * Encodes the link once, on construction, and paints the modules from that result; a link that
 * gives no code leaves a plain white box.
 */
#include "screens/band/band_qr_view.h"

#include <QPainter>

BandQrView::BandQrView(const QString &link, QWidget *parent) : QWidget(parent), m_link(link), m_code(encodeQrCode(link))
{
    setObjectName(QStringLiteral("bandQrCode"));
    setFixedSize(sizeHint());
    setAccessibleName(QStringLiteral("QR code of the join link"));
}

void BandQrView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const std::optional<QrModules> &code = m_code;
    if (!code)
        return;
    const qreal inner = kSquarePx - 2 * kMarginPx;
    // Usually a fraction, hence the floating-point rectangles: 116 - 2 * 10 leaves 96 px, so 25
    // modules are 3.84 px each, starting at 16 px.
    const qreal module = inner / code->size;
    const QPointF origin(kBoxOutsetPx + kMarginPx, kBoxOutsetPx + kMarginPx);
    for (int y = 0; y < code->size; ++y)
        for (int x = 0; x < code->size; ++x)
            if (code->isDark(x, y))
                painter.fillRect(QRectF(origin.x() + x * module, origin.y() + y * module, module, module), Qt::black);
}
