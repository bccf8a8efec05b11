#pragma once

#include "settings/app_theme_choice.h"

#include <QColor>

// The nine colours the stage draws with: a black stage, or paper (opaque, near-white) when the
// paper stage is on; the accents come from the colour theme, for dark or for light backgrounds.
struct StagePalette {
    QColor background;
    QColor lyricText;
    QColor chordAccent;
    QColor commentAccent;
    QColor strongTone;
    QColor secondaryTone;
    QColor mutedTone;
    QColor dimTone;
    QColor faintTone;

    bool operator==(const StagePalette &) const = default;
};

StagePalette resolveStagePalette(bool paperStage, AppThemeChoice theme);
