#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// The note icons, drawn to fill a square: a group of people (a band note) and a push pin.
void paintGroupIcon(QPainter &painter, const QRectF &square, const QColor &color);
void paintPushPinIcon(QPainter &painter, const QRectF &square, const QColor &color);
// The outline of one person (a private note).
void paintPersonOutlineIcon(QPainter &painter, const QRectF &square, const QColor &color);
