/*
 * Holds a note as a value with getters and no setters: it is built from Fields, and copyWith
 * returns a new object with the requested changes.
 */
#pragma once

#include "records/note_visibility.h"
#include "records/optional_change.h"

#include <QDateTime>
#include <QString>
#include <optional>

// What Note::copyWith may change; id, band, song, owner and the deleted flag carry over.
struct NoteChanges {
    std::optional<NoteVisibility> visibility;
    // Left out it keeps the line, std::nullopt unpins it, and a value such as 12 moves it.
    OptionalChange<qint64> lineAnchor;
    OptionalChange<QString> anchorText;
    // This field is never null, so clearing the anchor leaves the number standing unless the
    // caller also gives a new one, such as 0.
    std::optional<qint64> anchorOccurrence;
    std::optional<QString> body;
    std::optional<QDateTime> updatedAt;
    std::optional<QString> updatedBy;
};

// A member's note on a chart, pinned to a line or on the whole song.
class Note {
public:
    struct Fields {
        QString id;
        QString bandId;
        QString songId;
        QString memberId;
        // A note built without a visibility is seen by its owner alone.
        NoteVisibility visibility = NoteVisibility::Private;
        // The line and its text are separate optionals that nothing here keeps in step; change
        // both when the anchor moves.
        std::optional<qint64> lineAnchor;
        std::optional<QString> anchorText;
        qint64 anchorOccurrence = 0;
        QString body;
        QDateTime updatedAt;
        QString updatedBy;
        bool deleted = false;
    };

    explicit Note(Fields fields) : m(std::move(fields)) {}

    const QString &id() const { return m.id; }
    const QString &bandId() const { return m.bandId; }
    const QString &songId() const { return m.songId; }
    const QString &memberId() const { return m.memberId; }
    NoteVisibility visibility() const { return m.visibility; }
    std::optional<qint64> lineAnchor() const { return m.lineAnchor; }
    const std::optional<QString> &anchorText() const { return m.anchorText; }
    qint64 anchorOccurrence() const { return m.anchorOccurrence; }
    const QString &body() const { return m.body; }
    const QDateTime &updatedAt() const { return m.updatedAt; }
    const QString &updatedBy() const { return m.updatedBy; }
    bool deleted() const { return m.deleted; }

    Note copyWith(const NoteChanges &changes = {}) const;

private:
    Fields m;
};
