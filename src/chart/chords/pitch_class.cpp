#include "chart/chords/pitch_class.h"

#include "chart/chords/pitch_class_math.h"
#include "common/text.h"

namespace {

constexpr char16_t kMusicalSharp = 0x266F;
constexpr char16_t kMusicalFlat = 0x266D;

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
    if (note[1] == u'b')
        return wrapPitchClass(natural - 1);
    return std::nullopt;
}

std::optional<int> pitchClassOf(QStringView note)
{
    return pitchClassOfSpelling(normalizeAccidentals(trimText(note)));
}

QString pitchClassName(int pitchClass, bool preferFlats)
{
    // Literal texts share their static data, so naming a note allocates nothing.
    static const QString kSharps[12] = {u"C"_qs, u"C#"_qs, u"D"_qs, u"D#"_qs, u"E"_qs, u"F"_qs,
                                        u"F#"_qs, u"G"_qs, u"G#"_qs, u"A"_qs, u"A#"_qs, u"B"_qs};
    static const QString kFlats[12] = {u"C"_qs, u"Db"_qs, u"D"_qs, u"Eb"_qs, u"E"_qs, u"F"_qs,
                                       u"Gb"_qs, u"G"_qs, u"Ab"_qs, u"A"_qs, u"Bb"_qs, u"B"_qs};
    const int index = wrapPitchClass(pitchClass);
    return preferFlats ? kFlats[index] : kSharps[index];
}

QString sharedNoteSpelling(QStringView note)
{
    // Letters A-G, each natural, sharp and flat.
    static const QString kSpellings[7][3] = {
        {u"A"_qs, u"A#"_qs, u"Ab"_qs}, {u"B"_qs, u"B#"_qs, u"Bb"_qs}, {u"C"_qs, u"C#"_qs, u"Cb"_qs},
        {u"D"_qs, u"D#"_qs, u"Db"_qs}, {u"E"_qs, u"E#"_qs, u"Eb"_qs}, {u"F"_qs, u"F#"_qs, u"Fb"_qs},
        {u"G"_qs, u"G#"_qs, u"Gb"_qs},
    };
    // Exactly a note: a letter A-G and at most one "#" or "b".
    if (note.isEmpty() || leadingNoteLength(note) != note.size())
        return QString();
    const int accidental = note.size() == 1 ? 0 : (note[1] == u'#' ? 1 : 2);
    return kSpellings[note[0].unicode() - u'A'][accidental];
}

QString transposeNote(const QString &note, int semitones, bool preferFlats)
{
    const std::optional<int> pitchClass = pitchClassOfSpelling(note);
    if (!pitchClass)
        return note;
    // Reduce first so that extreme step counts cannot overflow.
    return pitchClassName(*pitchClass + semitones % 12, preferFlats);
}
