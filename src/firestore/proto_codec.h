#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <stdexcept>
#include <utility>

// The protocol-buffer wire format, as far as the Firestore messages need it: varints, tags and
// the wire types 0 (varint), 1 (64-bit), 2 (length-delimited) and 5 (32-bit).

// Bytes that are not a well-formed message: a truncated varint, a length past the end, a group
// or unknown wire type, a known field of the wrong wire type, malformed UTF-8 text, an
// out-of-range value. A decode fails as a whole: a half-read document would read as cleared fields.
class ProtoFormatError : public std::runtime_error {
public:
    explicit ProtoFormatError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

enum class WireType : quint8 { Varint = 0, Fixed64 = 1, LengthDelimited = 2, Fixed32 = 5 };

// Append-only bytes of one message. Nested messages are built inside out in their own writer
// and copied once into the parent with their length.
class ProtoWriter {
public:
    // A varint of the two's-complement bits: a negative value takes ten bytes.
    void writeInt64(int field, qint64 value);
    void writeBytes(int field, QByteArrayView bytes);
    // The text's UTF-8 bytes.
    void writeString(int field, const QString &text);

    template<typename Build>
    void writeMessage(int field, Build &&build)
    {
        ProtoWriter nested;
        std::forward<Build>(build)(nested);
        writeBytes(field, nested.m_bytes);
    }

    // Always field 3 (Value.double_value), eight bytes little-endian.
    void writeDouble(double value);
    // Always field 1 (Value.boolean_value and Precondition.exists).
    void writeBool(bool value);

    const QByteArray &toBytes() const { return m_bytes; }

private:
    void writeTag(int field, WireType type);
    void writeVarint(quint64 value);

    QByteArray m_bytes;
};

// A cursor over one message. The bytes are never copied: a nested reader is a view on its
// parent's bytes, which must outlive every reader and every view a reader hands out.
class ProtoReader {
public:
    explicit ProtoReader(QByteArrayView bytes) : m_bytes(bytes) {}
    // A reader never owns its bytes: a temporary would be gone before the first read.
    explicit ProtoReader(QByteArray &&) = delete;

    // Reads the next tag; false at the end of the message. Wire types 3, 4, 6 and 7 and field
    // number 0 fail.
    bool nextTag();
    bool atEnd() const { return m_position >= m_bytes.size(); }
    int fieldNumber() const { return m_field; }
    WireType wireType() const { return m_wireType; }

    // Each read checks that the last tag has the wire type the field needs.
    quint64 readVarint();
    qint64 readInt64() { return static_cast<qint64>(readVarint()); }
    bool readBool() { return readVarint() != 0; }
    // One varint of a packed repeated field, which has no tags.
    quint64 readPackedVarint() { return rawVarint(); }
    double readDouble();
    // A view of the field's bytes, valid as long as the underlying bytes are.
    QByteArrayView readBytes();
    // The field's bytes as UTF-8 text; malformed UTF-8 fails.
    QString readString();

    template<typename Parse>
    auto readMessage(Parse &&parse)
    {
        ProtoReader nested(readBytes());
        return std::forward<Parse>(parse)(nested);
    }

    // Passes over the field of the last tag.
    void skip();

private:
    void expect(WireType type) const;
    quint64 rawVarint();
    QByteArrayView take(qsizetype count);

    QByteArrayView m_bytes;
    qsizetype m_position = 0;
    int m_field = 0;
    WireType m_wireType = WireType::Varint;
};
