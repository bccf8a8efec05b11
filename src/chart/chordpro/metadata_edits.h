#pragma once

#include <QString>
#include <optional>

// Metadata edits by line pattern. They accept any text and touch only the lines concerned.

// The trimmed value of the LAST line "{name: value}" (case-insensitive name, aliases not
// resolved); none when no line has that form ("{key}" has no value).
std::optional<QString> directiveValue(const QString &text, const QString &name);

// Replaces the first "{name}" or "{name: ...}" line by "{name:value}", or inserts that line at
// the end of the header block of directives at the top of the chart. The value is first
// reduced to one line, so it can never add lines to the chart.
QString setMetadataDirective(const QString &text, const QString &name, const QString &value);

// The chart without its key, tempo, time and capo directive lines.
QString chartAuthoredContent(const QString &text);

struct SongKeyAndTempo {
    std::optional<QString> key;
    std::optional<int> tempo;
};

// The chart's own non-empty key and integer tempo directives win over the song's fields.
SongKeyAndTempo deriveSongKeyAndTempo(const QString &text, const std::optional<QString> &songKey,
                                      std::optional<int> songTempo);

// Writes the tempo, and the time signature when the chosen one differs from the current one.
QString applyTempoResult(const QString &text, int bpm, const QString &currentTime, const QString &chosenTime);
