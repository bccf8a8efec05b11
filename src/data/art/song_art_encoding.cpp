/*
 * Turns picture bytes into the JPEG kept as song art. The input is decoded, shrunk if its longer
 * side is over the limit and encoded; then the input itself or the new encoding is returned,
 * depending on a walk over the input's markers. A picture that cannot be read or written ends in
 * ImageFormatError.
 */
#include "data/art/song_art_encoding.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

namespace {

QImage decode(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The reader keeps Qt's allocation limit, so a small file that claims a huge picture fails.
    QImageReader reader(&buffer);
    // Applies the stored orientation to the pixels, so the width and height compared later are
    // those of the upright picture.
    reader.setAutoTransform(true);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        throw ImageFormatError();
    return image;
}

QByteArray encodeJpeg(const QImage &image)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(85);
    // JPEG holds no alpha, so such a picture is converted to a format without it first.
    if (!writer.write(image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_RGB32) : image))
        throw ImageFormatError();
    return out;
}

} // namespace

bool isWellFormedJpeg(const QByteArray &bytes)
{
    const auto at = [&](qsizetype i) { return quint8(bytes[i]); };
    if (bytes.size() < 4 || at(0) != 0xFF || at(1) != 0xD8)
        return false;
    qsizetype i = 2;
    while (i + 1 < bytes.size()) {
        if (at(i) != 0xFF)
            return false;
        // A marker may be preceded by several FF fill bytes.
        while (i < bytes.size() && at(i) == 0xFF)
            ++i;
        if (i >= bytes.size())
            return false;
        const quint8 marker = at(i++);
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (marker == 0xD8 || marker == 0xD9)
            return false;
        if (i + 1 >= bytes.size())
            return false;
        // The big-endian length counts its own two bytes: 00 10 is 16, and i += 16 lands on the
        // next marker.
        const int length = (at(i) << 8) | at(i + 1);
        if (length < 2 || i + length > bytes.size())
            return false;
        if (marker == 0xDA) // image data follows until the end mark
            return at(bytes.size() - 2) == 0xFF && at(bytes.size() - 1) == 0xD9;
        i += length;
    }
    return false;
}

QByteArray reencodeSongArt(const QByteArray &bytes)
{
    QImage image = decode(bytes);
    const bool scale = std::max(image.width(), image.height()) > songArtMaxSide;
    // 4000 x 3000 becomes 1024 x 768; a longer side of exactly 1024 is left alone.
    if (scale) {
        // Smooth scaling averages the source pixels each target pixel covers.
        image = image.width() >= image.height() ? image.scaledToWidth(songArtMaxSide, Qt::SmoothTransformation)
                                                : image.scaledToHeight(songArtMaxSide, Qt::SmoothTransformation);
    }
    QByteArray encoded = encodeJpeg(image);
    if (!scale && isWellFormedJpeg(bytes) && encoded.size() >= bytes.size())
        return bytes;
    return encoded;
}
