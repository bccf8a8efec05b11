/*
 * Encodes and decodes protocol-buffer messages by hand. Writing appends a tag and then the payload
 * of each field to one byte array. Reading moves a cursor forward over borrowed bytes: nextTag
 * comes first, since it records the field number and wire type that the next read or skip checks
 * and passes over. A payload left unread would be parsed as the next tag, so each tag needs one
 * read or skip. Malformed input surfaces as ProtoFormatError.
 */
#include "firestore/proto_codec.h"

#include <QStringDecoder>
#include <bit>
#include <cstring>

namespace {
// A tag has 32 bits, three of them the wire type, which leaves 29 for the number. Within this
// bound nextTag's cast to int cannot overflow.
constexpr quint64 kMaxFieldNumber = (1U << 29) - 1;

QString wireTypeName(WireType type)
{
    switch (type) {
    case WireType::Varint: return QStringLiteral("varint");
    case WireType::Fixed64: return QStringLiteral("64-bit");
    case WireType::LengthDelimited: return QStringLiteral("length-delimited");
    case WireType::Fixed32: return QStringLiteral("32-bit");
    }
    return QStringLiteral("unknown");
}
} // namespace

ProtoFormatError::ProtoFormatError(const QString &message) : std::runtime_error(message.toStdString()) {}

void ProtoWriter::writeTag(int field, WireType type)
{
    // Field 3 as Fixed64 gives 3 << 3 | 1 = 25, one byte; from field 16 on, a tag takes at least
    // two.
    writeVarint((static_cast<quint64>(field) << 3) | static_cast<quint64>(type));
}

void ProtoWriter::writeVarint(quint64 value)
{
    // The low seven bits go first, with the high bit set while more follow: 300 becomes 0xAC 0x02.
    // Zero skips the loop and still takes one byte.
    while (value > 0x7F) {
        m_bytes.append(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    m_bytes.append(static_cast<char>(value));
}

void ProtoWriter::writeInt64(int field, qint64 value)
{
    writeTag(field, WireType::Varint);
    writeVarint(static_cast<quint64>(value));
}

void ProtoWriter::writeBytes(int field, QByteArrayView bytes)
{
    writeTag(field, WireType::LengthDelimited);
    writeVarint(static_cast<quint64>(bytes.size()));
    m_bytes.append(bytes);
}

void ProtoWriter::writeString(int field, const QString &text)
{
    // Converted before the length is taken, because the prefix counts UTF-8 bytes and not the
    // string's UTF-16 units.
    writeBytes(field, text.toUtf8());
}

void ProtoWriter::writeDouble(double value)
{
    writeTag(3, WireType::Fixed64);
    // Shifting the integer fixes the byte order whatever the host's own order is.
    auto bits = std::bit_cast<quint64>(value);
    for (int i = 0; i < 8; ++i, bits >>= 8)
        m_bytes.append(static_cast<char>(bits & 0xFF));
}

void ProtoWriter::writeBool(bool value)
{
    writeTag(1, WireType::Varint);
    m_bytes.append(value ? '\x01' : '\x00');
}

bool ProtoReader::nextTag()
{
    if (m_position >= m_bytes.size())
        return false;
    const quint64 tag = rawVarint();
    const quint64 type = tag & 7;
    const quint64 field = tag >> 3;
    if (type != 0 && type != 1 && type != 2 && type != 5)
        throw ProtoFormatError(QStringLiteral("unsupported wire type %1 of field %2").arg(type).arg(field));
    if (field == 0 || field > kMaxFieldNumber)
        throw ProtoFormatError(QStringLiteral("invalid field number %1").arg(field));
    m_field = static_cast<int>(field);
    m_wireType = static_cast<WireType>(type);
    return true;
}

void ProtoReader::expect(WireType type) const
{
    if (m_wireType != type)
        throw ProtoFormatError(QStringLiteral("field %1 is %2, not %3").arg(m_field).arg(wireTypeName(m_wireType), wireTypeName(type)));
}

quint64 ProtoReader::rawVarint()
{
    quint64 result = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (m_position >= m_bytes.size())
            throw ProtoFormatError(QStringLiteral("varint cut off by the end of the message"));
        // Unsigned, because a signed char would be below 0x80 for every byte and end each varint
        // after its first.
        const auto byte = static_cast<quint8>(m_bytes[m_position++]);
        result |= static_cast<quint64>(byte & 0x7F) << shift;
        if (byte < 0x80)
            return result;
    }
    throw ProtoFormatError(QStringLiteral("varint longer than ten bytes"));
}

QByteArrayView ProtoReader::take(qsizetype count)
{
    // Compared with what is left rather than by adding count to the position, a sum that could
    // overflow.
    if (count < 0 || count > m_bytes.size() - m_position)
        throw ProtoFormatError(QStringLiteral("field %1 runs past the end of the message").arg(m_field));
    const QByteArrayView view = m_bytes.sliced(m_position, count);
    m_position += count;
    return view;
}

quint64 ProtoReader::readVarint()
{
    expect(WireType::Varint);
    return rawVarint();
}

double ProtoReader::readDouble()
{
    expect(WireType::Fixed64);
    const QByteArrayView bytes = take(8);
    quint64 bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | static_cast<quint8>(bytes[i]);
    return std::bit_cast<double>(bits);
}

QByteArrayView ProtoReader::readBytes()
{
    expect(WireType::LengthDelimited);
    const quint64 length = rawVarint();
    // Checked while still unsigned: a huge length could turn negative in the cast below.
    if (length > static_cast<quint64>(m_bytes.size() - m_position))
        throw ProtoFormatError(QStringLiteral("field %1 runs past the end of the message").arg(m_field));
    return take(static_cast<qsizetype>(length));
}

QString ProtoReader::readString()
{
    const QByteArrayView bytes = readBytes();
    // Stateless, and a leading byte order mark is kept: the text is exactly what was sent.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    // The stateless decoder counts a character cut off at the end as an error instead of waiting
    // for more input.
    if (decoder.hasError())
        throw ProtoFormatError(QStringLiteral("field %1 is not valid UTF-8").arg(m_field));
    return text;
}

void ProtoReader::skip()
{
    // Skipped fields pass the same bounds checks as read ones, so a truncated unknown field also
    // fails the message.
    switch (m_wireType) {
    case WireType::Varint: rawVarint(); return;
    case WireType::Fixed64: take(8); return;
    case WireType::LengthDelimited: readBytes(); return;
    case WireType::Fixed32: take(4); return;
    }
}
