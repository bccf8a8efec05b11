/*
 * Computes the shortest signed step between two keys from their root notes alone, giving -5 to 6.
 */
#include "chart/chords/transpose_offset.h"

#include "chart/chords/pitch_class.h"
#include "chart/chords/pitch_class_math.h"
#include "common/text.h"

namespace {

// The whole text when it is a note, else the note at its start ("Bbm", "Bb minor").
std::optional<int> keyRootPitchClass(const QString &key)
{
    const QString text = normalizeAccidentals(trimText(key));
    if (const std::optional<int> whole = pitchClassOfSpelling(text))
        return whole;
    // "Bbm" is no whole note, so its first two characters are used and give 10.
    const qsizetype length = leadingNoteLength(text);
    if (length == 0)
        return std::nullopt;
    return pitchClassOfSpelling(QStringView(text).left(length));
}

} // namespace

int signedTransposeOffset(const std::optional<QString> &fromKey, const std::optional<QString> &toKey)
{
    if (!fromKey || !toKey)
        return 0;
    const std::optional<int> from = keyRootPitchClass(*fromKey);
    const std::optional<int> to = keyRootPitchClass(*toKey);
    if (!from || !to)
        return 0;
    const int d = wrapPitchClass(*to - *from);
    // C to G is 7 up and becomes -5; a tritone stays at 6, upwards.
    return d <= 6 ? d : d - 12;
}
