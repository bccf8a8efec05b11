/*
 * Packs links into size-limited binary messages and reads them back as bytes arrive. A message
 * holds the magic, a version byte and a link count, then each link as a length and its UTF-8
 * bytes, with big-endian numbers. batches splits links into lists within the limits that Reader
 * enforces, and encode, which checks none itself, writes one list. Reader gathers chunks and
 * parses its whole buffer again on each append until the message is complete or malformed.
 */
#include "hand_off_message.h"

#include <QtEndian>

namespace handoff {

namespace {

const QByteArray kMagic = QByteArrayLiteral("SQHO");
constexpr char kVersion = 1;
constexpr qsizetype kHeaderBytes = 4 + 1 + 4;

void appendNumber(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

quint32 numberAt(const QByteArray &in, qsizetype at)
{
    return qFromBigEndian<quint32>(in.constData() + at);
}

} // namespace

QList<QStringList> batches(const QStringList &links, QStringList *tooLong)
{
    QList<QStringList> out;
    QStringList current;
    qsizetype currentBytes = kHeaderBytes;
    for (const QString &link : links) {
        const qsizetype bytes = link.toUtf8().size();
        if (bytes > kMaxLinkBytes) {
            tooLong->append(link);
            continue;
        }
        if (current.size() == kMaxLinks || currentBytes + 4 + bytes > kMaxMessageBytes) {
            out << current;
            current.clear();
            currentBytes = kHeaderBytes;
        }
        current << link;
        // A link costs its UTF-8 bytes plus a 4-byte length: a 20-byte link takes an empty message
        // from 9 bytes to 33.
        currentBytes += 4 + bytes;
    }
    // With no usable link there is still one empty batch, which encodes to a bare 9-byte header.
    if (!current.isEmpty() || out.isEmpty())
        out << current;
    return out;
}

QByteArray encode(const QStringList &links)
{
    QByteArray message = kMagic;
    message.append(kVersion);
    appendNumber(message, quint32(links.size()));
    for (const QString &link : links) {
        const QByteArray utf8 = link.toUtf8();
        appendNumber(message, quint32(utf8.size()));
        message.append(utf8);
    }
    return message;
}

Reader::State Reader::append(const QByteArray &bytes)
{
    // Bytes after a complete message make it malformed, and a malformed reader stays so.
    if (m_state != State::Incomplete)
        return m_state = State::Malformed;
    if (m_buffer.size() + bytes.size() > kMaxMessageBytes)
        return m_state = State::Malformed;
    m_buffer.append(bytes);
    return m_state = parse();
}

Reader::State Reader::parse()
{
    // Compares only what has arrived: "SQ" waits for more, while a wrong first byte is refused at
    // once.
    const qsizetype known = std::min(m_buffer.size(), kMagic.size());
    if (m_buffer.left(known) != kMagic.left(known))
        return State::Malformed;
    if (m_buffer.size() < kHeaderBytes)
        return State::Incomplete;
    if (m_buffer.at(4) != kVersion)
        return State::Malformed;
    const quint32 count = numberAt(m_buffer, 5);
    if (count > quint32(kMaxLinks))
        return State::Malformed;
    QStringList links;
    qsizetype at = kHeaderBytes;
    for (quint32 i = 0; i < count; ++i) {
        if (m_buffer.size() < at + 4)
            return State::Incomplete;
        const quint32 length = numberAt(m_buffer, at);
        // Checked before waiting for the text, so an oversized length is refused without its
        // bytes.
        if (length > quint32(kMaxLinkBytes))
            return State::Malformed;
        at += 4;
        if (m_buffer.size() < at + qsizetype(length))
            return State::Incomplete;
        const QByteArray utf8 = m_buffer.mid(at, length);
        const QString link = QString::fromUtf8(utf8);
        // Text that is not UTF-8 does not survive the round trip.
        if (link.toUtf8() != utf8)
            return State::Malformed;
        links << link;
        at += length;
    }
    // Bytes left over after the last counted link are an error.
    if (at != m_buffer.size())
        return State::Malformed;
    // Stored only here, so a partial parse leaves m_links untouched.
    m_links = links;
    return State::Complete;
}

} // namespace handoff
