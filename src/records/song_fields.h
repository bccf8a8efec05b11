#pragma once

#include "records/song.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>
#include <vector>

// The one list of a song's fields: the songs table's columns, the names they carry in a band's
// cloud documents, and how each reads and writes a Song. The table is created from it; a row's
// reads and writes, the repository's save, the cloud document and the synced field lists go
// through it field by field rather than naming the fields.

// What a field holds: the kind fixes its column's declaration, its stored form and its form in a
// cloud document.
enum class SongFieldKind {
    text,            // TEXT NOT NULL; a string, missing reads as ""
    textOrEmpty,     // TEXT NOT NULL DEFAULT ''; as text
    optionalText,    // TEXT NULL; a string or null
    optionalInteger, // INTEGER NULL; a number or null
    tags,            // TEXT NOT NULL DEFAULT '[]' holding a JSON list; a list, read tolerantly
    flag,            // INTEGER 0 or 1, DEFAULT 0; true or false, missing reads as false
    flagOrNull,      // as flag, but a cloud document holds true or null
    time,            // INTEGER whole seconds NOT NULL; UTC milliseconds, missing reads as the epoch
    optionalTime,    // INTEGER whole seconds NULL; UTC milliseconds or null
};

// What a field is to the song.
enum class SongFieldRole {
    key,       // the id and the band: the record's, named by a cloud document's path, not by its fields
    content,   // what the song holds
    lifecycle, // who wrote it when, and the deleted flag; a cloud document carries them after the content
    syncState, // the row's pending flag, sync time and sync base: the sync store's, never the record's
};

// A field's value, as the alternative of its kind.
using SongFieldValue =
    std::variant<QString, std::optional<QString>, std::optional<qint64>, QStringList, bool, QDateTime, std::optional<QDateTime>>;

struct SongField {
    const char *column;
    // The cloud document's field; empty for the key and the sync state, which no document carries.
    const char *wire;
    SongFieldKind kind;
    SongFieldRole role;
    // A save of the record writes it; the PDF flag goes with its file and the deleted flag with the
    // trash, each by a write of its own.
    bool saved;
    // A song list's row (SongSummary) reads it.
    bool listed;
    // A change of it is work, which moves the credit to its writer.
    bool work;
    // The record's value; none for the sync state.
    SongFieldValue (*get)(const Song &song) = nullptr;
    void (*set)(Song::Fields &song, SongFieldValue value) = nullptr;
};

// Every column of the songs table in the order the table is created with, which stored libraries
// keep: a new field goes last, as the upgrade's ALTER TABLE adds it.
const std::vector<SongField> &songFields();

// The record's fields (key, content, lifecycle) in table order.
const std::vector<const SongField *> &songRecordFields();

// The fields of a cloud document in their fixed order: the content, then the lifecycle, each in
// table order.
const std::vector<const SongField *> &songWireFields();
