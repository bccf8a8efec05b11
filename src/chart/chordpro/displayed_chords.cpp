/*
 * Collects the chords to show for a song by walking its sections, lines and segments in order.
 * Each chord is moved first and compared afterwards, so duplicates are judged by what the reader
 * will see.
 */
#include "chart/chordpro/displayed_chords.h"

#include "chart/chordpro/lyric_line.h"
#include "chart/chordpro/section.h"
#include <QSet>

namespace {

// Root + quality as written + "/" + bass: "C" and "C/E" are distinct, "Am7" and "Amin7" too.
QString displayKey(const Chord &chord)
{
    // A chord without a root contributes an empty string here, leaving its quality and bass to
    // tell it apart.
    QString key = chord.root().value_or(QString()) + chord.quality();
    if (chord.bass())
        key += u'/' + *chord.bass();
    return key;
}

} // namespace

std::vector<Chord> uniqueDisplayedChords(const ChordProSong &song, int capo, int declaredCapo)
{
    std::vector<Chord> chords;
    QSet<QString> seen;
    for (const auto &section : song.sections()) {
        for (const Line *line : section->lines()) {
            const auto *lyric = dynamic_cast<const LyricLine *>(line);
            if (!lyric)
                continue;
            for (const ChordSegment &segment : lyric->segments()) {
                if (!segment.chord() || segment.chord()->isRawText())
                    continue;
                // With a declared capo of 2 and a capo of 0 the chord moves by 2; equal capos move
                // it by 0.
                Chord moved = segment.chord()->transpose(declaredCapo - capo);
                const QString key = displayKey(moved);
                if (seen.contains(key))
                    continue;
                seen.insert(key);
                chords.push_back(std::move(moved));
            }
        }
    }
    return chords;
}
