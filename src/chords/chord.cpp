/*
 * Splits a chord token into root, quality and optional bass, and moves root and bass while the
 * quality stays as written. A token without a leading note has no root; it keeps its raw text and
 * passes through transposition unchanged. The accidental preference is settled at parsing and
 * handed on to each transposed chord.
 */
#include "chords/chord.h"

#include "chords/pitch_class.h"
#include "common/text.h"

#include <QHashFunctions>

Chord::Chord(QString raw, std::optional<QString> root, QString quality, std::optional<QString> bass,
             bool preferFlats)
    : m_raw(std::move(raw)),
      m_root(std::move(root)),
      m_quality(std::move(quality)),
      m_bass(std::move(bass)),
      m_preferFlats(preferFlats)
{
}

Chord Chord::parse(QStringView token)
{
    const QString text = normalizeAccidentals(trimText(token));
    QStringView body = text;
    std::optional<QString> bass;
    const qsizetype slash = text.lastIndexOf(u'/');
    // A slash at either end cannot separate a chord from a bass.
    if (slash > 0 && slash < text.size() - 1) {
        const QStringView after = QStringView(text).mid(slash + 1);
        // The whole tail must be a note: "G/B" has the bass B, while "C6/9" keeps "6/9" in its
        // quality.
        if (leadingNoteLength(after) == after.size()) {
            bass = after.toString();
            body = body.left(slash);
        }
    }
    const qsizetype rootLength = leadingNoteLength(body);
    if (rootLength == 0)
        return Chord(token.toString(), std::nullopt, QString(), std::nullopt, false);
    QString root = body.left(rootLength).toString();
    // Flats are preferred only when a flat occurs without a sharp, so "Bb/F#" and plain "C" are
    // both respelled with sharps.
    const bool hasFlat = root.contains(u'b') || (bass && bass->contains(u'b'));
    const bool hasSharp = root.contains(u'#') || (bass && bass->contains(u'#'));
    return Chord(token.toString(), std::move(root), body.mid(rootLength).toString(), std::move(bass),
                 hasFlat && !hasSharp);
}

QString Chord::text() const
{
    if (!m_root)
        return m_raw;
    QString out = *m_root + m_quality;
    if (m_bass)
        out += u'/' + *m_bass;
    return out;
}

Chord Chord::transpose(int semitones) const
{
    if (!m_root)
        return *this;
    QString root = transposeNote(*m_root, semitones, m_preferFlats);
    std::optional<QString> bass;
    if (m_bass)
        bass = transposeNote(*m_bass, semitones, m_preferFlats);
    // The raw text is rebuilt from the moved parts, so it matches the new chord and not the old
    // token.
    QString raw = root + m_quality;
    if (bass)
        raw += u'/' + *bass;
    return Chord(std::move(raw), std::move(root), m_quality, std::move(bass), m_preferFlats);
}

// The raw text counts too, so tokens that differ only in accidental signs or outer blanks are
// unequal.
bool Chord::operator==(const Chord &other) const
{
    return m_root == other.m_root && m_quality == other.m_quality && m_bass == other.m_bass &&
           m_raw == other.m_raw;
}

QString Chord::toString() const
{
    return QStringLiteral("Chord(") + text() + u')';
}

// Hashes the same fields that equality compares, so equal chords get equal hashes.
size_t qHash(const Chord &chord, size_t seed) noexcept
{
    return qHashMulti(seed, chord.root().value_or(QString()), chord.root().has_value(), chord.quality(),
                      chord.bass().value_or(QString()), chord.bass().has_value(), chord.raw());
}
