#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// One piece of a keys text as drawn: a row of key caps, or note text between or after them.
struct KeysLabelPart {
    enum class Kind { Keys, Note };
    Kind kind = Kind::Keys;
    QStringList keys; // Keys: one cap each
    QString note;     // Note: the separator ("or", ",", "/") or the trailing note

    bool operator==(const KeysLabelPart &) const = default;
};

// Splits a keys text such as "Ctrl+F or /" or "F8 (hold)" into caps and notes.
std::vector<KeysLabelPart> parseKeysLabel(const QString &keysLabel);
