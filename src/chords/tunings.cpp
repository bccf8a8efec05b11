/*
 * Spells a tuning by joining sharp note names without a separator: 4, 9, 2 gives "EAD", and an
 * empty span an empty label.
 */
#include "chords/tunings.h"

#include "chords/pitch_class_math.h"

QString spellTuning(std::span<const int> pitchClasses)
{
    static constexpr const char16_t *kSharpNames[12] = {u"C",  u"C#", u"D",  u"D#", u"E",  u"F",
                                                        u"F#", u"G",  u"G#", u"A",  u"A#", u"B"};
    QString label;
    for (int pitchClass : pitchClasses)
        label += QStringView(kSharpNames[wrapPitchClass(pitchClass)]);
    return label;
}
