/*
 * Reads a resource as PNG only, with format detection from the content switched off.
 */
#include "shell/widgets/bundled_png.h"

#include <QImageReader>

QPixmap bundledPng(const QString &resourcePath)
{
    QImageReader reader(resourcePath, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}
