/*
 * Pins the codec to exact bytes and to the values read back from them. Small helpers run a value,
 * a timestamp or a spaced hex string through the writer and reader, and tables of cases list the
 * expected results. Writing is compared byte for byte, because a round trip alone would not notice
 * a mistake made the same way in both directions. Reading is lenient towards unknown fields and
 * strict towards malformed ones, which must throw.
 */
#include "firestore/firestore_messages.h"
#include "firestore/proto_codec.h"

#include "common/errors.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

QByteArray valueBytes(const FieldValue &value)
{
    ProtoWriter writer;
    writeValue(writer, value);
    return writer.toBytes();
}

FieldValue readValueBytes(const QByteArray &bytes)
{
    ProtoReader reader(bytes);
    return readValue(reader);
}

QByteArray hex(const char *spaced)
{
    return QByteArray::fromHex(QByteArray(spaced).replace(' ', ""));
}

QByteArray timestampBytes(qint64 millis)
{
    ProtoWriter writer;
    writeTimestamp(writer, FieldTimestamp{millis});
    return writer.toBytes();
}

} // namespace

TEST(ProtoCodec, WritesVarintsOfTwosComplementBitsAndReadsThemBack)
{
    ProtoWriter writer;
    writer.writeInt64(2, -1);
    // The tag is field 2 shifted left by three with wire type 0, or 0x10. All 64 bits of -1 are
    // set, which takes nine groups of seven bits and a tenth byte for the last bit.
    EXPECT_EQ(writer.toBytes().toHex(' '), "10 ff ff ff ff ff ff ff ff ff 01");
    ProtoReader reader(writer.toBytes());
    ASSERT_TRUE(reader.nextTag());
    EXPECT_EQ(reader.fieldNumber(), 2);
    EXPECT_EQ(reader.readInt64(), -1);
    EXPECT_FALSE(reader.nextTag());

    ProtoWriter large;
    large.writeInt64(1, 300);
    large.writeInt64(200, 1);
    // 300 splits into the low seven bits 0x2c, sent as ac with the continuation bit, and 2. The
    // tag of field 200 is 1600, too large for one byte, and becomes c0 0c in the same way.
    EXPECT_EQ(large.toBytes().toHex(' '), "08 ac 02 c0 0c 01");
}

TEST(ProtoCodec, WritesEachValueKindByItsOwnField)
{
    struct Case {
        FieldValue value;
        const char *bytes;
    };
    // The kind of a value is told by which field is present, so false and null are written
    // although their payload is zero. Text has field 17 with wire type 2, giving tag 138, or 8a
    // 01. In the map, each entry takes nine bytes, hence the length 0x12, and "b" stays ahead of
    // "a" because insertion order is kept.
    const Case cases[] = {
        {FieldValue(3.0), "19 00 00 00 00 00 00 08 40"},
        {FieldValue(3), "10 03"},
        {FieldValue(true), "08 01"},
        {FieldValue(false), "08 00"},
        {FieldValue(), "58 00"},
        {FieldValue("a"), "8a 01 01 61"},
        {FieldValue(FieldTimestamp{1500}), "52 08 08 01 10 80 ca b5 ee 01"},
        {FieldValue(FieldList{FieldValue(1), FieldValue("x")}), "4a 0a 0a 02 10 01 0a 04 8a 01 01 78"},
        {FieldValue(FieldMap{{"b", FieldValue(1)}, {"a", FieldValue(2)}}), "32 12 0a 07 0a 01 62 12 02 10 01 0a 07 0a 01 61 12 02 10 02"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(valueBytes(c.value).toHex(' '), QByteArray(c.bytes)) << describeFieldValue(c.value).toStdString();
        EXPECT_EQ(readValueBytes(valueBytes(c.value)), c.value) << describeFieldValue(c.value).toStdString();
    }
}

TEST(ProtoCodec, NeverWritesBytes)
{
    try {
        // Bytes are refused in one direction only: the reader does accept a bytes value, as the
        // "bytes" case further down shows.
        valueBytes(FieldValue(QByteArray("raw")));
        FAIL() << "bytes were written";
    } catch (const ArgumentError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("value: not a Firestore-encodable field value"));
    }
}

TEST(ProtoCodec, TimestampsKeepMillisecondsAndFloorBeforeTheEpoch)
{
    // Zero seconds and zero nanos are both left out, so the epoch is an empty message. Reading an
    // empty message must give 0 again, which the loop below checks.
    EXPECT_TRUE(timestampBytes(0).isEmpty());
    // seconds 1, nanos 500,000,000
    EXPECT_EQ(timestampBytes(1500).toHex(' '), "08 01 10 80 ca b5 ee 01");
    // seconds -2, nanos 500,000,000
    EXPECT_EQ(timestampBytes(-1500).toHex(' '), "08 fe ff ff ff ff ff ff ff ff 01 10 80 ca b5 ee 01");
    // Nanos count forward from the second, even before the epoch. For -1 ms that means seconds -1
    // and nanos 999,000,000; rounding towards zero would need negative nanos.
    for (const qint64 millis : {qint64(0), qint64(1500), qint64(-1500), qint64(-1), qint64(1'700'000'000'123)}) {
        const QByteArray bytes = timestampBytes(millis);
        ProtoReader reader(bytes);
        EXPECT_EQ(readTimestamp(reader).utcMillis, millis);
    }
    ProtoWriter nanos;
    nanos.writeInt64(1, 7);
    nanos.writeInt64(2, 999'999'999);
    ProtoReader reader(nanos.toBytes());
    // Nanos below a millisecond are cut off: 7.999999999 s reads as 7999 ms and is not rounded up
    // to 8000.
    EXPECT_EQ(readTimestamp(reader).utcMillis, 7999);
}

