/*
 * Lists a fingerprint for each line of a song, turns a line index into a fingerprint with its
 * occurrence number, and looks that pair up in a later list. Both lists must be made the same way,
 * since the texts are compared exactly.
 */
#include "chart/chordpro/note_anchor.h"

#include "chart/chordpro/line_text.h"
#include "common/errors.h"
#include "common/text.h"

#include <cstdlib>

QStringList songLineFingerprints(const ChordProSong &song)
{
    QStringList fingerprints;
    for (const auto &section : song.sections()) {
        for (const Line *line : section->lines())
            fingerprints.append(toLowerText(stripChordBrackets(lineText(*line))));
    }
    return fingerprints;
}

NoteAnchor anchorForLine(const QStringList &fingerprints, qsizetype lineIndex)
{
    if (lineIndex < 0 || lineIndex >= fingerprints.size())
        throw ArgumentError(QStringLiteral("line %1 is not a line of the chart (%2 lines)")
                                .arg(lineIndex)
                                .arg(fingerprints.size()));
    const QString &fingerprint = fingerprints[lineIndex];
    // Counts the equal lines before this one, from 0: in "la", "oh", "la" index 2 gives occurrence
    // 1.
    int occurrence = 0;
    for (qsizetype i = 0; i < lineIndex; ++i) {
        if (fingerprints[i] == fingerprint)
            ++occurrence;
    }
    return {occurrence, fingerprint};
}

std::optional<qsizetype> resolveNoteAnchor(int occurrence, const QString &fingerprint,
                                           const QStringList &fingerprints, std::optional<qsizetype> hint)
{
    QList<qsizetype> matches;
    for (qsizetype i = 0; i < fingerprints.size(); ++i) {
        if (fingerprints[i] == fingerprint)
            matches.append(i);
    }
    if (matches.isEmpty())
        return std::nullopt;
    // A negative occurrence is no index either and goes on to the hint.
    if (occurrence >= 0 && occurrence < matches.size())
        return matches[occurrence];
    if (!hint)
        return matches.last();
    qsizetype best = matches.first();
    for (qsizetype match : matches) {
        // Strictly nearer only, so a tie keeps the earlier line: matches 2 and 6 with hint 4 give
        // 2.
        if (std::abs(match - *hint) < std::abs(best - *hint))
            best = match;
    }
    return best;
}
