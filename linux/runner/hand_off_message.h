#pragma once

#include <QByteArray>
#include <QStringList>

// The message a second start sends to the running instance: magic, version, link count, then
// each link as a length-prefixed UTF-8 string (lengths and count big-endian, 32 bits).
namespace handoff {

inline constexpr int kMaxLinks = 64;
inline constexpr int kMaxLinkBytes = 16 * 1024;
inline constexpr int kMaxMessageBytes = 1024 * 1024;
// What the running instance answers once it has taken the links.
inline const QByteArray kAcknowledgement = QByteArrayLiteral("SQOK");

// The links as messages within the limits, in order; a link too long for any message is
// left out and added to tooLong.
QList<QStringList> batches(const QStringList &links, QStringList *tooLong);

QByteArray encode(const QStringList &links);

// Reads one message as it arrives, within the limits, and refuses anything else.
class Reader {
public:
    enum class State { Incomplete, Complete, Malformed };

    State append(const QByteArray &bytes);
    State state() const { return m_state; }
    // The links, in order, once the message is complete.
    const QStringList &links() const { return m_links; }

private:
    State parse();

    QByteArray m_buffer;
    QStringList m_links;
    State m_state = State::Incomplete;
};

} // namespace handoff
