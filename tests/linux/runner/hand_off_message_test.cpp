/*
 * Checks the message that carries links from one start to another, from encoding through
 * incremental reading to splitting into batches. Well-formed messages must give back the same
 * links however the bytes are sliced, and malformed ones must be refused for good. Hand-built
 * headers let the tests state counts and lengths that the encoder is not asked to produce.
 */
#include "hand_off_message.h"
#include "support/qt_printers.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace {

QByteArray number(quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    return QByteArray(bytes, 4);
}

// A message opens with nine bytes: the four-letter mark, a version byte of 1 and the link count as
// a big-endian 32-bit number. For header(65) the last four bytes are 00 00 00 41.
QByteArray header(quint32 count)
{
    return QByteArrayLiteral("SQHO") + QByteArray(1, char(1)) + number(count);
}

} // namespace

TEST(HandOffMessage, LinksSurviveTheTripInAnySlicing)
{
    const QStringList links{QStringLiteral("file:///home/ann/b.cho"), QStringLiteral("https://stagequire.example/join/ABC123"),
                            QStringLiteral("stagequire://x/join/é✓"), QString()};
    const QByteArray message = handoff::encode(links);
    handoff::Reader whole;
    ASSERT_EQ(whole.append(message), handoff::Reader::State::Complete);
    EXPECT_EQ(whole.links(), links);

    handoff::Reader byteByByte;
    // The loop stops one byte short of the end, so every shorter prefix must report Incomplete and
    // only the final byte completes the message.
    for (qsizetype i = 0; i + 1 < message.size(); ++i)
        ASSERT_EQ(byteByByte.append(message.mid(i, 1)), handoff::Reader::State::Incomplete) << i;
    ASSERT_EQ(byteByByte.append(message.right(1)), handoff::Reader::State::Complete);
    EXPECT_EQ(byteByByte.links(), links);
}

TEST(HandOffMessage, AnythingOutsideTheFormatOrItsLimitsIsRefused)
{
    // The count of 65 and the length of 16385 are refused on the number alone, with no link bytes
    // behind them. In the UTF-8 case, C3 announces a two-byte character, but 28 cannot continue
    // one.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"another program's bytes", QByteArrayLiteral("GET / HTTP/1.1\r\n")},
        {"an unknown version", QByteArrayLiteral("SQHO") + QByteArray(1, char(2)) + number(0)},
        {"more than 64 links", header(65)},
        {"a link longer than 16 KiB", header(1) + number(16 * 1024 + 1)},
        {"bytes after the last link", header(0) + "x"},
        {"text that is not UTF-8", header(1) + number(2) + QByteArray("\xC3\x28", 2)},
        {"more than 1 MiB in all", header(64) + QByteArray(1024 * 1024, 'a')},
    };
    for (const auto &c : cases) {
        handoff::Reader reader;
        EXPECT_EQ(reader.append(c.bytes), handoff::Reader::State::Malformed) << c.name;
        EXPECT_EQ(reader.append(handoff::encode({})), handoff::Reader::State::Malformed) << c.name << ": it stays refused";
    }
}

TEST(HandOffMessage, ManyLinksGoInSeveralMessagesAndAnOverlongOneIsLeftOut)
{
    QStringList links;
    for (int i = 0; i < 70; ++i)
        links << QStringLiteral("https://x.example/%1").arg(i);
    // ASCII letters take one byte each in UTF-8, so this link is 16385 bytes, one past the limit.
    const QString overlong(16 * 1024 + 1, QLatin1Char('a'));
    links.insert(3, overlong);
    QStringList tooLong;
    const QList<QStringList> messages = handoff::batches(links, &tooLong);
    EXPECT_EQ(tooLong, QStringList{overlong});
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.at(0).size(), handoff::kMaxLinks);
    // With the overlong link gone, the list is the 70 good ones again: 64 fill the first message,
    // 6 go in the second, and joining the two must restore the order.
    links.removeAt(3);
    EXPECT_EQ(messages.at(0) + messages.at(1), links);
    for (const QStringList &message : messages)
        EXPECT_LE(handoff::encode(message).size(), handoff::kMaxMessageBytes);

    // A start without links still reaches the running instance, which comes to the front.
    EXPECT_EQ(handoff::batches({}, &tooLong), QList<QStringList>{QStringList()});
}
