#pragma once

#include <QString>
#include <vector>

// The caption as shown on this desktop: every whole word "Tap" reads "Click" and every whole word
// "tap" reads "click" (case-sensitive; "TAP" and "tapping" stay as they are).
QString coachMarkCaption(const QString &text);

struct CoachMarkCaptionSpan {
    QString text;
    bool bold = false;

    bool operator==(const CoachMarkCaptionSpan &) const = default;
};

// The caption split at every "**": the pieces at odd positions are bold; empty pieces are left out.
std::vector<CoachMarkCaptionSpan> parseCoachMarkCaptionSpans(const QString &text);
