#pragma once

#include "common/json.h"
#include "records/setlist_entry.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The codec of the JSON text columns (tags, setlist entries, sync base). Reading is strict: any
// malformed text or element throws DecodeError.
struct JsonCodec {
    static QStringList decodeTags(const QString &text);
    // The same over the column's UTF-8 bytes, sparing a conversion per row.
    static QStringList decodeTagsUtf8(QByteArrayView utf8);
    static QString encodeTags(const QStringList &tags);
    static std::vector<SetlistEntry> decodeEntries(const QString &text);
    static QString encodeEntries(const std::vector<SetlistEntry> &entries);
    // None for NULL or empty text, else a JSON object.
    static std::optional<Json> decodeSyncBase(const std::optional<QString> &text);
    // The same over the column's UTF-8 bytes, read by the quick reader where it can.
    static std::optional<Json> decodeSyncBaseUtf8(std::optional<QByteArrayView> utf8);
};
