/*
 * Splits a chord token into root, quality and slash bass, joins the parts into text again and
 * moves the notes by semitones. parse() handles any token, while common() answers plain spellings
 * from a table that parse() fills on first need. A token without a leading note stays whole as raw
 * text, and text() and transpose() branch on the missing root.
 */
#include "chart/chords/chord.h"

#include "chart/chords/likely_chord.h"
#include "chart/chords/pitch_class.h"
#include "common/text.h"

#include <QHashFunctions>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// Must match the number of texts listed below; it is also the stride of the table that common()
// indexes.
constexpr int kCommonQualityCount = 25;
constexpr QStringView kNoteLetters = u"ABCDEFG";
// The order gives each accidental its index in common(): 0 for none, 1 for "#", 2 for "b".
constexpr QStringView kAccidentals[] = {u"", u"#", u"b"};

// The most common qualities as shared literal texts, so that most chord tokens allocate nothing.
const QString *commonQualities()
{
    static const QString kCommon[kCommonQualityCount] = {
        u""_qs,     u"m"_qs,    u"7"_qs,     u"m7"_qs,    u"maj7"_qs, u"sus4"_qs, u"sus2"_qs,
        u"sus"_qs,  u"add9"_qs, u"6"_qs,     u"9"_qs,     u"m6"_qs,   u"m9"_qs,   u"7sus4"_qs,
        u"dim"_qs,  u"dim7"_qs, u"aug"_qs,   u"m7b5"_qs,  u"5"_qs,    u"maj9"_qs, u"11"_qs,
        u"13"_qs,   u"madd9"_qs, u"2"_qs,    u"4"_qs,
    };
    return kCommon;
}

// The place of the quality among the common ones, or -1.
int commonQualityIndex(QStringView quality)
{
    const QString *const common = commonQualities();
    for (int i = 0; i < kCommonQualityCount; ++i) {
        // Sizes first: most qualities differ in size. Compared here, as a call to a general
        // comparison costs more than these few characters.
        if (quality.size() == common[i].size() && std::equal(quality.begin(), quality.end(), common[i].begin()))
            return i;
    }
    return -1;
}

QString sharedQualityText(QStringView quality)
{
    const int index = commonQualityIndex(quality);
    return index >= 0 ? commonQualities()[index] : quality.toString();
}

// Every spelling of a note with every common quality, parsed once, by letter, then accidental
// (none, "#", "b"), then quality.
struct CommonChords {
    // The nesting of the loops must agree with the index formula in common(). parse() must not
    // call common(), because the static table there is still being initialised while this runs.
    CommonChords()
    {
        chords.reserve(kNoteLetters.size() * std::size(kAccidentals) * kCommonQualityCount);
        for (QChar letter : kNoteLetters) {
            for (QStringView accidental : kAccidentals) {
                for (int quality = 0; quality < kCommonQualityCount; ++quality)
                    chords.push_back(Chord::parse(letter + accidental.toString() + commonQualities()[quality]));
            }
        }
    }

    std::vector<Chord> chords;
};

} // namespace

Chord::Chord(QString raw, std::optional<QString> root, QString quality, std::optional<QString> bass,
             bool preferFlats)
    : m_raw(std::move(raw)),
      m_keepsRaw(true),
      m_root(std::move(root)),
      m_quality(std::move(quality)),
      m_bass(std::move(bass)),
      m_preferFlats(preferFlats)
{
}

const Chord *Chord::common(QStringView token)
{
    const qsizetype rootLength = leadingNoteLength(token);
    if (rootLength == 0)
        return nullptr;
    // The whole rest of the token has to be a common quality, so "G/B" with its rest "/B" gives
    // null.
    const int quality = commonQualityIndex(token.sliced(rootLength));
    if (quality < 0)
        return nullptr;
    const int accidental = rootLength == 1 ? 0 : (token[1] == u'#' ? 1 : 2);
    static const CommonChords table;
    // For "F#m7" the letter is 5, the accidental 1 and the quality 3: (5 * 3 + 1) * 25 + 3 = 403.
    const qsizetype letter = token[0].unicode() - u'A';
    return &table.chords[size_t((letter * std::size(kAccidentals) + accidental) * kCommonQualityCount + quality)];
}

