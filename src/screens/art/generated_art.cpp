#include "screens/art/generated_art.h"

#include "screen_models/art/generated_art_pixmaps.h"

#include <QPainter>

GeneratedArt::GeneratedArt(GeneratedArtPixmaps &pixmaps, QString name, int size, QWidget *parent)
    : QWidget(parent), m_pixmaps(pixmaps), m_name(std::move(name))
{
    setFixedSize(size, size);
    m_hues = m_pixmaps.hues().subscribe([this](const ArtHues &) { update(); });
}

void GeneratedArt::setName(QString name)
{
    if (name == m_name)
        return;
    m_name = std::move(name);
    update();
}

void GeneratedArt::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Into its square, also when drawn on a device of another pixel ratio than its screen's.
    painter.drawPixmap(QRect(0, 0, width(), width()), m_pixmaps.pixmapFor(m_name, width(), devicePixelRatioF()));
}
