#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What the user edits of a song: the fields an import proposes and the editor saves. A plain value;
// the records that hold it never change it, so a copy between them is one assignment.
struct SongDetails {
    QString title;
    QString artist;
    std::optional<QString> songKey;
    std::optional<qint64> tempo;
    QStringList tags;
    QString chordproBody;
    std::optional<QString> spotifyUrl;
    std::optional<QString> audioUrl;
    std::optional<QString> youtubeUrl;
};
