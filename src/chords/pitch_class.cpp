/*
 * Converts between note names and pitch classes counted in semitones from C = 0. Transposing a
 * note reads its spelling as a number, adds the steps and looks the sum up in a table of sharp or
 * flat names. Input that is no note gives an empty optional, a zero length or the unchanged text,
 * depending on the function.
 */
#include "chords/pitch_class.h"

#include "chords/pitch_class_math.h"
#include "common/text.h"

namespace {

constexpr char16_t kMusicalSharp = 0x266F;
constexpr char16_t kMusicalFlat = 0x266D;

// Only capital letters count as notes; a lower-case "b" is left to mean a flat.
int naturalPitchClass(char16_t letter)
{
    switch (letter) {
    case u'C': return 0;
    case u'D': return 2;
    case u'E': return 4;
    case u'F': return 5;
    case u'G': return 7;
    case u'A': return 9;
    case u'B': return 11;
    default: return -1;
    }
}

} // namespace

QString normalizeAccidentals(QStringView text)
{
    QString out = text.toString();
    for (QChar &c : out) {
        if (c.unicode() == kMusicalSharp)
            c = u'#';
        else if (c.unicode() == kMusicalFlat)
            c = u'b';
    }
    return out;
}

// The entire text must be a note, with accidentals already in ASCII; "Bb7" is refused.
std::optional<int> pitchClassOfSpelling(QStringView note)
{
    if (note.isEmpty() || note.size() > 2)
        return std::nullopt;
    const int natural = naturalPitchClass(note[0].unicode());
    if (natural < 0)
        return std::nullopt;
    if (note.size() == 1)
        return natural;
    // Every letter takes both accidentals (B#, E#, Cb and Fb included), so the table is exact.
    if (note[1] == u'#')
        return wrapPitchClass(natural + 1);
    // The sum can leave the range 0 to 11: Cb gives 0 - 1 = -1 and B# gives 12, hence the
    // wrapping.
    if (note[1] == u'b')
        return wrapPitchClass(natural - 1);
    return std::nullopt;
}

std::optional<int> pitchClassOf(QStringView note)
{
    // Unlike pitchClassOfSpelling, this accepts outer blanks and musical accidental signs.
    return pitchClassOfSpelling(normalizeAccidentals(trimText(note)));
}

// Measures a prefix and ignores what follows: "Bb7" gives 2, "Bm" gives 1 and "m7" gives 0.
qsizetype leadingNoteLength(QStringView text)
{
    if (text.isEmpty() || naturalPitchClass(text[0].unicode()) < 0)
        return 0;
    if (text.size() > 1 && (text[1] == u'#' || text[1] == u'b'))
        return 2;
    return 1;
}

QString pitchClassName(int pitchClass, bool preferFlats)
{
    static const char16_t *const kSharps[12] = {u"C", u"C#", u"D", u"D#", u"E", u"F",
                                                 u"F#", u"G", u"G#", u"A", u"A#", u"B"};
    static const char16_t *const kFlats[12] = {u"C", u"Db", u"D", u"Eb", u"E", u"F",
                                                u"Gb", u"G", u"Ab", u"A", u"Bb", u"B"};
    const int index = wrapPitchClass(pitchClass);
    return QString::fromUtf16(preferFlats ? kFlats[index] : kSharps[index]);
}

// The remainder keeps its sign, so C moved by -13 looks up 0 - 1 = -1, which pitchClassName wraps
// to B.
QString transposeNote(const QString &note, int semitones, bool preferFlats)
{
    const std::optional<int> pitchClass = pitchClassOfSpelling(note);
    if (!pitchClass)
        return note;
    // Reduce first so that extreme step counts cannot overflow.
    return pitchClassName(*pitchClass + semitones % 12, preferFlats);
}
