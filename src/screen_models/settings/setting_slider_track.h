#pragma once

// The track of a settings slider: `divisions` equal steps from min to max along a widget of some
// width, inset at both ends by the thumb's overlay radius so the thumb never leaves the widget.
struct SettingSliderTrack {
    int min;
    int max;
    int divisions;
    double insetPx;

    // The value clamped to min..max.
    int clamped(int value) const;
    // The horizontal centre of the thumb at the value.
    double xOf(int value, double width) const;
    // The integer value of the step nearest to x (clamped to the track), as a click or drag reports it.
    int valueAt(double x, double width) const;
};
