/*
 * Appends pitch-class names in span order; an empty span gives an empty label.
 */
#include "chart/chords/tunings.h"

#include "chart/chords/pitch_class.h"

QString spellTuning(std::span<const int> pitchClasses)
{
    QString label;
    for (int pitchClass : pitchClasses)
        label += pitchClassName(pitchClass);
    return label;
}
