#pragma once

#include <QByteArray>
#include <stdexcept>

// Bytes that are no picture this system can decode.
class ImageFormatError : public std::runtime_error {
public:
    ImageFormatError() : std::runtime_error("Not a recognized image file") {}
};

// The longer side of stored art.
inline constexpr int songArtMaxSide = 1024;

// Decodes any supported picture (within Qt's image allocation limit), scales it down to at
// most 1024 pixels on its longer side and writes a JPEG of quality 85. An unscaled picture
// that already is a well-formed JPEG comes back unchanged unless the new encoding is shorter.
// Synchronous and without side effects, so it can run on a worker.
QByteArray reencodeSongArt(const QByteArray &bytes);

// Begins with FF D8 and its markers read without error up to the image data and the end mark.
bool isWellFormedJpeg(const QByteArray &bytes);
