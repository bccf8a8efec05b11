#pragma once

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

// One directive the editor's completion lists, describes and inserts.
struct ChordProDirectiveInfo {
    QString name;
    std::optional<QString> alias;
    // What the value is; none for directives inserted without a value.
    std::optional<QString> argument;
    QString description;
    QString example;

    // "{name}" or "{name: }".
    QString insertion() const;
    // Where the caret goes in the insertion: after "}", or after ": " when a value follows.
    qsizetype caretOffsetInInsertion() const;
};

// Every directive with a meaning, in reference order.
const std::vector<ChordProDirectiveInfo> &chordProDirectiveTable();

// Rows whose name or alias equals the lower-cased typed text, then rows where one of
// them starts with it; all rows for empty text.
std::vector<ChordProDirectiveInfo> matchChordProDirectives(QStringView typed);

// The row of a directive name or alias (trimmed, any case); none for names without a row.
std::optional<ChordProDirectiveInfo> chordProDirectiveInfo(QStringView name);