TEST(ProtoCodec, ReadsTheLastValueFieldAndSkipsWhatItDoesNotUse)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        FieldValue expected;
    };
    // A geo point has no counterpart among the field values and reads as null, the same as an
    // empty message. The unknown fields use number 31 with wire types 0, 1, 2 and 5, so the reader
    // must know the length of each to find the integer 2 behind them.
    const Case cases[] = {
        {"text then integer", hex("8a 01 01 61 10 05"), FieldValue(5)},
        {"geo point", hex("42 12 09 00 00 00 00 00 00 f0 3f 11 00 00 00 00 00 00 00 40"), FieldValue()},
        {"bytes", hex("92 01 02 00 ff"), FieldValue(QByteArray::fromHex("00ff"))},
        {"reference as its path", hex("2a 03 61 2f 62"), FieldValue("a/b")},
        {"no value field", QByteArray(), FieldValue()},
        {"unknown fields of every wire type", hex("f8 01 07 f9 01 00 00 00 00 00 00 00 00 fa 01 01 00 fd 01 00 00 00 00 10 02"), FieldValue(2)},
        {"map entry without key dropped, key without value null, a later key replaces",
         hex("32 14 0a 04 12 02 10 01 0a 03 0a 01 6b 0a 07 0a 01 6a 12 02 10 03"),
         FieldValue(FieldMap{{"k", FieldValue()}, {"j", FieldValue(3)}})},
        {"repeated key keeps its first place", hex("32 12 0a 07 0a 01 6b 12 02 10 01 0a 07 0a 01 6b 12 02 10 02"),
         FieldValue(FieldMap{{"k", FieldValue(2)}})},
    };
    for (const Case &c : cases)
        EXPECT_EQ(readValueBytes(c.bytes), c.expected) << c.name;
}

// A garbled byte fails the whole decode instead of returning the fields read so far: a half-read
// document would read as cleared fields.
TEST(ProtoCodec, MalformedBytesFailTheWholeDecode)
{
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    // Several cases begin with the valid integer 10 01, so a reader that stopped at the bad byte
    // would return 1. A known field with the wrong wire type is an error, unlike an unknown field.
    // The first timestamp is 2^45 seconds, which still fits as milliseconds but lies outside the
    // date range; the other two overflow when multiplied by 1000.
    const Case cases[] = {
        {"varint cut off by the end", hex("10 ff ff")},
        {"varint longer than ten bytes", hex("10 ff ff ff ff ff ff ff ff ff ff 01")},
        {"length past the end", hex("8a 01 05 61 62")},
        {"length past the end of the nested message", hex("32 03 0a 09 0a")},
        {"group start", hex("10 01 0b 10 02")},
        {"group end", hex("10 01 0c")},
        {"wire type 6", hex("10 01 0e 00")},
        {"wire type 7", hex("10 01 0f 00")},
        {"field number 0", hex("00 01")},
        {"double_value as a varint", hex("18 05")},
        {"integer_value as eight bytes", hex("11 00 00 00 00 00 00 00 00")},
        {"string_value as a varint", hex("88 01 01")},
        {"map_value as a varint", hex("30 01")},
        {"fixed64 cut off", hex("19 00 00 00")},
        {"malformed UTF-8", hex("8a 01 02 c3 28")},
        {"UTF-8 surrogate", hex("8a 01 03 ed a0 80")},
        {"timestamp past the date range", hex("52 08 08 80 80 80 80 80 80 08")},
        {"timestamp seconds that overflow", hex("52 0a 08 ff ff ff ff ff ff ff ff 7f")},
        {"timestamp seconds of the lowest integer", hex("52 0b 08 80 80 80 80 80 80 80 80 80 01")},
    };
    for (const Case &c : cases)
        EXPECT_THROW(readValueBytes(c.bytes), ProtoFormatError) << c.name;
}

TEST(ProtoCodec, TextKeepsALeadingByteOrderMark)
{
    // A UTF-8 decoder may take a leading U+FEFF for an encoding mark and drop it, which would
    // change the user's text on every read.
    const QString text = QString(QChar(0xFEFF)) + QStringLiteral("é");
    EXPECT_EQ(readValueBytes(valueBytes(FieldValue(text))), FieldValue(text));
}