Chord Chord::parse(QStringView token)
{
    const QStringView trimmed = trimTextView(token);
    bool hasMusicalSign = false;
    // Ends up at the last slash, since later ones overwrite it.
    qsizetype slash = -1;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const char16_t c = trimmed[i].unicode();
        if (c == u'/')
            slash = i;
        else if (c == 0x266F || c == 0x266D)
            hasMusicalSign = true;
    }
    // Copy only when a musical sharp or flat sign must be replaced.
    QString normalized;
    QStringView text = trimmed;
    if (hasMusicalSign) {
        // The slash index was taken from the trimmed text, so this replacement has to keep every
        // character's position. The views below point into this local copy, so whatever the chord
        // keeps must be copied out of it.
        normalized = normalizeAccidentals(trimmed);
        text = normalized;
    }
    QStringView body = text;
    std::optional<QString> bass;
    // A slash at either end has nothing on one side and stays in the body.
    if (slash > 0 && slash < text.size() - 1) {
        const QStringView after = text.sliced(slash + 1);
        // Only a bare note after the slash is a bass: "Am7/G" splits into "Am7" and "G", while
        // "C6/9" keeps "6/9" as its quality.
        if (leadingNoteLength(after) == after.size()) {
            bass = sharedNoteSpelling(after);
            body = body.first(slash);
        }
    }
    const qsizetype rootLength = leadingNoteLength(body);
    if (rootLength == 0)
        return Chord(token.toString(), std::nullopt, QString(), std::nullopt, false);
    QString root = sharedNoteSpelling(body.first(rootLength));
    const char16_t rootAccidental = root.size() == 2 ? root.at(1).unicode() : 0;
    const char16_t bassAccidental = bass && bass->size() == 2 ? bass->at(1).unicode() : 0;
    // Flats are preferred only when a flat is written and no sharp is: "Eb/G" prefers them,
    // "Bb/F#" does not.
    const bool hasFlat = rootAccidental == u'b' || bassAccidental == u'b';
    const bool hasSharp = rootAccidental == u'#' || bassAccidental == u'#';
    // Untrimmed and unnormalised, the token is exactly root + quality + "/" + bass.
    const bool writtenAsDisplayed = trimmed.size() == token.size() && normalized.isNull();
    Chord chord(writtenAsDisplayed ? QString() : token.toString(), std::move(root),
                sharedQualityText(body.sliced(rootLength)), std::move(bass), hasFlat && !hasSharp);
    // The constructor sets this to true; left so, raw() would return the empty text stored for a
    // token written as displayed.
    chord.m_keepsRaw = !writtenAsDisplayed;
    return chord;
}

QString Chord::raw() const
{
    return m_keepsRaw ? m_raw : text();
}

QString Chord::text() const
{
    if (!m_root)
        return m_raw;
    QString out;
    appendText(out);
    return out;
}

Chord Chord::transpose(int semitones) const
{
    if (!m_root)
        return transposeParenthesised(semitones).value_or(*this);
    QString root = transposeNote(*m_root, semitones, m_preferFlats);
    std::optional<QString> bass;
    if (m_bass)
        bass = transposeNote(*m_bass, semitones, m_preferFlats);
    // The flat preference is passed on, so later moves spell the same way even after the chord has
    // passed through natural notes.
    Chord moved(QString(), std::move(root), m_quality, std::move(bass), m_preferFlats);
    moved.m_keepsRaw = false;
    return moved;
}

std::optional<Chord> Chord::transposeParenthesised(int semitones) const
{
    const QStringView written = trimTextView(m_raw);
    // Three characters are the least that can hold a note between parentheses.
    if (written.size() < 3 || written.front() != u'(' || written.back() != u')')
        return std::nullopt;
    const QStringView inner = written.sliced(1, written.size() - 2);
    if (!isLikelyChord(inner))
        return std::nullopt;
    Chord chord = parse(inner);
    // The stored flag carries over from an earlier move: "(Bb)" up two semitones becomes "(C)",
    // whose text shows no flat, yet the next move still prefers flats.
    chord.m_preferFlats = chord.m_preferFlats || m_preferFlats;
    const Chord moved = chord.transpose(semitones);
    // The result is a raw-text chord again, so its root stays unset and a further transpose()
    // comes back through here.
    return Chord(u'(' + moved.text() + u')', std::nullopt, QString(), std::nullopt, moved.m_preferFlats);
}

bool Chord::operator==(const Chord &other) const
{
    // raw() is compared as well, so a chord written with a musical flat sign differs from the same
    // chord written with "b" although their parts match.
    return m_root == other.m_root && m_quality == other.m_quality && m_bass == other.m_bass &&
           raw() == other.raw();
}

QString Chord::toString() const
{
    return QStringLiteral("Chord(") + text() + u')';
}

size_t qHash(const Chord &chord, size_t seed) noexcept
{
    // Uses the same parts as operator==, so equal chords hash alike; preferFlats must stay out, as
    // chords differing only in it are equal.
    return qHashMulti(seed, chord.root().value_or(QString()), chord.root().has_value(), chord.quality(),
                      chord.bass().value_or(QString()), chord.bass().has_value(), chord.raw());
}
