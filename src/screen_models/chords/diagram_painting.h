#pragma once

#include "screen_models/chords/diagram_primitive.h"

#include <QFont>
#include <QRectF>

class QPainter;
class QPaintDevice;

// The application font at an exact, possibly fractional, pixel size on the device.
QFont diagramFont(double pixelSize, int weight, double letterSpacing, const QPaintDevice &device);

// Where the text's line box lands: its advance by its ascent plus descent, placed by its anchor.
// Without a device it is measured on a neutral one, which gives the same pixel sizes.
QRectF diagramTextBox(const DiagramText &text, const QPaintDevice *device = nullptr);

// Draws the primitives in order, antialiased.
void paintDiagram(QPainter &painter, const DiagramPrimitives &primitives);
