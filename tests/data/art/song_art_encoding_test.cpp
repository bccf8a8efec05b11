/*
 * Feeds pictures drawn in memory to the art encoder and checks the size and format of the result,
 * when the input is kept as it is, and which bytes are refused. No files are involved: the helpers
 * draw a picture, turn it into PNG or JPEG bytes and decode a result to measure it.
 */
#include "data/art/song_art_encoding.h"
#include "support/qt_printers.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <gtest/gtest.h>

namespace {

// A quality of -1 leaves the choice to the format's writer.
QByteArray encoded(const QImage &image, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// The colours change from pixel to pixel, so the length of a JPEG depends clearly on its quality,
// which the comparison of lengths below needs.
QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 13) % 256, ((x + y) * 3) % 256));
    return image;
}

QSize sizeOf(const QByteArray &bytes)
{
    return QImage::fromData(bytes).size();
}

struct ScaleCase {
    QSize input;
    QSize stored;
};

class SongArtScaling : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(SongArtScaling, TheLongerSideIsAtMost1024AndTheResultAJpeg)
{
    const QByteArray out = reencodeSongArt(encoded(picture(GetParam().input.width(), GetParam().input.height()), "png"));
    EXPECT_TRUE(isWellFormedJpeg(out));
    EXPECT_EQ(sizeOf(out), GetParam().stored);
}

// The shorter side is rounded to the nearest pixel: 2000 * 1024 / 3000 = 682.67 gives 683, and 10
// * 1024 / 1025 = 9.99 gives 10. A side of exactly 1024 is left alone.
INSTANTIATE_TEST_SUITE_P(Sizes, SongArtScaling,
                         ::testing::Values(ScaleCase{{3000, 2000}, {1024, 683}}, ScaleCase{{2000, 3000}, {683, 1024}},
                                           ScaleCase{{1024, 1024}, {1024, 1024}}, ScaleCase{{1025, 10}, {1024, 10}}));

TEST(SongArtEncoding, ASmallJpegIsKeptUnlessTheReencodingIsShorter)
{
    const QByteArray jpeg = encoded(picture(800, 600), "jpeg", 20);
    EXPECT_EQ(reencodeSongArt(jpeg), jpeg); // quality 85 would be longer

    // A PNG of the same size is never kept, however short: what is stored has to be a JPEG.
    const QByteArray png = encoded(picture(800, 600), "png");
    const QByteArray out = reencodeSongArt(png);
    EXPECT_TRUE(isWellFormedJpeg(out));
    EXPECT_EQ(sizeOf(out), QSize(800, 600));
}

TEST(SongArtEncoding, BytesThatAreNoPictureFail)
{
    // The last input opens with the bytes of a JPEG header, so a look at the start alone would
    // accept it.
    for (const QByteArray &bytes : {QByteArray(), QByteArray("plain text"), QByteArray("\xFF\xD8\xFF\xE0 truncated")}) {
        try {
            reencodeSongArt(bytes);
            ADD_FAILURE() << "decoded";
        } catch (const ImageFormatError &error) {
            EXPECT_STREQ(error.what(), "Not a recognized image file");
        }
    }
}

TEST(SongArtEncoding, JpegStructureCheck)
{
    const QByteArray jpeg = encoded(picture(16, 16), "jpeg", 85);
    EXPECT_TRUE(isWellFormedJpeg(jpeg));
    EXPECT_FALSE(isWellFormedJpeg(jpeg.left(jpeg.size() - 2)));          // no end mark
    EXPECT_FALSE(isWellFormedJpeg(jpeg.left(30)));                       // cut inside the headers
    EXPECT_FALSE(isWellFormedJpeg(encoded(picture(16, 16), "png")));
}

} // namespace
