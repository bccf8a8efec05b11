#pragma once

#include "common/json.h"
#include "records/optional_change.h"

#include <QString>
#include <optional>

// What SetlistEntry::copyWith may change; songId always carries over.
struct SetlistEntryChanges {
    std::optional<qint64> order;
    OptionalChange<QString> keyOverride;
    OptionalChange<qint64> tempoOverride;
    OptionalChange<qint64> capoOverride;
};

// One row of a setlist: a song, or a break whose song id is "break:" and its label.
class SetlistEntry {
public:
    struct Fields {
        QString songId;
        qint64 order = 0;
        std::optional<QString> keyOverride = std::nullopt;
        std::optional<qint64> tempoOverride = std::nullopt;
        std::optional<qint64> capoOverride = std::nullopt;
    };

    explicit SetlistEntry(Fields fields) : m(std::move(fields)) {}

    // A break that carries its label verbatim and no overrides.
    static SetlistEntry breakEntry(const QString &label, qint64 order);

    // Reads the JSON form; a missing or wrongly typed field throws DecodeError.
    static SetlistEntry fromJson(const Json &json);

    const QString &songId() const { return m.songId; }
    qint64 order() const { return m.order; }
    const std::optional<QString> &keyOverride() const { return m.keyOverride; }
    std::optional<qint64> tempoOverride() const { return m.tempoOverride; }
    std::optional<qint64> capoOverride() const { return m.capoOverride; }

    bool isBreak() const;
    QString breakLabel() const;

    SetlistEntry copyWith(const SetlistEntryChanges &changes = {}) const;

    // "songId", "order", then each override only when it is set.
    Json toJson() const;

private:
    Fields m;
};
