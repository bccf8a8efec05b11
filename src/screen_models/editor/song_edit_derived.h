#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What the editor shows of key, tempo and time: the chart's directives win over the song's own
// key and tempo, recomputed from the chart text on every change.
struct SongEditDerived {
    // The "key" directive's value (empty means none), else the song's key.
    std::optional<QString> keyText;
    // The "tempo" directive's value (empty means none), else the song's tempo in decimal.
    std::optional<QString> tempoText;
    // The tempo text read as an integer.
    std::optional<qint64> tempoValue;
    // The "time" directive's value, even when empty; "4/4" without one.
    QString timeSignature;
};

SongEditDerived deriveSongEditValues(const QString &chart, const std::optional<QString> &songKey,
                                     std::optional<qint64> tempo);

// The tags text split at ",", each part trimmed, empty parts dropped, order and duplicates kept.
QStringList parseEditorTags(const QString &tagsText);
