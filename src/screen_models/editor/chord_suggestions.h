#pragma once

#include "screen_models/editor/completion_entry.h"

#include <QStringView>
#include <optional>
#include <vector>

// The chords of a chart that the completion offers: every bracket run with a root and a known
// quality, counted by display text ("A♭m" and "Abm" are one), most used first, ties in order
// of first appearance.
std::vector<ChordSuggestion> chartChordSuggestions(QStringView chart);

// The chords offered for the typed text after "[" (a root letter, an optional accidental, the
// start of a quality): the chart's chords that start with it, then the standard chords on that
// root in quality order, each text once, compared without case. None for text with a "/" or
// white space, or that starts with no root.
std::vector<ChordSuggestion> matchChordSuggestions(QStringView typed, const std::vector<ChordSuggestion> &chartChords);

// The range of text a help box explains and its subject.
struct CompletionHelpRange {
    qsizetype start = 0;
    qsizetype end = 0;
    CompletionEntry entry;
};

// The known directive whose whole line holds the caret, from just before its "{" to just after
// its last "}".
std::optional<CompletionHelpRange> chordProDirectiveAtCaret(QStringView text, qsizetype caret);

// The chord whose brackets hold the caret (after "[", at or before "]" on one line), when it has a
// root and a known quality.
std::optional<CompletionHelpRange> chordAtCaret(QStringView text, qsizetype caret);
